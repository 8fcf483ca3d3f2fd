/*
 * Checks how the arguments and the contents of a Windows directory become the start-up state. Most
 * tests call modeLetter and discoverStartup directly, on temporary directories filled anew for
 * each row, and one puts the result into a KivoList to see the paths built from it. The last test
 * runs the built program with arguments that must make it end without any output.
 */
#include "program/Startup.h"
#include "platform/Ansi.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kivo;

// The first character is not looked at, so "-S" counts like "/S", and anything after the second is
// ignored. A missing or one-character argument gives a blank, and the byte \xe4 passes through
// unchanged.
TEST(Startup, ModeLetterIsTheSecondCharacterUpperCased) {
    struct Case {
        QList<QByteArray> args;
        char mode;
    };
    const Case cases[] = {
        {{"/s"}, 'S'},      {{"/S"}, 'S'}, {{"-S"}, 'S'}, {{"/s:1"}, 'S'}, {{"/c:4711"}, 'C'},  {{"/p", "1234"}, 'P'},
        {{"/P:1234"}, 'P'}, {{"x"}, ' '},  {{}, ' '},     {{"/a"}, 'A'},   {{"/\xe4"}, '\xe4'},
    };
    for (const auto &c : cases)
        EXPECT_EQ(modeLetter(c.args), c.mode) << (c.args.isEmpty() ? "" : c.args.first().constData());
}

// One screensaver is enough for installed, and only a real directory counts as the data directory.
TEST(Startup, InstallationFacts) {
    struct Case {
        bool first, second, dataDir, dataDirIsFile;
        bool installed, both, dataExists;
    };
    const Case cases[] = {
        {false, false, false, false, false, false, false}, {false, true, true, false, true, false, true},
        {true, false, true, false, true, false, true},     {true, true, true, false, true, true, true},
        {true, true, false, true, true, true, false}, // "Kivo" is a plain file
    };
    for (const auto &c : cases) {
        QTemporaryDir tmp;
        auto touch = [&](const QString &n) {
            QFile f(tmp.path() + "/" + n);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        };
        if (c.first)
            touch("KIVO.SCR"); // names match without regard to case
        if (c.second)
            touch("Kivo Screensaver.scr");
        if (c.dataDir)
            QDir(tmp.path()).mkdir("KIVO");
        if (c.dataDirIsFile)
            touch("Kivo");
        const StartupState s = discoverStartup({"/c"}, toAnsi(tmp.path()));
        EXPECT_EQ(s.ScreensaverInstalled, c.installed);
        EXPECT_EQ(s.BothScreensaversInstalled, c.both);
        EXPECT_EQ(s.DataDirExists, c.dataExists);
        // The path uses the fixed spelling "Kivo", even where the directory on disk is "KIVO" or
        // does not exist.
        EXPECT_EQ(s.DataDir, toAnsi(tmp.path()) + "\\Kivo");
        EXPECT_FALSE(s.AllWindowsCreated);
        EXPECT_EQ(s.ModeLetter, 'C');
    }
}

// With nothing in front, the paths begin with the backslash.
TEST(Startup, EmptyWindowsDirectoryGivesRootPaths) {
    const StartupState s = discoverStartup({"/s"}, QByteArray());
    EXPECT_EQ(s.DataDir, QByteArray("\\Kivo"));
    KivoList k;
    k.start = s;
    EXPECT_EQ(k.SettingsFile(), QByteArray("\\Control.ini"));
    EXPECT_EQ(k.LanguageFile(), QByteArray("\\Kivo\\Kivo_Vovo.lng"));
}

#include <QProcess>

TEST(Startup, OtherModesEndSilently) {
    const QString exe = QStringLiteral(KIVO_TEST_BINARY_DIR "/Kivo_Vovo");
    ASSERT_TRUE(QFile::exists(exe)) << exe.toStdString();
    for (const QStringList &args : {QStringList{}, QStringList{"x"}, QStringList{"/a"}, QStringList{"-"}}) {
        QProcess p;
        p.start(exe, args);
        ASSERT_TRUE(p.waitForFinished(20000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0);
        EXPECT_TRUE(p.readAllStandardOutput().isEmpty());
        EXPECT_TRUE(p.readAllStandardError().isEmpty());
    }
}
