/*
 * Turns the screensaver's arguments into one request: a run with its mode and overrides, or an
 * exit with a text and a code. A Windows call in first place goes to parseSaverArgs and bypasses
 * the option parser. Otherwise the options are registered, parsed and checked one after the other,
 * and the first bad value ends the reading with a refusal. The overrides hold only what was given,
 * so that applyTo can lay them over settings already filled from Control.ini.
 */
#include "screensaver/SaverCommandLine.h"
#include "platform/CommandLineText.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

namespace kivo::saver {
namespace {

const char *const kProgramName = "kivo_screensaver";

// How single-dash words are read and the description that the usage shows.
void describe(QCommandLineParser &parser);

// Whether the first argument is one of the Windows screen-saver calls: "/" or
// "-" and one of the letters s, c, p, alone or with ":"; after "/" only the
// letter counts ("/scr" is /s), as Windows reads it.
bool isWindowsForm(const QStringList &args) {
    if (args.isEmpty())
        return false;
    const QString a = args.first();
    if (a.size() < 2 || (a[0] != QLatin1Char('/') && a[0] != QLatin1Char('-')))
        return false;
    const QChar letter = a[1].toLower();
    if (letter != QLatin1Char('s') && letter != QLatin1Char('c') && letter != QLatin1Char('p'))
        return false;
    // The third character keeps options apart from calls: -s and -s:1 pass, but -speed and -season
    // do not, although they begin with the same letter. parseSaverArgs repeats this test, so the
    // two must change together; a form accepted only here would end there without its mode.
    return a.size() == 2 || a[2] == QLatin1Char(':') || a[0] == QLatin1Char('/');
}

QCommandLineOption option(const QStringList &names, const char *help, const char *value = nullptr) {
    // The value's name is what makes the parser expect a value; without one the option is a plain
    // flag.
    return value ? QCommandLineOption(names, QString::fromLatin1(help), QString::fromLatin1(value))
                 : QCommandLineOption(names, QString::fromLatin1(help));
}

// The objects registered with the parser are kept, as the same ones are later used to ask what was
// set.
struct Options {
    QCommandLineOption help = option({"h", "help"}, "Shows this help and ends.");
    QCommandLineOption version = option({"version"}, "Shows the program's version and ends.");
    QCommandLineOption root = option({"root"}, "Draws on the desktop, below every window (xscreensaver's window "
                                               "when XSCREENSAVER_WINDOW is set).");
    QCommandLineOption windowId =
        option({"window-id"}, "Draws inside the X11 window ID (decimal, or hexadecimal after 0x).", "id");
    QCommandLineOption window = option({"window"}, "A window of its own (the default).");
    QCommandLineOption fps = option({"fps"}, "Shows the frame rate and the CPU it takes in a corner.");
    QCommandLineOption noFps = option({"no-fps"}, "Shows no frame rate (the default).");
    QCommandLineOption delay = option({"delay"},
                                      "Waits at least USECS microseconds from one frame to the next "
                                      "(0: as fast as the mode's rate).",
                                      "usecs");
    QCommandLineOption fast =
        option({"fast"}, "Fast: as many frames as the display shows (Control.ini's \"Fast\" for this run).");
    QCommandLineOption noFast = option({"no-fast"}, "25 frames a second.");
    QCommandLineOption catenary = option({"catenary"}, "Masts and wires over the tracks.");
    QCommandLineOption noCatenary = option({"no-catenary"}, "No masts and wires.");
    QCommandLineOption season = option(
        {"season"}, "The scenery's season: auto (by the date, the default), spring, summer, autumn, winter.", "name");
    QCommandLineOption trains = option({"trains"}, "How many trains run at once, 1 to 3 (default 3).", "n");
    QCommandLineOption speed = option({"speed"}, "Every train's speed times FACTOR, 0.1 to 10 (default 1).", "factor");
    // Qt's own, passed on to it.
    QCommandLineOption platform = option({"platform"}, "Qt's platform plugin (xcb, wayland, offscreen).", "name");
    QCommandLineOption display = option({"display"}, "The X11 display.", "display");

