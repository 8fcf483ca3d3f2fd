// Paths in any script, names with and without a Windows-1252 form, and files
// that are not what they seem (a FIFO, a directory) where a file is read.
#include "platform/Ansi.h"
#include "platform/Files.h"
#include "platform/PlatformError.h"
#include "platform/ProfileFile.h"
#include "platform/SystemRoot.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kivo;

namespace {

// Passes the literal's bytes on as they are, without a conversion, and gives a QByteArray that can
// be joined with +.
QByteArray utf8(const char *s) { return QByteArray(s); }

void touch(const QString &path, const QByteArray &content) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(content);
}

// Opening a FIFO for reading normally blocks until a writer comes, so code that opened one without
// care would hang the test instead of failing it.
void makeFifo(const QString &path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); }

// The message of the PlatformError that f throws; empty when it throws none.
template <class F> QString thrownMessage(F f) {
    // Only a PlatformError is turned into text; any other exception passes through and fails the
    // test.
    try {
        f();
    } catch (const PlatformError &e) {
        return e.message();
    }
    return {};
}

// Folders in three scripts, none of which Windows-1252 can hold.
const char *const kForeignFolders[] = {"Пользователь", "Χρήστης", "ユーザー"};

} // namespace

TEST(ForeignPaths, AnInstallationUnderAFolderInAnyScriptIsFoundAndRead) {
    for (const char *folder : kForeignFolders) {
        SCOPED_TRACE(folder);
        QTemporaryDir tmp;
        const QString home = tmp.path() + "/" + QString::fromUtf8(folder);
        ASSERT_TRUE(QDir().mkpath(home + "/windows/KIVO/Trains"));
        touch(home + "/windows/KIVO/Trains/COACH2.WGN", "NAAM=Coach 2\r\n");
        // toAnsi would turn these folder names into question marks, so the path is built from the
        // file system's own bytes. The result mixes UTF-8 folders and slashes with the backslashes
        // added below.
        const QByteArray root = QFile::encodeName(home) + "/windows"; // the file system's bytes

        EXPECT_TRUE(directoryExists(root + "\\Kivo"));
        EXPECT_TRUE(fileExists(root + "\\Kivo\\Trains\\coach2.wgn"));
        EXPECT_EQ(nativePath(root + "\\kivo\\trains\\coach2.wgn"), home + "/windows/KIVO/Trains/COACH2.WGN");
        // The same answer as above in bytes: the foreign folder is unchanged and the rest takes
        // the spelling on disk.
        EXPECT_EQ(nativePathBytes(root + "\\kivo\\trains\\coach2.wgn"),
                  QFile::encodeName(home) + "/windows/KIVO/Trains/COACH2.WGN");
        EXPECT_EQ(readFile(root + "\\KIVO\\Trains\\Coach2.wgn"), QByteArray("NAAM=Coach 2\r\n"));
        EXPECT_EQ(listFiles(root + "\\kivo\\trains", "*.wgn"), QList<QByteArray>{"COACH2.WGN"});
        // A new file keeps the name it was given, under the folders as spelt.
        EXPECT_EQ(nativePath(root + "\\kivo\\trains\\New.trn"), home + "/windows/KIVO/Trains/New.trn");
    }
}

TEST(ForeignPaths, TheWindowsDirectoryKeepsTheEnvironmentsBytes) {
    const QByteArray old = qgetenv("KIVO_SYSTEMROOT");
    // qgetenv returns an empty array both for an unset and for an empty variable, so the
    // difference is kept separately for the restore below.
    const bool wasSet = qEnvironmentVariableIsSet("KIVO_SYSTEMROOT");
    for (const char *folder : kForeignFolders) {
        const QByteArray value = "/home/" + utf8(folder) + "/.wine/drive_c/windows";
        qputenv("KIVO_SYSTEMROOT", value);
        // None of these folders is created, so the value is returned without a check that it
        // exists. It also changes in each round, so an answer remembered from the first would fail
        // the second.
        EXPECT_EQ(windowsDirectory(), value) << folder;
    }
    if (wasSet)
        qputenv("KIVO_SYSTEMROOT", old);
    else
        qunsetenv("KIVO_SYSTEMROOT");
}

