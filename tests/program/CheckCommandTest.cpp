// Kivo_Vovo --check as a user runs it: the built program, no display and no
// platform plugin that could show a window, its exit status and its output.
#include "tools/fixtures/DemoTrains.h"
#include "tools/fixtures/InstallationBuilder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Starts the built program with --check on installations written into a temporary directory and
// compares its exit status and output, mostly byte for byte. The fixture gives each test a fresh
// Windows directory, the test fills it, and runProgram starts one process and hands back a
// ProgramRun to assert on. The tests tell three endings apart: 0 for no faults, 1 for faults
// found, 2 for an unreadable installation or bad arguments. Every run in the process shares one
// configuration directory, so anything a run leaves there stays visible to a later look.
struct ProgramRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the program without a display; a platform plugin that does not exist
// makes any attempt to open a window end the program at once.
// The place where the program remembers its installation; the check must
// leave it empty.
QString configHome() {
    // Static, so the directory made on the first call serves all runs and the final emptiness test
    // looks at the very place they were given.
    static QTemporaryDir dir;
    return dir.path();
}

ProgramRun runProgram(const QStringList &args, const QString &systemRoot = QString()) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome());
    // A null root also removes a value inherited from the caller's shell, which would otherwise
    // decide what the run finds.
    if (systemRoot.isNull())
        env.remove(QStringLiteral("KIVO_SYSTEMROOT"));
    else
        env.insert(QStringLiteral("KIVO_SYSTEMROOT"), systemRoot);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KIVO_TEST_BINARY_DIR "/Kivo_Vovo"), args);
    // EXPECT rather than ASSERT, because ASSERT needs a function returning void; after a timeout
    // the fields are still read and returned.
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

class CheckCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure here makes gtest skip the test body, so no test dereferences b while it
        // is unset.
        ASSERT_TRUE(tmp.isValid());
        b.emplace(tmp.path() + "/windows");
    }
    QByteArray w() const { return QFile::encodeName(b->windowsDir()); }
    QTemporaryDir tmp;
    // Optional because the builder needs a path that is known only once tmp exists; SetUp fills it
    // before each test.
    std::optional<kivo::fixtures::InstallationBuilder> b;
};

TEST_F(CheckCommand, TheDemoListsItsFaultsAsTextAndAsJsonAndEndsWithOne) {
    b->writeDemo();
    const QByteArray twin = w() + "/Kivo/Trains/twin2.wgn";
    const QByteArray ghost = w() + "/Kivo/Trains/Spookrit.trn";
    const QByteArray missing = kivo::fixtures::kDemoMissingWagon;

    // The installation in DIR, and the one found as usual.
    for (const ProgramRun &r : {runProgram({"--check", b->windowsDir()}), runProgram({"--check"}, b->windowsDir())}) {
        EXPECT_EQ(r.exitCode, 1);
        // The expected form is path, line, message, with the duplicate wagon name ahead of the
        // unknown wagon: twin2.wgn:1, then Spookrit.trn:8.
        EXPECT_EQ(r.out.toStdString(), (twin + ":1: Wagon name Open wagon Twin is also used in twin1.wgn!\n" + ghost +
                                        ":8: The train names a wagon that is not in the catalogue: " + missing + "\n")
                                           .toStdString());
        EXPECT_EQ(r.err.toStdString(), "");
    }
    for (const QStringList &args :
         {QStringList{"--check", "--json", b->windowsDir()}, QStringList{"--check", b->windowsDir(), "--json"}}) {
        const ProgramRun r = runProgram(args);
        EXPECT_EQ(r.exitCode, 1);
        // The same two faults in the same order, one object to a line; --json gives identical
        // bytes before and after the directory.
        EXPECT_EQ(r.out.toStdString(),
                  ("[\n  {\"file\": \"" + twin +
                   "\", \"line\": 1, \"code\": \"wagon-name-duplicate\", \"text\": \"Wagon name Open wagon Twin is "
                   "also used in twin1.wgn!\"},\n  {\"file\": \"" +
                   ghost +
                   "\", \"line\": 8, \"code\": \"train-unknown-wagon\", \"text\": \"The train names a wagon "
                   "that is not in the catalogue: " +
                   missing + "\"}\n]\n")
                      .toStdString());
    }
    // Hidden entries count too, so even a dot file written by any of the four runs above fails
    // this.
    EXPECT_TRUE(QDir(configHome()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        << "the check remembered something";
}

TEST_F(CheckCommand, NothingWrongEndsWithZeroAndNoInstallationOrBadArgumentsWithTwo) {
    b->makeDataDir();
    b->writeControlIni("[Screensaver.KIVO]\r\nLanguage=Nederlands\r\n");
    b->writeLanguageFile("[Nederlands]\r\nCheck.msg1=Geen fouten gevonden.\r\n"
                         "Check.msg2=De installatie kan niet worden gelezen:\r\n");
    ProgramRun r = runProgram({"--check", b->windowsDir()});
    EXPECT_EQ(r.exitCode, 0);
    // This is Check.msg1 from the language file written above, not a built-in English text.
    EXPECT_EQ(r.out.toStdString(), "Geen fouten gevonden.\n");
    r = runProgram({"--json", "--check", b->windowsDir()});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out.toStdString(), "[]\n");

    r = runProgram({"--check", b->windowsDir() + "/nothing"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out.toStdString(), "");
    // The reason comes in English and on the error stream, although Check.msg2 has a Dutch text in
    // the directory above the one asked for.
    EXPECT_EQ(r.err.toStdString(), "The installation cannot be read: " + b->windowsDir().toStdString() +
                                       "/nothing/Kivo - KIVO subdirectory "
                                       "not found\n");

    r = runProgram({"--check", b->windowsDir(), "--colour"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out.toStdString(), "");
    EXPECT_NE(r.err.indexOf("--check"), -1) << r.err.toStdString();
}

} // namespace
