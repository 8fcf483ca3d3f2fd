#pragma once
// The command line of the screensaver: the Windows screen-saver arguments
// (/s, /p <window>, /c, with "-" or "/" and any case, /s:1 and /c:1234
// counted by their letter) and the conventions of xscreensaver hacks
// (-root, -window-id <id>, the XSCREENSAVER_WINDOW environment variable).
#include <QByteArray>
#include <QList>

#include <cstdint>

namespace kivo::saver {

enum class SaverMode {
    FullScreen, // /s: full screen on every screen, ended by input
    Preview,    // /p <window>: the scene inside that window
    Configure,  // /c: Kivo_Vovo's configuration
    HostWindow, // xscreensaver: the scene inside a given window
    RootWindow, // -root without XSCREENSAVER_WINDOW: the screen's root window
    OwnWindow,  // no mode: an ordinary window of its own, to look at it
};

struct SaverArgs {
    SaverMode mode = SaverMode::OwnWindow;
    // The window to draw in (Preview, HostWindow); 0 when none or not a number.
    std::uint32_t window = 0;
};

// A window id as decimal, or hexadecimal after "0x"; 0 when it is not one.
std::uint32_t parseWindowId(const QByteArray &text);

// args holds the arguments after the program name; xscreensaverWindow the
// value of XSCREENSAVER_WINDOW (empty when unset). xscreensaver sets that
// variable to the window its hack must use, also together with -root.
SaverArgs parseSaverArgs(const QList<QByteArray> &args, const QByteArray &xscreensaverWindow);

} // namespace kivo::saver