TEST(ForeignPaths, AWinePrefixUnderAForeignFolderGivesItsWindowsDirectory) {
    QTemporaryDir tmp;
    const QString prefix = tmp.path() + "/" + QString::fromUtf8(kForeignFolders[0]) + "/.wine";
    QDir().mkpath(prefix + "/drive_c/windows");
    QDir().mkpath(prefix + "/dosdevices");
    // The link's target is relative to dosdevices, so "c:" leads to the drive_c folder next to it.
    QFile::link("../drive_c", prefix + "/dosdevices/c:");
    // A registry file doubles its backslashes and the C++ literal doubles them again, hence four
    // in the key and two in the value after the escapes of the literal are counted.
    touch(prefix + "/system.reg", "[Software\\\\Microsoft\\\\Windows NT\\\\CurrentVersion] 1\n"
                                  "\"SystemRoot\"=\"C:\\\\windows\"\n");
    const QByteArray oldRoot = qgetenv("KIVO_SYSTEMROOT"), oldPrefix = qgetenv("WINEPREFIX");
    const bool rootSet = qEnvironmentVariableIsSet("KIVO_SYSTEMROOT"),
               prefixSet = qEnvironmentVariableIsSet("WINEPREFIX");
    // Without this variable the answer has to come from the prefix: SystemRoot names C:\windows,
    // the link "c:" gives the drive's folder, and windows is added below it.
    qunsetenv("KIVO_SYSTEMROOT");
    qputenv("WINEPREFIX", QFile::encodeName(prefix));
    // The expected drive folder is canonical, since "c:" is a link and the temporary directory may
    // itself lie behind one.
    EXPECT_EQ(windowsDirectory(), QFile::encodeName(QDir(prefix + "/drive_c").canonicalPath()) + "/windows");
    // Both variables are set back or removed, whichever they were before, so that later tests in
    // this process see the environment they started with.
    rootSet ? (void)qputenv("KIVO_SYSTEMROOT", oldRoot) : (void)qunsetenv("KIVO_SYSTEMROOT");
    prefixSet ? (void)qputenv("WINEPREFIX", oldPrefix) : (void)qunsetenv("WINEPREFIX");
}

TEST(ForeignPaths, NamesWithAndWithoutAWindows1252Form) {
    struct Case {
        QByteArray onDisk;
        std::optional<QByteArray> ansi;
    } cases[] = {
        {"coach.wgn", QByteArray("coach.wgn")},
        {utf8("Zug-Ü.wgn"), QByteArray("Zug-\xDC.wgn")},
        {utf8("Wagen €.bmp"), QByteArray("Wagen \x80.bmp")},
        {utf8("Поезд.wgn"), std::nullopt},
        {utf8("Zug-→.wgn"), std::nullopt},
        {"Zug-\xDC.wgn", std::nullopt}, // not UTF-8: no reliable name at all
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.onDisk.toStdString());
        // A name without a Windows-1252 form gives nullopt and not a name with question marks,
        // which could not lead back to its file.
        EXPECT_EQ(ansiName(c.onDisk), c.ansi);
        if (c.ansi) {
            EXPECT_EQ(nativeName(*c.ansi), c.onDisk);
        }
    }
}

TEST(ForeignPaths, AWindows1252NameFromAFileFindsItsFileOnDisk) {
    QTemporaryDir tmp;
    touch(tmp.path() + QString::fromUtf8("/Zug-Ü.wgn"), "NAAM=Zug\r\n");
    touch(tmp.path() + QString::fromUtf8("/Поезд.wgn"), "NAAM=Poezd\r\n");
    touch(tmp.path() + "/coach.wgn", "NAAM=Coach\r\n");
    const QByteArray dir = QFile::encodeName(tmp.path());
    // The name as a wagon file or a list holds it, in Windows-1252.
    EXPECT_TRUE(fileExists(dir + "\\zug-\xFC.WGN"));
    // Here DC is the Ü as on disk, while the lookup above used FC, the small ü: letter case is
    // ignored beyond ASCII too.
    EXPECT_EQ(readFile(dir + "\\Zug-\xDC.wgn"), QByteArray("NAAM=Zug\r\n"));
    EXPECT_EQ(nativePath(dir + "\\zug-\xFC.wgn"), tmp.path() + QString::fromUtf8("/Zug-Ü.wgn"));

    QList<QByteArray> foreign;
    // The order ignores case: by plain bytes "Zug" (Z is 5A) would come before "coach" (c is 63).
    // The Cyrillic name fits the mask but has no Windows-1252 form, so it is reported through the
    // third argument, in the file system's bytes.
    EXPECT_EQ(listFiles(dir, "*.wgn", &foreign), QList<QByteArray>({"coach.wgn", "Zug-\xDC.wgn"}));
    EXPECT_EQ(foreign, QList<QByteArray>{utf8("Поезд.wgn")});
    // The list still holds the name from the call before; the call must empty it even when nothing
    // fits the mask.
    EXPECT_EQ(listFiles(dir, "*.bmp", &foreign), QList<QByteArray>{});
    EXPECT_EQ(foreign, QList<QByteArray>{});
}