    void setUp(QCommandLineParser &p) const {
        // An option left out of this list would be refused as unknown. That is why -window,
        // -platform and -display stand here too, although nothing below reads them.
        for (const QCommandLineOption *o :
             {&help, &version, &root, &windowId, &window, &fps, &noFps, &delay, &fast, &noFast, &catenary, &noCatenary,
              &season, &trains, &speed, &platform, &display})
            p.addOption(*o);
        describe(p);
    }
};

void describe(QCommandLineParser &parser) {
    // Makes -fps one option; by default Qt would read it as the three short options f, p and s.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("The KIVO train screensaver: the trains composed with Kivo_Vovo pass through the seasons.\n"
                       "It plays the installation found in KIVO_SYSTEMROOT, else the one Kivo_Vovo used last, else\n"
                       "the Wine prefix's. Control.ini's settings are the defaults; an option changes them for this\n"
                       "run only.\n"
                       "\n"
                       "Windows screen-saver calls (the first argument, as Windows starts a screen saver):\n"
                       "  /s             full screen on every screen, until a key, a click or a movement\n"
                       "  /p WINDOW      the preview inside the X11 window WINDOW\n"
                       "  /c             Kivo_Vovo's settings window"));
}

// An empty result has two meanings that only ok tells apart: true for "auto", false for an unknown
// name. Case does not matter in the input, but seasonName must give lower-case names to match.
std::optional<Season> seasonNamed(const QString &name, bool *ok) {
    *ok = true;
    const QString n = name.toLower();
    for (Season s : {Season::Spring, Season::Summer, Season::Autumn, Season::Winter})
        if (n == QLatin1String(seasonName(s)))
            return s;
    *ok = n == QLatin1String("auto");
    return std::nullopt;
}

} // namespace

void RunOverrides::applyTo(RunSettings &run) const {
    if (Fast)
        run.Fast = *Fast;
    if (Catenary)
        run.Catenary = *Catenary;
    if (ShowFps)
        run.ShowFps = *ShowFps;
    // The season needs its own flag because an empty FixedSeason is a real choice: -season auto
    // clears a fixed season, while no -season leaves it as it was.
    if (SeasonSet)
        run.FixedSeason = FixedSeason;
    if (TrainsAtOnce)
        run.TrainsAtOnce = *TrainsAtOnce;
    if (SpeedFactor)
        run.SpeedFactor = *SpeedFactor;
    if (MaxFps)
        run.MaxFps = *MaxFps;
}

QString saverUsage(const QString &programName) {
    QCommandLineParser parser;
    Options().setUp(parser);
    return usageOf(parser, programName);
}

