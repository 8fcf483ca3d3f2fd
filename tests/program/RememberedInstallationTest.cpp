// Kivo_Vovo remembers the installation it set up, and a later start without
// KIVO_SYSTEMROOT (the screensaver's, from the desktop) finds it again.
#include "program/Startup.h"
#include "tests/support/EnvGuard.h"
#include "tools/fixtures/InstallationBuilder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Starts from the caller's environment but drops KIVO_SYSTEMROOT, which would otherwise decide the
// installation. The configuration goes to a directory of the test, away from the user's own, and
// the offscreen platform needs no display.
QProcessEnvironment environment(const QString &configHome, const QString &winePrefix) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("KIVO_SYSTEMROOT"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    env.insert(QStringLiteral("WINEPREFIX"), winePrefix);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

} // namespace

// Two separate processes share nothing but the configuration directory: the first is told the
// installation and writes it down, the second has to find it there.
TEST(RememberedInstallation, TheSettingsWindowRemembersItAndALaterStartFindsIt) {
    QTemporaryDir tmp;
    const QString configHome = tmp.path() + "/config";
    // This directory is never created, so a wine prefix cannot supply the installation in place of
    // the remembered file.
    const QString noPrefix = tmp.path() + "/no-wine";
    const QString file = configHome + "/Kivo_Vovo/windows-directory";
    // The blank in the name checks that the path is stored and read back whole.
    kivo::fixtures::InstallationBuilder demo(tmp.path() + "/demo windows");
    demo.writeDemo();

    QProcess settings;
    QProcessEnvironment env = environment(configHome, noPrefix);
    // Added after environment() has run, because that function removes the variable.
    env.insert(QStringLiteral("KIVO_SYSTEMROOT"), demo.windowsDir());
    settings.setProcessEnvironment(env);
    settings.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    settings.start(QStringLiteral(KIVO_TEST_BINARY_DIR "/Kivo_Vovo"), {"/c"});
    ASSERT_TRUE(settings.waitForStarted());
    // The settings window stays open, so the test waits for the file and not for the process to
    // end. It then asks the program to terminate and kills it if it has not done so within 10
    // seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(file); }, 15000));
    settings.terminate();
    if (!settings.waitForFinished(10000)) {
        settings.kill();
        settings.waitForFinished();
    }
    QFile remembered(file);
    ASSERT_TRUE(remembered.open(QIODevice::ReadOnly));
    EXPECT_EQ(remembered.readAll(), QFile::encodeName(demo.windowsDir()) + "\n");

    // A start without KIVO_SYSTEMROOT reads that installation: the check
    // reports the demo's own faults, under its path.
    QProcess check;
    check.setProcessEnvironment(environment(configHome, noPrefix));
    check.start(QStringLiteral(KIVO_TEST_BINARY_DIR "/Kivo_Vovo"), {"--check"});
    ASSERT_TRUE(check.waitForFinished(30000));
    const QByteArray out = check.readAllStandardOutput();
    EXPECT_EQ(check.exitCode(), 1) << out.constData() << check.readAllStandardError().constData();
    EXPECT_TRUE(out.startsWith(QFile::encodeName(demo.windowsDir()) + "/Kivo/")) << out.constData();
}

TEST(RememberedInstallation, OnlyTheSettingsWindowOnAnInstallationRemembersIt) {
    QTemporaryDir tmp;
    // rememberInstallation is called in this process, so the variable has to be set here and not
    // in a child's environment.
    kivo::test::EnvGuard config("XDG_CONFIG_HOME", QFile::encodeName(tmp.path() + "/config"));
    const QString file = tmp.path() + "/config/Kivo_Vovo/windows-directory";
    kivo::fixtures::InstallationBuilder installed(tmp.path() + "/installed");
    installed.makeDataDir();
    kivo::fixtures::InstallationBuilder bare(tmp.path() + "/bare");
    // Only the Windows directory itself is made, without a data directory, so /c finds no
    // installation there to remember.
    QDir().mkpath(bare.windowsDir());
    struct Case {
        const char *mode;
        const kivo::fixtures::InstallationBuilder *dir;
        bool remembered;
    };
    const Case cases[] = {
        {"/s", &installed, false}, {"/p", &installed, false}, {"/a", &installed, false},
        {"/c", &bare, false},      {"/c", &installed, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.dir->windowsDir().toStdString());
        // Each row starts without the file, so its presence afterwards comes from this row's call
        // alone.
        QFile::remove(file);
        kivo::rememberInstallation(kivo::discoverStartup({c.mode}, c.dir->systemRoot()));
        EXPECT_EQ(QFile::exists(file), c.remembered);
    }
}
