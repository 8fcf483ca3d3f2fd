// The screensaver's command line: the Windows forms as always, the options
// of an xscreensaver hack over Control.ini's settings for one run, --help,
// --version, refusals, and the program without a display.
#include "screensaver/SaverCommandLine.h"
#include "screensaver/SaverWidget.h"
#include "tests/screensaver/SaverFixture.h"
#include "tests/support/ProgramRun.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace kivo::saver;
using kivo::saver::test::SaverFixture;
using kivo::test::environmentWithoutDisplay;
using kivo::test::ProgramRun;
using kivo::test::runToEnd;

namespace {

// Feeds argument lists to the screensaver's command line reader and checks the request that comes
// back: run or exit, mode, window, output texts and overrides. Most tests stay in this process and
// go through read(); the overrides are applied to a RunSettings, and in one test to a loaded
// installation whose frame is then compared by pixels. The last test starts the built program
// through runSaver(), because exit codes and behaviour without a display show only in a real
// process.
const char *kSaver = KIVO_TEST_BINARY_DIR "/screensaver/kivo_screensaver";

// Puts a program path in front, as argv has it, so that the tests list only the real arguments.
// env stands for the host window's number that xscreensaver hands over in the environment, and is
// empty when there is none.
SaverRequest read(const QStringList &args, const QByteArray &env = {}) {
    return readSaverCommandLine(QStringList{QStringLiteral("/usr/bin/kivo_screensaver")} + args, env);
}

TEST(SaverCommandLine, TheModesOfWindowsAndOfXscreensaver) {
    struct Case {
        QStringList args;
        QByteArray env;
        SaverMode mode;
        std::uint32_t window;
    };
    // A window number, decimal or hexadecimal, turns -root or an empty command line into
    // HostWindow, and -window-id wins even when -root follows it. A number that cannot be read,
    // such as "junk", counts as none, so -root stays RootWindow. The -platform pair belongs to Qt
    // and must not be refused.
    const Case cases[] = {
        {{"/s"}, "", SaverMode::FullScreen, 0},
        {{"-S"}, "", SaverMode::FullScreen, 0},
        {{"/s:1"}, "", SaverMode::FullScreen, 0},
        {{"/scr"}, "", SaverMode::FullScreen, 0},
        {{"/c:4711"}, "", SaverMode::Configure, 0},
        {{"/p", "1234"}, "", SaverMode::Preview, 1234},
        {{"/P", "0x2a00007"}, "", SaverMode::Preview, 0x2a00007},
        {{"-root"}, "", SaverMode::RootWindow, 0},
        {{"--root"}, "", SaverMode::RootWindow, 0},
        {{"-root", "-fps"}, "0x1c00003", SaverMode::HostWindow, 0x1c00003},
        {{"-window-id", "0x400001"}, "", SaverMode::HostWindow, 0x400001},
        {{"--window-id=77"}, "", SaverMode::HostWindow, 77},
        {{"-window-id", "91", "-root"}, "", SaverMode::HostWindow, 91},
        {{}, "31457283", SaverMode::HostWindow, 31457283},
        {{}, "", SaverMode::OwnWindow, 0},
        {{"-window"}, "", SaverMode::OwnWindow, 0},
        {{"-root"}, "junk", SaverMode::RootWindow, 0},
        {{"-platform", "offscreen", "-root"}, "", SaverMode::RootWindow, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.args.join(' ') + " env=" + QString::fromLatin1(c.env)).toStdString());
        const SaverRequest r = read(c.args, c.env);
        // The enums are compared as int so that a failure prints plain numbers. A refused case
        // ends the whole test here, with the reader's own error text.
        ASSERT_EQ(int(r.action), int(SaverRequest::Action::Run)) << r.standardError.toStdString();
        EXPECT_EQ(int(r.mode.mode), int(c.mode));
        EXPECT_EQ(r.mode.window, c.window);
    }
}