SaverRequest readSaverCommandLine(const QStringList &arguments, const QByteArray &xscreensaverWindow) {
    SaverRequest request;
    const QStringList args = arguments.mid(1);
    if (isWindowsForm(args)) {
        QList<QByteArray> raw;
        for (const QString &a : args)
            raw.append(a.toLocal8Bit());
        // The overrides stay unset on this path and later words are not checked as options: in "/s
        // -fast" the second word has no effect.
        request.mode = parseSaverArgs(raw, xscreensaverWindow);
        return request;
    }
    QCommandLineParser parser;
    Options o;
    o.setUp(parser);
    const QString name = calledProgramName(arguments, kProgramName);
    // Fills the shared request and returns a copy, so each check can refuse in one statement.
    auto refuse = [&](const QString &reason) {
        request.action = SaverRequest::Action::Exit;
        request.exitCode = 2;
        request.standardError = refusalText(name, reason, usageOf(parser, name));
        return request;
    };
    // The parser gets the whole list because it skips the program name itself. parse() only
    // reports errors, where process() would print and end the program on its own.
    if (!parser.parse(arguments))
        return refuse(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return refuse(QStringLiteral("unexpected argument '%1'.").arg(parser.positionalArguments().first()));
    // Asked only after a clean parse, so -help beside an unknown option is still refused with code
    // 2.
    if (parser.isSet(o.help)) {
        request.action = SaverRequest::Action::Exit;
        request.standardOutput = usageOf(parser, name);
        return request;
    }
    if (parser.isSet(o.version)) {
        request.action = SaverRequest::Action::Exit;
        request.standardOutput = versionLine(kProgramName);
        return request;
    }

    RunOverrides &r = request.overrides;
    // Of an option and its "no-" form the one given last counts, as
    // xscreensaver appends the settings dialog's choices to its command.
    auto lastOf = [&](const QCommandLineOption &on, const QCommandLineOption &off) -> std::optional<bool> {
        // optionNames() keeps the order and the repeats of the command line, so walking back from
        // its end finds the last choice: "-fps -no-fps" gives false. When neither form was given
        // the result is empty and the setting stays as it was.
        const QStringList names = parser.optionNames();
        for (qsizetype i = names.size() - 1; i >= 0; --i) {
            if (on.names().contains(names[i]))
                return true;
            if (off.names().contains(names[i]))
                return false;
        }
        return std::nullopt;
    };
    r.Fast = lastOf(o.fast, o.noFast);
    r.Catenary = lastOf(o.catenary, o.noCatenary);
    r.ShowFps = lastOf(o.fps, o.noFps);
    if (parser.isSet(o.season)) {
        bool ok = false;
        r.FixedSeason = seasonNamed(parser.value(o.season), &ok);
        if (!ok)
            return refuse(QStringLiteral("-season: '%1' is none of auto, spring, summer, autumn, winter.")
                              .arg(parser.value(o.season)));
        r.SeasonSet = true;
    }
    if (parser.isSet(o.trains)) {
        bool ok = false;
        // value() gives the last of repeated values: "-trains 9 -trains 2" runs two trains, and
        // the 9 is never checked.
        const int n = parser.value(o.trains).toInt(&ok);
        if (!ok || n < 1 || n > 3)
            return refuse(QStringLiteral("-trains: '%1' is no number from 1 to 3.").arg(parser.value(o.trains)));
        r.TrainsAtOnce = n;
    }
    if (parser.isSet(o.speed)) {
        bool ok = false;
        const double f = parser.value(o.speed).toDouble(&ok);
        if (!ok || !(f >= 0.1 && f <= 10))
            return refuse(QStringLiteral("-speed: '%1' is no factor from 0.1 to 10.").arg(parser.value(o.speed)));
        r.SpeedFactor = f;
    }
    if (parser.isSet(o.delay)) {
        bool ok = false;
        const qlonglong us = parser.value(o.delay).toLongLong(&ok);
        if (!ok || us < 0 || us > 10'000'000)
            return refuse(
                QStringLiteral("-delay: '%1' is no number of microseconds up to 10000000.").arg(parser.value(o.delay)));
        // The pause becomes a rate: 40000 microseconds give 25 frames a second, 10000000 give 0.1.
        // A delay of 0 must not be divided by; it gives 0, which means the mode's own rate.
        r.MaxFps = us == 0 ? 0.0 : 1e6 / double(us);
    }

    // The mode: a window given, else xscreensaver's window, else the desktop.
    if (parser.isSet(o.windowId)) {
        const std::uint32_t id = parseWindowId(parser.value(o.windowId).toLatin1());
        // 0 stands for unreadable text, so a literal 0 is refused as well.
        if (id == 0)
            return refuse(QStringLiteral("-window-id: '%1' is no window id.").arg(parser.value(o.windowId)));
        request.mode.mode = SaverMode::HostWindow;
        request.mode.window = id;
    } else if (const std::uint32_t env = parseWindowId(xscreensaverWindow); env != 0) {
        request.mode.mode = SaverMode::HostWindow;
        request.mode.window = env;
    } else if (parser.isSet(o.root)) {
        request.mode.mode = SaverMode::RootWindow;
    }
    return request;
}

} // namespace kivo::saver
