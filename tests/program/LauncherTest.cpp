// The launcher window: which screensaver it starts, what its status line
// says, when it closes and how it takes input. The screensavers are shell
// scripts made here that write down how they were started.
#include "catalogue/Kivo_List.h"
#include "platform/Ansi.h"
#include "program/Kivo_Unit1.h"
#include "program/Startup.h"
#include "tests/support/FreshKivo.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/X11DisplayLock.h"
#include "tools/fixtures/InstallationBuilder.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <future>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace kivo;
using kivo::fixtures::InstallationBuilder;

namespace {

// The names are byte strings because ChosenScreensaver and StatusText are compared as bytes;
// fromAnsi converts them wherever a file name is needed. The second one has a blank in it, which
// puts the quoting of the started path to the test.
const QByteArray kFirst = "Kivo.scr";
const QByteArray kSecond = "KIVO Screensaver.scr";

// Gives each test a temporary directory of its own with an installation, the two marker files and
// the fifo. A test adds its files first, then calls startUp, and only then creates a TForm1, whose
// behaviour follows the state in fresh.list.start.
class Launcher : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        win = std::make_unique<InstallationBuilder>(tmp.path() + "/windows");
        // The data directory is there from the start, so a test that adds no screensaver lacks
        // only that, and the launcher must still report a faulty installation.
        win->makeDataDir();
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo()).constData(), 0600), 0);
    }

    QString argsFile() const { return tmp.path() + "/args"; }
    QString endedFile() const { return tmp.path() + "/ended"; }
    QString fifo() const { return tmp.path() + "/release"; }

    // Writes its argument count, its own path and its arguments, one a line.
    QByteArray recordingScript() const {
        // printf repeats its format for each argument, so a start with /s gives three lines: "1",
        // the path of the script and "/s". The single quotes keep a blank in the temporary path
        // from splitting the file name.
        return "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$0\" \"$@\" > '" + QFile::encodeName(argsFile()) + "'\n";
    }
    // Records like recordingScript, then runs until the test writes into the
    // fifo, and marks its end.
    QByteArray waitingScript() const {
        // Opening the fifo for reading blocks the shell until a writer opens it. The arguments are
        // recorded before that, so startedWith can return while the script is still held, and the
        // ended file cannot exist before release has run.
        return recordingScript() + "read line < '" + QFile::encodeName(fifo()) + "'\n: > '" +
               QFile::encodeName(endedFile()) + "'\n";
    }

    // The start-up state as the program finds it now, on the given system.
    void startUp(bool winNT = true, std::uint32_t major = 6) {
        // This replaces the whole state with what is on disk now, so files must be added or
        // removed before the call. The system fields are set after it, and so are the flags that
        // some tests override, since the assignment would wipe them.
        fresh.list.start = discoverStartup({"/s"}, win->systemRoot());
        fresh.list.start.IsWinNT = winNT;
        fresh.list.start.OsMajorVersion = major;
    }

    // The lines the started screensaver wrote, once it has written them.
    QStringList startedWith() {
        // The shell creates the file empty before printf fills it, so the wait is for a size above
        // zero and not for mere existence. qWaitFor keeps handling events meanwhile, so the
        // launcher's window and timer go on working. After 5 seconds without output the list is
        // empty, and the callers' check for three lines fails.
        if (!QTest::qWaitFor([&] { return QFileInfo(argsFile()).size() > 0; }, 5000))
            return {};
        QFile f(argsFile());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // The text ends in a newline, so a plain split of "1", path and "/s" would give a fourth,
        // empty part; skipping empty parts leaves three.
        return QString::fromLocal8Bit(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    // Lets a waiting screensaver go on to its end.
    void release() {
        // Opening for writing blocks until a reader has the fifo open, so this may be called
        // before the script has reached its read. Without any waiting script it would block for
        // good.
        const int fd = ::open(QFile::encodeName(fifo()).constData(), O_WRONLY);
        ASSERT_GE(fd, 0);
        // The newline matters: it completes the line that the script's read is waiting for.
        ASSERT_EQ(::write(fd, "go\n", 3), 3);
        ::close(fd);
    }

    QTemporaryDir tmp;
    std::unique_ptr<InstallationBuilder> win;
    test::FreshKivo fresh;
};

// Presence comes before priority, and the priority decides only when both files exist. In the
// first row KIV2Prty=1 favours the second screensaver, yet Kivo.scr starts because it is alone.
// Without a settings file the outcome is that of KIV2Prty=1.
TEST_F(Launcher, ChoosesTheScreensaverByPriorityAndPresence) {
    struct Case {
        const char *what;
        bool first, second;
        QByteArray controlIni; // empty: no settings file
        QByteArray expected;
    };
    const Case cases[] = {
        {"only Kivo.scr, KIV2 priority", true, false, "[Screensaver.KIVO]\r\nKIV2Prty=1\r\n", kFirst},
        {"both, no KIV2 priority", true, true, "[Screensaver.KIVO]\r\nKIV2Prty=0\r\n", kFirst},
        {"both, KIV2 priority", true, true, "[Screensaver.KIVO]\r\nKIV2Prty=1\r\n", kSecond},
        {"both, no settings file", true, true, "", kSecond},
        {"only the second, no KIV2 priority", false, true, "[Screensaver.KIVO]\r\nKIV2Prty=0\r\n", kSecond},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Output left from the row before would satisfy startedWith at once, with the wrong path
        // in it. The screensavers and the settings file go too, because each row states exactly
        // which of them exist.
        QFile::remove(argsFile());
        QFile::remove(win->path("Kivo.scr"));
        QFile::remove(win->path("KIVO Screensaver.scr"));
        QFile::remove(win->path("Control.ini"));
        if (c.first)
            win->addScreensaver(fromAnsi(kFirst), recordingScript());
        if (c.second)
            win->addScreensaver(fromAnsi(kSecond), recordingScript());
        if (!c.controlIni.isEmpty())
            win->writeControlIni(c.controlIni);
        startUp();

        TForm1 form;
        // The activation is called directly, without showing the window, so the launch and its
        // texts can be checked as soon as it returns.
        form.FormActivate();
        EXPECT_TRUE(form.LaunchedFlag);
        EXPECT_EQ(form.ChosenScreensaver, c.expected);
        // The status is the message, a colon with a blank, and the file name, as in "The
        // screensaver will be started: KIVO Screensaver.scr" for the third row.
        EXPECT_EQ(form.StatusText, "The screensaver will be started: " + c.expected);
        EXPECT_EQ(form.ParLabel->text(), fromAnsi(form.StatusText));
        // One argument, /s; the path with its blank arrives whole.
        const QStringList lines = startedWith();
        ASSERT_EQ(lines.size(), 3);
        EXPECT_EQ(lines[0], "1");
        EXPECT_EQ(lines[1], QDir(win->windowsDir()).filePath(fromAnsi(c.expected)));
        EXPECT_EQ(lines[2], "/s");
    }
}

// A text that the chosen language lacks falls back to the built-in English one, key by key.
// Nederlands has only msg3, so both its msg1 and its msg2 rows expect English, as does Klingon,
// which has no section at all.
TEST_F(Launcher, TakesItsTextsFromTheLanguageOfTheSettings) {
    win->addScreensaver(fromAnsi(kFirst), recordingScript());
    // The launcher spells the data directory "KIVO"; on disk it is "Kivo".
    win->writeLanguageFile("[Deutsch]\r\nForm1.msg1=Der Bildschirmschoner startet\r\n"
                           "Form1.msg2=Nicht richtig installiert\r\n"
                           "[Nederlands]\r\nForm1.msg3=Mislukt\r\n");
    struct Case {
        const char *language;
        bool installed;
        QByteArray status;
    };
    const Case cases[] = {
        {"Deutsch", true, "Der Bildschirmschoner startet: Kivo.scr"},
        {"Deutsch", false, "Nicht richtig installiert"},
        {"Nederlands", true, "The screensaver will be started: Kivo.scr"}, // the key is missing there
        {"Nederlands", false, "KIVO screensaver is not properly installed."},
        {"Klingon", true, "The screensaver will be started: Kivo.scr"}, // no such section
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.language) + (c.installed ? " installed" : " not installed"));
        win->writeControlIni("[Screensaver.KIVO]\r\nLanguage=" + QByteArray(c.language) + "\r\nKIV2Prty=0\r\n");
        startUp();
        // Kivo.scr is on disk in every row, so discoverStartup finds it each time; the flag is
        // overridden afterwards to reach the message for a faulty installation.
        fresh.list.start.ScreensaverInstalled = c.installed;
        QFile::remove(argsFile());
        TForm1 form;
        form.FormActivate();
        EXPECT_EQ(form.StatusText, c.status);
        if (c.installed) {
            // Waiting for the output also keeps a late write by this script from turning up in the
            // next row, after that row has removed the file.
            EXPECT_EQ(startedWith().size(), 3);
        }
    }
}

