/*
 * Checks how the Windows directory is found and how the help viewer and the help file are chosen.
 * The tests put a registry text, a drive link and a remembered-directory file into scratch
 * folders, point environment variables at them and compare what windowsDirectory() returns.
 * KIVO_SYSTEMROOT comes first, then the remembered directory if it still exists, then the one that
 * the prefix's registry names. Environment variables belong to the whole process, so the tests
 * that change them hold guards.
 */
#include "platform/SystemRoot.h"
#include "platform/Ansi.h"
#include "platform/Help.h"
#include "tests/support/EnvGuard.h"
#include "tests/support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace kivo;

namespace {

// Four backslashes here are two in the file, which the registry's own escaping reads as one. The
// first section is a decoy: its key also ends in CurrentVersion and it has a SystemRoot too, so a
// search by value name alone would give D:\wrong.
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

using kivo::test::bytesOf;
using kivo::test::EnvGuard;

} // namespace

TEST(SystemRoot, RegistryValueOfTheNtKeyIsUnescaped) {
    EXPECT_EQ(systemRootFromRegistry(kSystemReg), QByteArray("C:\\windows"));
    // The value may also be written as str(2):"...", and the section line may lack the number
    // after the bracket.
    EXPECT_EQ(systemRootFromRegistry("[Software\\\\Microsoft\\\\Windows NT\\\\CurrentVersion]\n"
                                     "\"SystemRoot\"=str(2):\"C:\\\\Win Dir\"\n"),
              QByteArray("C:\\Win Dir"));
    EXPECT_EQ(systemRootFromRegistry("[Software\\\\Microsoft\\\\Windows NT\\\\CurrentVersion]\n\"Other\"=\"x\"\n"),
              QByteArray());
    // The length is given because the text starts with a NUL. The section and the quoted name are
    // both left open at the end, and the result is still empty.
    EXPECT_EQ(systemRootFromRegistry(QByteArray("\x00\xff[\n\"", 5)), QByteArray());
}

TEST(SystemRoot, WinePrefixDriveIsMappedAndNamesMatchWithoutCase) {
    QTemporaryDir tmp;
    const QString prefix = tmp.path() + "/prefix";
    QDir().mkpath(prefix + "/drive_c/Windows");
    QDir().mkpath(prefix + "/dosdevices");
    // The link is relative to dosdevices, so c: leads to drive_c in the same prefix, as in the
    // prefixes that Wine makes.
    QFile::link("../drive_c", prefix + "/dosdevices/c:");
    QFile reg(prefix + "/system.reg");
    ASSERT_TRUE(reg.open(QIODevice::WriteOnly));
    reg.write(kSystemReg);
    reg.close();

    EnvGuard g1("KIVO_SYSTEMROOT"), g2("WINEPREFIX");
    qunsetenv("KIVO_SYSTEMROOT");
    qputenv("WINEPREFIX", prefix.toLocal8Bit());
    // The registry says "windows" but the folder on disk is "Windows", and the spelling on disk is
    // returned. The expected path is canonical up to drive_c, so the link c: must have been
    // resolved.
    EXPECT_EQ(fromAnsi(windowsDirectory()), QDir(prefix + "/drive_c").canonicalPath() + "/Windows");

    EXPECT_EQ(mapWineDrivePath(prefix, "E:\\windows"), QString());
    // The variable wins over the prefix set above, and its value comes back as it is although no
    // such directory was made.
    qputenv("KIVO_SYSTEMROOT", "/somewhere/windows");
    EXPECT_EQ(windowsDirectory(), QByteArray("/somewhere/windows"));
}

TEST(SystemRoot, NoRegistryGivesEmpty) {
    QTemporaryDir tmp;
    EnvGuard g1("KIVO_SYSTEMROOT"), g2("WINEPREFIX");
    qunsetenv("KIVO_SYSTEMROOT");
    // The prefix is set to a path that does not exist, rather than left alone, so that a prefix of
    // the user running the tests plays no part.
    qputenv("WINEPREFIX", (tmp.path() + "/none").toLocal8Bit());
    EXPECT_EQ(windowsDirectory(), QByteArray());
}

TEST(Help, ViewerChoiceAndFilePlace) {
    // Builds a lookup that finds just the named programs, so the choice does not depend on what is
    // installed. The list is captured by value because the returned function outlives the
    // parameter.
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
    // Both the folder and the file name differ in case from those on disk, and the separator is a
    // backslash; the result has the spelling on disk.
    EXPECT_EQ(helpFilePath(toAnsi(tmp.path()), "KIVO\\kivo_vovo_DE.hlp"), tmp.path() + "/Kivo/Kivo_Vovo_de.hlp");
}

namespace {

// A Wine prefix whose C: drive holds "windows", a remembered directory and a
// directory for KIVO_SYSTEMROOT, all in one scratch folder, with the
// configuration directory pointed into it.
struct ThreePlaces {
    // Members are initialised in the order of their declaration, so tmp must stay first: the paths
    // below are built from it. It is also destroyed last, after the guards.
    QTemporaryDir tmp;
    QString prefix = tmp.path() + "/prefix";
    QString wine = prefix + "/drive_c/windows";
    QString remembered = tmp.path() + "/remembered windows";
    QString fromEnvironment = tmp.path() + "/env-windows";
    EnvGuard root{"KIVO_SYSTEMROOT"}, winePrefix{"WINEPREFIX"};
    EnvGuard config{"XDG_CONFIG_HOME", QFile::encodeName(tmp.path() + "/config")};