TEST(SaverCommandLine, OptionsOverrideTheSettingsForTheRun) {
    // Catenary starts on and Fast off, so that -no-catenary and -fast each have something to
    // change. The fields not set here keep the defaults of RunSettings, which the first case,
    // without options, expects as 3 trains, speed 1.0 and no frame limit.
    RunSettings base;
    base.Fast = false;
    base.Catenary = true;
    base.TwoDaySeason = true;
    struct Case {
        QStringList args;
        bool fast, catenary, fps;
        std::optional<Season> season;
        int trains;
        double speed, maxFps;
    };
    // -delay is in microseconds and ends up as a frame rate: 50000 gives 1000000 / 50000 = 20
    // frames a second. A delay of 0 cannot be divided by and leaves MaxFps at 0, as if the option
    // were absent. "-season auto" likewise leaves the season unset.
    const Case cases[] = {
        {{}, false, true, false, std::nullopt, 3, 1.0, 0},
        {{"-fast", "-no-catenary"}, true, false, false, std::nullopt, 3, 1.0, 0},
        {{"-fps", "-season", "winter"}, false, true, true, Season::Winter, 3, 1.0, 0},
        {{"--season=Spring", "-trains", "2"}, false, true, false, Season::Spring, 2, 1.0, 0},
        {{"-season", "auto"}, false, true, false, std::nullopt, 3, 1.0, 0},
        {{"-speed", "2.5", "-delay", "50000"}, false, true, false, std::nullopt, 3, 2.5, 20},
        {{"-delay", "0", "-trains", "1"}, false, true, false, std::nullopt, 1, 1.0, 0},
        // The last of an option and its "no-" form counts.
        {{"-no-fast", "-fast", "-catenary", "-no-catenary", "-fps", "-no-fps"},
         true,
         false,
         false,
         std::nullopt,
         3,
         1.0,
         0},
        {{"-fast", "-no-fast", "-season", "autumn"}, false, true, false, Season::Autumn, 3, 1.0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const SaverRequest r = read(c.args);
        ASSERT_EQ(int(r.action), int(SaverRequest::Action::Run)) << r.standardError.toStdString();
        // A new copy for each case, so that the overrides of one case do not carry over into the
        // next.
        RunSettings run = base;
        r.overrides.applyTo(run);
        EXPECT_EQ(run.Fast, c.fast);
        EXPECT_EQ(run.Catenary, c.catenary);
        EXPECT_EQ(run.ShowFps, c.fps);
        EXPECT_EQ(run.FixedSeason, c.season);
        EXPECT_TRUE(run.TwoDaySeason); // no flag touches it
        EXPECT_EQ(run.TrainsAtOnce, c.trains);
        EXPECT_DOUBLE_EQ(run.SpeedFactor, c.speed);
        EXPECT_DOUBLE_EQ(run.MaxFps, c.maxFps);
    }
}

TEST(SaverCommandLine, HelpVersionAndRefusals) {
    const SaverRequest help = read({"--help"});
    EXPECT_EQ(int(help.action), int(SaverRequest::Action::Exit));
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.standardOutput.startsWith("Usage: kivo_screensaver [options]"));
    for (const char *o : {"--root", "--window-id", "--fps", "--delay", "--fast", "--no-fast", "--catenary",
                          "--no-catenary", "--season", "--trains", "--speed", "--version", "/s", "/p WINDOW", "/c"})
        EXPECT_TRUE(help.standardOutput.contains(QLatin1String(o))) << o;
    EXPECT_TRUE(help.standardError.isEmpty());
    // The short form must give the very same text, so checking the long form's option list covers
    // both.
    EXPECT_EQ(read({"-h"}).standardOutput, help.standardOutput);

    const SaverRequest version = read({"-version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.standardOutput.startsWith("kivo_screensaver ")) << version.standardOutput.toStdString();
    EXPECT_TRUE(version.standardOutput.endsWith('\n'));

    struct Bad {
        QStringList args;
        const char *reason;
    };
    // The numbers sit just outside what is accepted: 4 trains where 3 is the default, and speeds
    // of 0 and 11. Words that are no number, unknown options, missing values and stray arguments
    // are refused as well, and each reason names the offending text.
    const Bad bad[] = {
        {{"-foo"}, "Unknown option 'foo'"},
        {{"/x"}, "unexpected argument '/x'"},
        {{"-season", "fall"}, "-season: 'fall'"},
        {{"-trains", "4"}, "-trains: '4'"},
        {{"-trains", "two"}, "-trains: 'two'"},
        {{"-speed", "0"}, "-speed: '0'"},
        {{"-speed", "11"}, "-speed: '11'"},
        {{"-delay", "-5"}, "-delay: '-5'"},
        {{"-window-id", "junk"}, "-window-id: 'junk'"},
        {{"-window-id"}, "Missing value after '-window-id'"},
        {{"-root", "extra"}, "unexpected argument 'extra'"},
    };
    for (const Bad &b : bad) {
        SCOPED_TRACE(b.args.join(' ').toStdString());
        const SaverRequest r = read(b.args);
        EXPECT_EQ(int(r.action), int(SaverRequest::Action::Exit));
        // 2 marks a command line that was refused; the program test below expects 1 when the
        // arguments are fine but there is no display.
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.standardOutput.isEmpty());
        EXPECT_TRUE(r.standardError.startsWith(QStringLiteral("kivo_screensaver: "))) << r.standardError.toStdString();
        EXPECT_TRUE(r.standardError.contains(QLatin1String(b.reason))) << r.standardError.toStdString();
        EXPECT_TRUE(r.standardError.contains(QLatin1String("Usage: kivo_screensaver [options]")));
    }
}

// Control.ini says catenary and Fast; the flags turn them off and fix the
// season, the window shows it, and Control.ini stays as it was.
TEST(SaverCommandLine, FlagsChangeTheSceneAndNeverTheSettingsFile) {
    SaverFixture f;
    f.addWagon("red", "Red", QColor(200, 30, 30));
    f.addTrain("Trains", "T", {true, true, true, true, true, ""}, {"Red", "Red"});
    f.controlIni("Catenary=1\r\nFast=1\r\nTwoDaySeason=0\r\n");
    QFile ini(f.win->path(QStringLiteral("Control.ini")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // The bytes are kept from before the flags are read and the scene is drawn, for the comparison
    // at the end of the test.
    const QByteArray before = ini.readAll();
    ini.close();

    const SaverRequest r = read({"-no-catenary", "-season", "winter", "-no-fast"});
    SaverInput in = f.load();
    // Without this the test could pass for the wrong reason: the flag must find a catenary that
    // the file has switched on.
    ASSERT_TRUE(in.Run.Catenary);
    r.overrides.applyTo(in.Run);
    SaverWidget w(in, 4);
    double now = 20;
    // The widget asks this function for the time instead of a real clock. now stays at 20, so the
    // frame can be compared with a scene advanced to exactly 20.
    w.setClock([&] { return now; });
    w.setDate(QDate(2026, 7, 10)); // summer by the calendar
    w.resize(640, 360);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.tick();
    EXPECT_FALSE(w.renderer().catenary());
    EXPECT_EQ(w.renderer().season(), Season::Winter);
    EXPECT_DOUBLE_EQ(w.framePeriod(), 40);
    // By pixels: the frame is the winter scene without masts and wires.
    const QImage shown = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // A second scene built like the widget's own: the same input, the same 4 and the same width.
    // 360 pixels of height stand for kSceneHeight units, so the 640 pixels of width are scaled by
    // the same factor.
    Scene same(in, 4, 640 * kSceneHeight / 360);
    same.advanceTo(20);
    // Two renderers draw the same moment. The winter one must match the window; the summer one
    // with wires must differ, which proves that the comparison can tell the looks apart.
    SceneRenderer winterPlain(in), summerWired(in);
    winterPlain.setLook(Season::Winter, false);
    summerWired.setLook(Season::Summer, true);
    EXPECT_EQ(shown, winterPlain.renderFrame(QSize(640, 360), same));
    EXPECT_NE(shown, summerWired.renderFrame(QSize(640, 360), same));

    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_EQ(ini.readAll(), before);
}

// Every choice of xscreensaver's settings dialog, as the configuration file
// describes it, gives a command line that the program accepts, and changes
// what the dialog says it changes.
TEST(SaverCommandLine, EveryChoiceOfTheXscreensaverConfigurationIsAccepted) {
    // Beside this test's source: tests/screensaver -> screensaver/install.
    QFile xml(QFileInfo(QStringLiteral(__FILE__)).absolutePath() +
              QStringLiteral("/../../screensaver/install/kivo_screensaver.xml"));
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    QXmlStreamReader r(&xml);
    QStringList commands, ids;
    // The elements are taken in file order, whatever their nesting: fixed arguments, the set and
    // unset forms of a choice, and numbers each add command lines.
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto a = r.attributes();
        if (r.name() == QLatin1String("command"))
            commands << a.value(QLatin1String("arg")).toString();
        for (const char *key : {"arg-set", "arg-unset"})
            if (a.hasAttribute(QLatin1String(key)))
                commands << a.value(QLatin1String(key)).toString();
        if (r.name() == QLatin1String("number")) {
            // A number's argument holds a % where the value goes, so "-trains %" with a low of 1
            // would become "-trains 1". Both bounds and the default are tried, which gives three
            // command lines for each number. The copy is needed because replace() changes the
            // string it is called on.
            QString arg = a.value(QLatin1String("arg")).toString();
            for (const char *bound : {"low", "high", "default"})
                commands << QString(arg).replace(QLatin1Char('%'), a.value(QLatin1String(bound)).toString());
        }
        if (a.hasAttribute(QLatin1String("id")))
            ids << a.value(QLatin1String("id")).toString();
    }
    // The loop also stops at malformed XML, so an error has to be ruled out before the lists can
    // be taken as complete.
    ASSERT_FALSE(r.hasError()) << r.errorString().toStdString();
    EXPECT_TRUE(ids.contains(QLatin1String("showfps")));
    // Guards against a file from which little or nothing was gathered, for which the loop below
    // would pass without checking anything.
    EXPECT_GE(commands.size(), 12);
    for (const QString &c : commands) {
        SCOPED_TRACE(c.toStdString());
        // Splitting at spaces means that a value cannot itself contain one. Empty parts are
        // dropped, so an empty choice is read as no arguments at all.
        const SaverRequest req = read(c.split(QLatin1Char(' '), Qt::SkipEmptyParts));
        EXPECT_EQ(int(req.action), int(SaverRequest::Action::Run)) << req.standardError.toStdString();
    }
    EXPECT_TRUE(commands.contains(QLatin1String("-no-catenary")));
    EXPECT_TRUE(commands.contains(QLatin1String("-fast")));
    EXPECT_TRUE(commands.contains(QLatin1String("-season winter")));
    EXPECT_TRUE(commands.contains(QLatin1String("-fps")));
}

// Runs the built program in an environment of its own and returns its exit code and both outputs.
// With withDisplay set, Qt's offscreen platform takes the place of a screen.
ProgramRun runSaver(const QStringList &args, bool withDisplay) {
    QProcessEnvironment env = environmentWithoutDisplay();
    // A number inherited from the shell that runs the tests could otherwise name a window and
    // change the mode.
    env.remove(QStringLiteral("XSCREENSAVER_WINDOW"));
    if (withDisplay)
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // An empty directory serves as the Windows directory, so no installation on the machine
    // affects the run. It must outlive the process, and does: it is removed only when this
    // function returns.
    QTemporaryDir windows;
    env.insert(QStringLiteral("KIVO_SYSTEMROOT"), windows.path());
    return runToEnd(QString::fromLatin1(kSaver), args, env);
}

TEST(SaverCommandLineProgram, AnswersWithoutADisplayAndSaysWhenItNeedsOne) {
    const ProgramRun help = runSaver({"--help"}, false);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith("Usage: kivo_screensaver [options]")) << help.out.constData();
    EXPECT_TRUE(help.out.contains("--no-catenary"));
    EXPECT_TRUE(help.err.isEmpty()) << help.err.constData();

    const ProgramRun version = runSaver({"--version"}, false);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.startsWith("kivo_screensaver ")) << version.out.constData();

    const ProgramRun foo = runSaver({"-foo"}, false);
    EXPECT_EQ(foo.exitCode, 2);
    EXPECT_TRUE(foo.out.isEmpty());
    EXPECT_TRUE(foo.err.startsWith("kivo_screensaver: Unknown option 'foo'.\nUsage: kivo_screensaver [options]"))
        << foo.err.constData();

    // All three command lines are valid and differ only in where they would draw, so the failure
    // must come from the missing display.
    for (const QStringList &mode : {QStringList{"-root"}, QStringList{"/s"}, QStringList{}}) {
        SCOPED_TRACE(mode.join(' ').toStdString());
        const ProgramRun none = runSaver(mode, false);
        EXPECT_EQ(none.exitCode, 1);
        EXPECT_TRUE(none.out.isEmpty());
        EXPECT_TRUE(none.err.startsWith("kivo_screensaver: ")) << none.err.constData();
        // Exactly one line break: a single message, without the usage text that follows a refused
        // option.
        EXPECT_EQ(none.err.count('\n'), 1) << none.err.constData();
    }
}

} // namespace
