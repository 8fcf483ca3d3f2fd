#pragma once
// The screensaver's command line, read before any window and before the
// display is needed. The Windows forms of the system's screen-saver calls
// ("/s", "/p <window>", "/c", with "-" or "/" and any case, "/s:1") are left
// to parseSaverArgs exactly as always. Everything else is read as the options
// of an xscreensaver hack, each word with one dash (two work too): the mode
// (-root, -window-id <id>) and the run's settings, which override those of
// Control.ini for this run only and are never written.
#include "screensaver/RunSettings.h"
#include "screensaver/SaverArgs.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace kivo::saver {

// What the command line changes in the run's settings; unset: as Control.ini
// says.
struct RunOverrides {
    std::optional<bool> Fast;
    std::optional<bool> Catenary;
    std::optional<bool> ShowFps;
    bool SeasonSet = false;
    std::optional<Season> FixedSeason; // with SeasonSet: none means by the date
    std::optional<int> TrainsAtOnce;
    std::optional<double> SpeedFactor;
    std::optional<double> MaxFps; // from -delay

    void applyTo(RunSettings &run) const;
};

struct SaverRequest {
    enum class Action {
        Run,  // run the mode with the overrides
        Exit, // answered (--help, --version) or refused: print and end
    };
    Action action = Action::Run;
    int exitCode = 0;
    QString standardOutput;
    QString standardError;
    SaverArgs mode;
    RunOverrides overrides;
};

// arguments[0] is the program as called; xscreensaverWindow the value of
// XSCREENSAVER_WINDOW (empty when unset). --help: the usage on standard
// output, exit 0; --version: name and version, exit 0; an unknown option, a
// missing or bad value, an argument that is no option: the reason and the
// usage on standard error, exit 2.
SaverRequest readSaverCommandLine(const QStringList &arguments, const QByteArray &xscreensaverWindow);

// The usage that --help prints.
QString saverUsage(const QString &programName);

} // namespace kivo::saver
