#pragma once
// The application object: the program's identity on the desktop, the message
// boxes and the fonts of the windows.
// Platform failures are caught at the boundary of each handler
// (platform/HandlerGui.h), never here: an exception must not travel through
// Qt's event delivery at all.
#include <QApplication>
#include <QFont>

namespace kivo {

// The program's id on the desktop: the name of its desktop entry, icon and
// AppStream metainfo file.
inline constexpr const char kApplicationId[] = "io.github.kivovovo.KivoVovo";

class KivoApplication : public QApplication {
  public:
    KivoApplication(int &argc, char **argv);
    ~KivoApplication() override;

    // The font of every window, message box and hint.
    static QFont programFont();

    // Makes the native window of a top-level window that has none yet and
    // hands it the application icon once. Qt hands a new window its icon
    // twice, when the platform window is made and again when the widget
    // is, and on X11 each time copies every size of it and sends it to the
    // server and the window manager; here the window is made without the
    // icon and given it right after, before it is shown. Where another
    // top-level window has its native window already, the window is only
    // made: taking the icon away would reach that window too.
    static void createWithIconOnce(QWidget *window);
};

} // namespace kivo