// Every key holds a marker of its own, so a text taken from the wrong key shows at once. Only msg1
// gets the file name appended; the two failure texts stand alone.
TEST_F(Launcher, EachStatusTextComesFromItsOwnKey) {
    win->writeLanguageFile("[Alle]\r\nForm1.msg1=<msg1>\r\nForm1.msg2=<msg2>\r\nForm1.msg3=<msg3>\r\n");
    win->writeControlIni("[Screensaver.KIVO]\r\nLanguage=Alle\r\nKIV2Prty=0\r\n");
    struct Case {
        const char *what;
        bool executable, installed;
        QByteArray status;
    };
    const Case cases[] = {
        {"started", true, true, "<msg1>: Kivo.scr"},
        {"not installed", true, false, "<msg2>"},
        {"start failed", false, true, "<msg3>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(win->path("Kivo.scr"));
        if (c.executable)
            win->addScreensaver(fromAnsi(kFirst), recordingScript());
        startUp();
        // In the last row there is no file, but the flag says installed. That takes the launcher
        // past the installation check and into the failed start, which is what brings up msg3.
        fresh.list.start.ScreensaverInstalled = c.installed;
        TForm1 form;
        form.FormActivate();
        EXPECT_EQ(form.StatusText, c.status);
    }
}

TEST_F(Launcher, ReadsTheSettingsAgainAtEachActivation) {
    win->addScreensaver(fromAnsi(kFirst), recordingScript());
    win->writeLanguageFile("[Deutsch]\r\nForm1.msg2=Nicht installiert\r\n");
    startUp();
    // The directory exists on disk and holds the language file; only the flag denies it. Each
    // activation therefore ends in the "not installed" text without starting anything, and the
    // same form can be activated twice to compare the texts before and after the settings change.
    fresh.list.start.DataDirExists = false;
    TForm1 form;
    form.FormActivate();
    EXPECT_EQ(form.StatusText, "KIVO screensaver is not properly installed.");
    win->writeControlIni("[Screensaver.KIVO]\r\nLanguage=Deutsch\r\n");
    form.FormActivate();
    EXPECT_EQ(form.StatusText, "Nicht installiert");
}

// Either flag alone is enough to prevent the start. The script is really there and could run in
// each row, so a start despite the flags would leave the arguments file behind.
TEST_F(Launcher, NotInstalledStartsNothing) {
    struct Case {
        const char *what;
        bool installed, dataDir;
    };
    const Case cases[] = {
        {"no screensaver", false, true},
        {"no data directory", true, false},
        {"neither", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        win->addScreensaver(fromAnsi(kFirst), recordingScript());
        startUp();
        fresh.list.start.ScreensaverInstalled = c.installed;
        fresh.list.start.DataDirExists = c.dataDir;
        TForm1 form;
        form.FormActivate();
        EXPECT_FALSE(form.LaunchedFlag);
        EXPECT_TRUE(form.ChosenScreensaver.isEmpty());
        EXPECT_EQ(form.StatusText, "KIVO screensaver is not properly installed.");
    }
    EXPECT_FALSE(QFile::exists(argsFile()));
}

// The state says installed in each row, so the launcher does try, and the failure shows only at
// the start itself. The chosen name stays set when the file is there but cannot run, and is empty
// when the file has vanished, so the choice looks at the disk again at activation.
TEST_F(Launcher, AFailedStartSaysSo) {
    struct Case {
        const char *what;
        QByteArray content;
        bool executable;
        bool vanish;
    };
    const Case cases[] = {
        {"not executable", recordingScript(), false, false},
        {"not a program", QByteArray("MZ\x90\0\3\0\0\0", 8), true, false},
        {"vanished after start-up", recordingScript(), true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        win->addScreensaver(fromAnsi(kFirst), c.content);
        if (!c.executable)
            QFile(win->path("Kivo.scr")).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        startUp();
        ASSERT_TRUE(fresh.list.start.ScreensaverInstalled);
        // The removal has to follow startUp, or the state would already say that no screensaver is
        // installed.
        if (c.vanish) {
            ASSERT_TRUE(QFile::remove(win->path("Kivo.scr")));
        }
        // Without wine an "MZ" file is started directly, which fails; with
        // wine present that case would start, so it is left out then.
        if (c.content.startsWith("MZ") && !QStandardPaths::findExecutable("wine").isEmpty())
            continue;
        TForm1 form;
        form.FormActivate();
        EXPECT_FALSE(form.LaunchedFlag);
        EXPECT_EQ(form.StatusText, "Start of screensaver failed");
        EXPECT_EQ(form.ChosenScreensaver, c.vanish ? QByteArray() : kFirst);
    }
    EXPECT_FALSE(QFile::exists(argsFile()));
}

TEST_F(Launcher, ALaterActivationDoesNotStartASecondScreensaver) {
    win->addScreensaver(fromAnsi(kFirst), recordingScript());
    startUp();
    TForm1 form;
    form.FormActivate();
    ASSERT_EQ(startedWith().size(), 3);
    // With the first start's output gone, the file can come back only through another start.
    ASSERT_TRUE(QFile::remove(argsFile()));
    form.FormActivate();
    EXPECT_TRUE(form.LaunchedFlag);
    EXPECT_EQ(form.StatusText, "The screensaver will be started: Kivo.scr");
    // A second start would write the file again at once; the timer's close
    // comes later, so a file still missing then shows no second start.
    form.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, 10000));
    EXPECT_FALSE(QFile::exists(argsFile()));
}

// No screensaver is added, so showing the window runs the activation without starting a process,
// and the "not installed" text marks that it has run.
TEST_F(Launcher, TheWindowIsABlackBorderlessFullScreenWithoutCursor) {
    startUp();
    TForm1 form;
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(form.cursor().shape(), Qt::BlankCursor);
    EXPECT_EQ(form.palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_EQ(form.ParLabel->pos(), QPoint(112, 64));
    EXPECT_EQ(form.ParLabel->font().pixelSize(), 19);
    EXPECT_EQ(form.ParLabel->palette().color(QPalette::WindowText), QColor(Qt::yellow));
    // Construction alone must leave the label empty: the launch belongs to the activation. The
    // timer, in contrast, already runs before the window is shown.
    EXPECT_TRUE(form.ParLabel->text().isEmpty());
    EXPECT_TRUE(form.Timer1->isActive());
    EXPECT_EQ(form.Timer1->interval(), 3000);
    // Showing activates the window, and the activation runs the launch.
    form.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.StatusText.isEmpty(); }, 5000));
    EXPECT_EQ(form.StatusText, "KIVO screensaver is not properly installed.");
    EXPECT_EQ(form.geometry(), form.screen()->geometry());
}