TEST(FilesThatAreNotFiles, AFifoOrADirectoryIsNoFileToRead) {
    QTemporaryDir tmp;
    makeFifo(tmp.path() + "/Control.ini");
    ASSERT_TRUE(QDir(tmp.path()).mkdir("Kivo_Vovo.lng"));
    const QByteArray dir = QFile::encodeName(tmp.path());
    for (const char *name : {"Control.ini", "Kivo_Vovo.lng"}) {
        SCOPED_TRACE(name);
        const QByteArray path = dir + "\\" + name;
        EXPECT_FALSE(fileExists(path));
        // What is not a regular file counts as absent here, while readFile below throws for the
        // same names.
        EXPECT_EQ(readFileIfExists(path), std::nullopt);
        EXPECT_FALSE(InputFile::open(path).has_value());
        // A profile file of that name reads as an empty one.
        EXPECT_EQ(ProfileFile(path).readString("Screensaver.KIVO", "OKVoor", "default"), QByteArray("default"));
    }
    // The request is in small letters and the message names the file as it is spelt on disk,
    // followed by the reason for that kind of entry.
    EXPECT_EQ(thrownMessage([&] { readFile(dir + "\\control.ini"); }),
              "Cannot open file \"" + tmp.path() + "/Control.ini\". Not a regular file");
    EXPECT_EQ(thrownMessage([&] { readFile(dir + "\\KIVO_VOVO.LNG"); }),
              "Cannot open file \"" + tmp.path() + "/Kivo_Vovo.lng\". Is a directory");
}

TEST(FilesThatAreNotFiles, ALinkToARegularFileIsRead) {
    QTemporaryDir tmp;
    touch(tmp.path() + "/real.bmp", "BMreal");
    ASSERT_TRUE(QFile::link(tmp.path() + "/real.bmp", tmp.path() + "/link.bmp"));
    makeFifo(tmp.path() + "/pipe");
    // A link is judged by what it leads to: this one ends at a FIFO and is refused, although its
    // name looks like a bitmap's.
    ASSERT_TRUE(QFile::link(tmp.path() + "/pipe", tmp.path() + "/pipe.bmp"));
    const QByteArray dir = QFile::encodeName(tmp.path());
    EXPECT_EQ(readFileIfExists(dir + "\\LINK.BMP"), std::optional<QByteArray>("BMreal"));
    EXPECT_EQ(readFileIfExists(dir + "\\pipe.bmp"), std::nullopt);
}

TEST(SystemReasons, MessagesNameTheNativePathAndTheSystemsReason) {
    QTemporaryDir tmp;
    QDir(tmp.path()).mkpath("KIVO/Trains");
    const QByteArray root = QFile::encodeName(tmp.path());
    // Mixed separators in the request, one kind in the message.
    EXPECT_EQ(thrownMessage([&] { readFile(root + "/Kivo\\trains\\gone.bmp"); }),
              "Cannot open file \"" + tmp.path() + "/KIVO/Trains/gone.bmp\". No such file or directory");
    // KIVO exists and takes its spelling from disk; Person does not exist and stays as it was
    // asked for.
    EXPECT_EQ(thrownMessage([&] { listFiles(root + "\\Kivo\\Person", "*.trn"); }),
              "Invalid path: " + tmp.path() + "/KIVO/Person. No such file or directory");
    EXPECT_EQ(systemReason(EACCES), "Permission denied");
    EXPECT_EQ(systemReason(ENOSPC), "No space left on device");
    EXPECT_EQ(systemReason(EISDIR), "Is a directory");
    if (::geteuid() != 0) { // the superuser reads every file
        touch(tmp.path() + "/KIVO/Trains/locked.bmp", "BM");
        ASSERT_EQ(::chmod(QFile::encodeName(tmp.path() + "/KIVO/Trains/locked.bmp").constData(), 0), 0);
        // nullopt is kept for files that are absent or not regular. One that exists but may not be
        // read throws, so that the caller does not take it for missing.
        EXPECT_EQ(thrownMessage([&] { readFileIfExists(root + "\\kivo\\trains\\LOCKED.BMP"); }),
                  "Cannot open file \"" + tmp.path() + "/KIVO/Trains/locked.bmp\". Permission denied");
    }
}

