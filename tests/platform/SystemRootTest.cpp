#include "platform/SystemRoot.h"
#include "platform/Ansi.h"
#include "platform/Help.h"
#include "tests/support/EnvGuard.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kivo;

namespace {

const char *kSystemReg = "WINE REGISTRY Version 2\n"
                         ";; All keys relative to REGISTRY\\\\Machine\n"
                         "\n"
                         "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion] 1797944630\n"
                         "\"SystemRoot\"=\"D:\\\\wrong\"\n"
                         "\n"
                         "[Software\\\\Microsoft\\\\Windows NT\\\\CurrentVersion] 1797944630\n"
                         "#time=1dd9214e34d6c5a\n"
                         "\"CSDVersion\"=\"Service Pack 1\"\n"
                         "\"CurrentVersion\"=dword:00000006\n"
                         "\"SystemRoot\"=\"C:\\\\windows\"\n";

using kivo::test::EnvGuard;

} // namespace

TEST(SystemRoot, RegistryValueOfTheNtKeyIsUnescaped) {
    EXPECT_EQ(systemRootFromRegistry(kSystemReg), QByteArray("C:\\windows"));
    EXPECT_EQ(systemRootFromRegistry("[Software\\\\Microsoft\\\\Windows NT\\\\CurrentVersion]\n"
                                     "\"SystemRoot\"=str(2):\"C:\\\\Win Dir\"\n"),
              QByteArray("C:\\Win Dir"));
    EXPECT_EQ(systemRootFromRegistry("[Software\\\\Microsoft\\\\Windows NT\\\\CurrentVersion]\n\"Other\"=\"x\"\n"),
              QByteArray());
    EXPECT_EQ(systemRootFromRegistry(QByteArray("\x00\xff[\n\"", 5)), QByteArray());
}

TEST(SystemRoot, WinePrefixDriveIsMappedAndNamesMatchWithoutCase) {
    QTemporaryDir tmp;
    const QString prefix = tmp.path() + "/prefix";
    QDir().mkpath(prefix + "/drive_c/Windows");
    QDir().mkpath(prefix + "/dosdevices");
    QFile::link("../drive_c", prefix + "/dosdevices/c:");
    QFile reg(prefix + "/system.reg");
    ASSERT_TRUE(reg.open(QIODevice::WriteOnly));
    reg.write(kSystemReg);
    reg.close();

    EnvGuard g1("KIVO_SYSTEMROOT"), g2("WINEPREFIX");
    qunsetenv("KIVO_SYSTEMROOT");
    qputenv("WINEPREFIX", prefix.toLocal8Bit());
    EXPECT_EQ(fromAnsi(windowsDirectory()), QDir(prefix + "/drive_c").canonicalPath() + "/Windows");

    EXPECT_EQ(mapWineDrivePath(prefix, "E:\\windows"), QString());
    qputenv("KIVO_SYSTEMROOT", "/somewhere/windows");
    EXPECT_EQ(windowsDirectory(), QByteArray("/somewhere/windows"));
}

TEST(SystemRoot, NoRegistryGivesEmpty) {
    QTemporaryDir tmp;
    EnvGuard g1("KIVO_SYSTEMROOT"), g2("WINEPREFIX");
    qunsetenv("KIVO_SYSTEMROOT");
    qputenv("WINEPREFIX", (tmp.path() + "/none").toLocal8Bit());
    EXPECT_EQ(windowsDirectory(), QByteArray());
}

TEST(Help, ViewerChoiceAndFilePlace) {
    auto only = [](QStringList present) {
        return [present](const QString &n) { return present.contains(n) ? "/usr/bin/" + n : QString(); };
    };
    EXPECT_EQ(helpCommand("/w/KIVO/k.hlp", only({"winhlp32", "xdg-open"})).program, "/usr/bin/winhlp32");
    EXPECT_EQ(helpCommand("/w/KIVO/k.hlp", only({"xdg-open"})).program, "/usr/bin/xdg-open");
    EXPECT_EQ(helpCommand("/w/KIVO/k.hlp", only({"xdg-open"})).arguments, QStringList{"/w/KIVO/k.hlp"});
    EXPECT_TRUE(helpCommand("/w/KIVO/k.hlp", only({})).program.isEmpty());

    QTemporaryDir tmp;
    QDir(tmp.path()).mkpath("Kivo");
    QFile f(tmp.path() + "/Kivo/Kivo_Vovo_de.hlp");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(helpFilePath(toAnsi(tmp.path()), "KIVO\\kivo_vovo_DE.hlp"), tmp.path() + "/Kivo/Kivo_Vovo_de.hlp");
}