// Records, at the window's close, whether the screensaver had ended; and at
// its minimising lets a waiting screensaver go on.
class CloseWatch : public QObject {
  public:
    // An empty function is allowed for onMinimised; the minimising is then only recorded.
    CloseWatch(QString endedFile, std::function<void()> onMinimised)
        : endedFile_(std::move(endedFile)), onMinimised_(std::move(onMinimised)) {}
    bool closed = false;
    bool endedAtClose = false;
    bool minimised = false;

  protected:
    bool eventFilter(QObject *o, QEvent *e) override {
        auto *w = static_cast<QWidget *>(o);
        // The state change event is also sent when a window is restored, hence the look at the
        // state itself. The minimised flag limits the callback to one call, which the promise in
        // the NT 5 test relies on: setting it a second time would throw.
        if (e->type() == QEvent::WindowStateChange && (w->windowState() & Qt::WindowMinimized) && !minimised) {
            minimised = true;
            if (onMinimised_)
                onMinimised_();
        } else if (e->type() == QEvent::Close) {
            closed = true;
            // The file is looked up while the close event is being delivered, not afterwards,
            // because the screensaver could end between the close and a later check.
            endedAtClose = QFile::exists(endedFile_);
        }
        // Returning false passes the event on, so the form still handles its own minimising and
        // closing.
        return false;
    }