TEST(InputFiles, ReadInStepsAndToTheEnd) {
    QTemporaryDir tmp;
    QByteArray content;
    // The pattern repeats every 23 bytes, which divides neither 54 nor 1000, so a read that
    // restarts or skips at those steps would not match.
    for (int i = 0; i < 100000; ++i)
        content.append(char('a' + i % 23));
    touch(tmp.path() + "/big.bmp", content);
    std::optional<InputFile> f = InputFile::open(QFile::encodeName(tmp.path()) + "\\BIG.bmp");
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->size(), content.size());
    QByteArray head;
    f->readInto(head, 54);
    EXPECT_EQ(head, content.left(54));
    // The number is the total length wanted in the buffer, not the amount to add: with 54 bytes
    // already there, this call brings it to 1000 by adding 946.
    f->readInto(head, 1000);
    EXPECT_EQ(head, content.left(1000));
    f->readInto(head, 200000); // beyond the end: the whole file
    EXPECT_EQ(head, content);
    // The steps before have used up the file, so nothing remains; readAll goes on from the current
    // position and does not start again.
    EXPECT_EQ(f->readAll(), QByteArray());
}

// Opened in an open directory by name, a file answers as opened by its
// path: read when it is a regular file there, looked for by its path (without
// regard to case) when the name is not found there, nothing for what is not
// a regular file.
TEST(InputFiles, OpenedInTheirDirectoryAnswerAsByTheirPath) {
    QTemporaryDir tmp;
    ASSERT_TRUE(QDir(tmp.path()).mkpath("Trains/inner"));
    touch(tmp.path() + "/Trains/coach.wgn", "NAAM=Coach");
    touch(tmp.path() + "/Trains/Other.WGN", "NAAM=Other");
    makeFifo(tmp.path() + "/Trains/pipe.wgn");
    const QByteArray dirNative = QFile::encodeName(tmp.path() + "/Trains");
    const QByteArray dirWindows = QFile::encodeName(tmp.path()) + "\\TRAINS";
    // O_PATH gives a descriptor that serves for looking up names below the directory but not for
    // listing it, and the files must be reachable with no more than that.
    const int dirFd = ::open(dirNative.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dirFd, 0);
    struct Case {
        const char *name;
        std::optional<QByteArray> content;
        // Null where no file is expected; the loop goes on to the next case before it would use
        // it.
        const char *nativePath; // what messages name, below the directory
    };
    const Case cases[] = {
        {"coach.wgn", QByteArray("NAAM=Coach"), "/Trains/coach.wgn"},
        {"other.wgn", QByteArray("NAAM=Other"), "/Trains/Other.WGN"}, // found by the path
        {"gone.wgn", std::nullopt, nullptr},
        {"pipe.wgn", std::nullopt, nullptr},
        {"inner", std::nullopt, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // "coach.wgn" is found in the directory as spelt. "other.wgn" is not, since the file is
        // "Other.WGN", so the last argument, the path in Windows form, finds it without regard to
        // case.
        std::optional<InputFile> f = InputFile::openIn(dirFd, dirNative, c.name, dirWindows + "\\" + c.name);
        ASSERT_EQ(f.has_value(), c.content.has_value());
        if (!f)
            continue;
        EXPECT_EQ(f->readAll(), *c.content);
        // The path names the file actually opened, so for "other.wgn" it ends in "Other.WGN" and
        // not in the name that was asked for.
        EXPECT_EQ(f->path(), QFile::encodeName(tmp.path() + c.nativePath));
    }
    ::close(dirFd);
}

// A file made under a name typed in Windows-1252 (a train's name) gets that
// name's own spelling on disk, and is listed and read back by it.
TEST(ForeignPaths, ANewFileNamedInWindows1252IsSpeltInUtf8OnDisk) {
    QTemporaryDir tmp;
    const QString folder = tmp.path() + QString::fromUtf8("/Χρήστης");
    ASSERT_TRUE(QDir().mkpath(folder + "/Special"));
    const QByteArray dir = QFile::encodeName(folder) + "\\special";
    // The literal is split after \xDC because a hex escape takes in every hex digit that follows,
    // and the b and e of "ber" would become part of it.
    writeFile(dir + "\\Zug \xDC"
                    "ber.trn",
              "OKVoor=1\r\n");
    EXPECT_TRUE(QFile::exists(folder + QString::fromUtf8("/Special/Zug Über.trn")));
    EXPECT_EQ(listFiles(dir, "*.trn"), QList<QByteArray>{"Zug \xDC"
                                                         "ber.trn"});
    // Reading by the small ü and a capital extension shows that the new file is found by the same
    // rules as one that was there before.
    EXPECT_EQ(readFile(dir + "\\zug \xFC"
                             "ber.TRN"),
              QByteArray("OKVoor=1\r\n"));
    // Deleting takes the Windows-1252 name as well and has to reach the file under its UTF-8
    // spelling.
    EXPECT_TRUE(deleteFile(dir + "\\Zug \xDC"
                                 "ber.trn"));
    EXPECT_FALSE(QFile::exists(folder + QString::fromUtf8("/Special/Zug Über.trn")));
}