    ThreePlaces() {
        QDir().mkpath(wine);
        QDir().mkpath(remembered);
        QDir().mkpath(fromEnvironment);
        QDir().mkpath(prefix + "/dosdevices");
        QFile::link("../drive_c", prefix + "/dosdevices/c:");
        QFile reg(prefix + "/system.reg");
        // A constructor cannot use ASSERT, which returns from the function. The file is closed,
        // and so written out, when reg goes out of scope.
        if (reg.open(QIODevice::WriteOnly))
            reg.write(kSystemReg);
        qputenv("WINEPREFIX", QFile::encodeName(prefix));
        root.unset();
    }
};

} // namespace

TEST(RememberedDirectory, TheOrderIsEnvironmentThenRememberedThenWinePrefix) {
    enum class Remembered { None, Existing, Gone };
    struct Case {
        const char *name;
        bool environment;
        Remembered remembered;
        const char *expected; // "env", "remembered" or "wine"
    };
    const Case cases[] = {
        {"only the prefix", false, Remembered::None, "wine"},
        {"remembered before the prefix", false, Remembered::Existing, "remembered"},
        {"the environment before all", true, Remembered::Existing, "env"},
        {"a remembered directory that is gone", false, Remembered::Gone, "wine"},
        {"the environment alone", true, Remembered::None, "env"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh places for each case, so that a directory remembered in one round does not decide
        // the next.
        ThreePlaces places;
        if (c.environment)
            qputenv("KIVO_SYSTEMROOT", QFile::encodeName(places.fromEnvironment));
        if (c.remembered != Remembered::None)
            ASSERT_TRUE(rememberWindowsDirectory(QFile::encodeName(places.remembered)));
        // The remembered file still names the directory, but the directory is gone, so the lookup
        // must go on to the prefix.
        if (c.remembered == Remembered::Gone)
            ASSERT_TRUE(QDir(places.remembered).removeRecursively());
        const QString expected = QString::fromLatin1(c.expected) == "env"          ? places.fromEnvironment
                                 : QString::fromLatin1(c.expected) == "remembered" ? places.remembered
                                                                                   : places.wine;
        EXPECT_EQ(QFile::decodeName(windowsDirectory()), expected);
    }
}

TEST(RememberedDirectory, TheFileHoldsTheAbsolutePathAndALineFeed) {
    ThreePlaces places;
    const QString file = places.tmp.path() + "/config/Kivo_Vovo/windows-directory";
    EXPECT_EQ(rememberedDirectoryFile(), file);
    EXPECT_EQ(rememberedWindowsDirectory(), QByteArray());

    // A relative path is remembered as the absolute one.
    const QByteArray relative = QFile::encodeName(QDir::current().relativeFilePath(places.remembered));
    ASSERT_TRUE(rememberWindowsDirectory(relative));
    EXPECT_EQ(bytesOf(file), QFile::encodeName(places.remembered) + "\n");
    EXPECT_EQ(rememberedWindowsDirectory(), QFile::encodeName(places.remembered));

    // A name in bytes that are not UTF-8 keeps its bytes.
    const QByteArray latin = QFile::encodeName(places.tmp.path()) + "/Z\xfcge";
    // Made with the system call because the byte 0xFC alone is not valid UTF-8 and might not
    // survive a QString. The escape ends before the g, which is no hex digit.
    ASSERT_EQ(::mkdir(latin.constData(), 0755), 0);
    ASSERT_TRUE(rememberWindowsDirectory(latin));
    EXPECT_EQ(bytesOf(file), latin + "\n");
    EXPECT_EQ(rememberedWindowsDirectory(), latin);

    // Nothing that could not be read back is written.
    EXPECT_FALSE(rememberWindowsDirectory(QByteArray()));
    // A line feed inside the name would spread it over two lines of the file. The refused calls
    // leave the earlier entry in place.
    EXPECT_FALSE(rememberWindowsDirectory("/a\nb"));
    EXPECT_EQ(bytesOf(file), latin + "\n");
}

TEST(RememberedDirectory, AFileThatIsNotOursIsIgnored) {
    ThreePlaces places;
    const QString file = rememberedDirectoryFile();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
    const QByteArray path = QFile::encodeName(places.remembered);
    // The accepted form is one path and one line feed. These contents lack the line feed, have one
    // too many, carry a second line, hold a NUL, or name nothing.
    for (const QByteArray &content :
         {path, path + "\n\n", path + "\nmore\n", path + QByteArray(1, '\0') + "\n", QByteArray("\n"), QByteArray()}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
        EXPECT_EQ(rememberedWindowsDirectory(), QByteArray()) << content.toStdString();
        EXPECT_EQ(QFile::decodeName(windowsDirectory()), places.wine);
    }
}

TEST(RememberedDirectory, AConfigurationDirectoryThatCannotBeWrittenOnlyFailsToRemember) {
    ThreePlaces places;
    // The configuration directory is a plain file: nothing can be made in it.
    QFile blocker(places.tmp.path() + "/config");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(rememberWindowsDirectory(QFile::encodeName(places.remembered)));
    EXPECT_EQ(QFile::decodeName(windowsDirectory()), places.wine);
}