  private:
    QString endedFile_;
    std::function<void()> onMinimised_;
};

// Showing the form activates it and starts the script, which stops at the fifo. The launcher
// minimises itself, the watch fulfils the promise, and the second thread writes into the fifo. The
// script then marks its end, the launcher's wait returns and the window closes, so the ended file
// must exist by then.
TEST_F(Launcher, FromNT5OnClosesOnlyAfterTheScreensaverHasEnded) {
    win->addScreensaver(fromAnsi(kFirst), waitingScript());
    startUp(true, 5);
    // The wait blocks this thread, so the screensaver is let go from another
    // one, once the launcher has minimised itself to wait.
    std::promise<void> go;
    std::thread releaser([this, f = go.get_future()]() mutable {
        f.wait();
        release();
    });
    bool released = false;
    CloseWatch watch(endedFile(), [&] {
        released = true;
        go.set_value();
    });
    {
        TForm1 form;
        form.installEventFilter(&watch);
        form.show();
        // The checks in this block are EXPECTs on purpose: an ASSERT would return with the thread
        // still joinable, and destroying such a thread terminates the whole test program.
        EXPECT_TRUE(QTest::qWaitFor([&] { return watch.closed; }, 15000));
        EXPECT_TRUE(form.LaunchedFlag);
        EXPECT_FALSE(form.isVisible());
    }
    if (!released) { // the launcher never waited: let the screensaver end anyway
        // Without this the second thread would wait for the promise forever and the join below
        // would hang.
        go.set_value();
    }
    releaser.join();
    EXPECT_TRUE(watch.minimised);
    EXPECT_TRUE(watch.endedAtClose);
}

// The launcher waits only on an NT system of major version 5 or higher. The rows miss one
// condition each: NT with version 4, and version 5 without NT. In both the window must close while
// the script is still held at the fifo, without being minimised.
TEST_F(Launcher, OlderSystemsCloseAfterThreeSecondsWhileTheScreensaverRuns) {
    struct Case {
        bool winNT;
        std::uint32_t major;
    };
    const Case cases[] = {{true, 4}, {false, 5}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.winNT) + " " + std::to_string(c.major));
        QFile::remove(argsFile());
        QFile::remove(endedFile());
        win->addScreensaver(fromAnsi(kFirst), waitingScript());
        startUp(c.winNT, c.major);
        CloseWatch watch(endedFile(), {});
        {
            TForm1 form;
            form.installEventFilter(&watch);
            form.show();
            // Once the arguments are written the script is known to be running, so a missing ended
            // file at the close means that it still runs and not that it never started.
            ASSERT_EQ(startedWith().size(), 3);
            EXPECT_TRUE(QTest::qWaitFor([&] { return watch.closed; }, 10000));
            EXPECT_FALSE(watch.minimised);
            EXPECT_FALSE(watch.endedAtClose);
        }
        release();
        // Waiting for the script's end keeps its ended file from appearing after the next row has
        // removed it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(endedFile()); }, 5000));
    }
}

// Each kind of input is sent twice to the same window: while Timer1 runs it must have no effect,
// and after the timer has stopped it must close the window.
TEST_F(Launcher, InputClosesOnlyOnceTheTimerHasStopped) {
    startUp();
    const std::function<void(QWidget *)> inputs[] = {
        [](QWidget *w) { QTest::keyClick(w, Qt::Key_Space); },
        [](QWidget *w) { QTest::mousePress(w, Qt::LeftButton, {}, QPoint(300, 200)); },
        [](QWidget *w) { QTest::mouseMove(w, QPoint(310, 220)); },
    };
    int n = 0;
    for (const auto &input : inputs) {
        SCOPED_TRACE(n++);
        TForm1 form;
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        // This puts the pointer at a known place first, so the later move to (310, 220) is a real
        // change of position.
        QTest::mouseMove(&form, QPoint(100, 100));
        input(&form);
        QCoreApplication::processEvents();
        EXPECT_TRUE(form.isVisible()) << "input before the timer fired";
        // Stopping the timer by hand saves waiting out its three seconds and leaves the input as
        // the cause of the close.
        form.Timer1->stop();
        input(&form);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, 2000));
    }
}

// The whole program in screen-saver mode on a real X server without a
// window manager: the window must still get activated and launch.
TEST_F(Launcher, TheProgramLaunchesOnAnX11DisplayAndEndsAfterTheScreensaver) {
    const QByteArray display = qgetenv("KIVO_TEST_X11_DISPLAY");
    if (display.isEmpty())
        GTEST_SKIP() << "no X server: KIVO_TEST_X11_DISPLAY is not set";
    // The lock is a local object, so it lives until the test returns and covers the whole run of
    // the program.
    const test::X11DisplayLock lock(display);
    win->addScreensaver(fromAnsi(kSecond), recordingScript());
    QProcess program;
    QProcessEnvironment env = test::environmentOnDisplay(display, win->windowsDir());
    env.insert("KIVO_OS_VERSION", "2.5");
    program.setProcessEnvironment(env);
    // The program's error output goes to that of the test, where it helps to explain a failure.
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(KIVO_TEST_BINARY_DIR "/Kivo_Vovo", {"/s"});
    ASSERT_TRUE(program.waitForStarted());
    const QStringList lines = startedWith();
    EXPECT_EQ(lines, (QStringList{"1", QDir(win->windowsDir()).filePath(fromAnsi(kSecond)), "/s"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return program.state() == QProcess::NotRunning; }, 15000));
    // This comes before the exit checks so that a program still running after 15 seconds is not
    // left behind on the display.
    test::killIfRunning(program);
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

} // namespace
