/*
 * Exercises the byte and text conversion and the file helpers on real files in temporary
 * directories. A test creates its files through Qt under native names, then asks for them through
 * Windows-style byte paths with backslashes and other letter case, so a pass shows that lookup
 * bridges both. Failures are expected as PlatformError. The last test also lowers a limit of the
 * whole process and has to put it back before it asserts anything.
 */
#include "platform/Files.h"
#include "platform/Ansi.h"
#include "platform/PlatformError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kivo;

namespace {

// The ASSERT leaves only this helper, so the calling test goes on after a failed open. The file is
// closed when f goes out of scope, so the content is on disk before the caller looks for it.
void touch(const QString &path, const QByteArray &content = "x") {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

QByteArray win(const QString &native) { return toAnsi(native); }

} // namespace

TEST(Ansi, EveryByteSurvivesTheRoundTrip) {
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    // Windows-1252 leaves five byte values undefined, 0x81 among them; they too must come back
    // unchanged.
    EXPECT_EQ(toAnsi(fromAnsi(all)), all);
    EXPECT_EQ(fromAnsi("\xC4\x80\x9F"), QString::fromUtf8("Ä€Ÿ"));
    // The arrow has no Windows-1252 form and becomes a question mark, so this direction can lose
    // text.
    EXPECT_EQ(toAnsi(QString::fromUtf8("Ü→")), QByteArray("\xDC?"));
}

TEST(Paths, ComponentsMatchWithoutRegardToCaseAndBothSeparators) {
    QTemporaryDir tmp;
    QDir(tmp.path()).mkpath("KIVO/Trains");
    touch(tmp.path() + "/KIVO/Trains/COACH2.BMP");
    const QByteArray root = win(tmp.path());
    EXPECT_EQ(nativePath(root + "\\Kivo\\trains\\coach2.bmp"), tmp.path() + "/KIVO/Trains/COACH2.BMP");
    EXPECT_EQ(nativePath(root + "/kivo\\TRAINS/Coach2.bmp"), tmp.path() + "/KIVO/Trains/COACH2.BMP");
    EXPECT_TRUE(fileExists(root + "\\KIVO\\\\Trains\\coach2.bmp"));
    EXPECT_TRUE(directoryExists(root + "\\kivo\\"));
    EXPECT_FALSE(fileExists(root + "\\kivo"));
    EXPECT_FALSE(directoryExists(root + "\\kivo\\trains\\coach2.bmp"));
    // A new name keeps its spelling; the existing directories keep theirs.
    EXPECT_EQ(nativePath(root + "\\kivo\\trains\\New Train.trn"), tmp.path() + "/KIVO/Trains/New Train.trn");
}

TEST(Paths, FileCreatedRightAfterALookupIsFound) {
    QTemporaryDir tmp;
    const QByteArray root = win(tmp.path());
    // The lookup comes before any file exists: an answer kept from this empty directory would make
    // the loop below fail.
    EXPECT_FALSE(fileExists(root + "\\a.bmp"));
    for (int i = 0; i < 20; ++i) {
        const QString name = QStringLiteral("F%1.BMP").arg(i);
        touch(tmp.path() + "/" + name);
        EXPECT_TRUE(fileExists(root + "\\" + name.toLower().toLatin1())) << i;
    }
    QFile::remove(tmp.path() + "/F3.BMP");
    EXPECT_FALSE(fileExists(root + "\\f3.bmp"));
}

TEST(Files, ListingByMaskIsSortedWithoutRegardToCase) {
    QTemporaryDir tmp;
    for (const char *n : {"b.trn", "A.TRN", "c.txt", "a2.Trn"})
        touch(tmp.path() + "/" + n);
    // The directory's name fits the mask, yet it is missing from the expected list, because only
    // files are listed.
    QDir(tmp.path()).mkdir("dir.trn");
    const QList<QByteArray> expected{"A.TRN", "a2.Trn", "b.trn"};
    EXPECT_EQ(listFiles(win(tmp.path()), "*.trn"), expected);
    EXPECT_THROW(listFiles(win(tmp.path()) + "\\missing", "*.trn"), PlatformError);
}

TEST(Files, MaskMatching) {
    struct Case {
        const char *name, *mask;
        bool match;
    };
    // A star may stand for nothing (".wgn") and a question mark needs exactly one character ("a"
    // fails "a?"). The mask must cover the whole name: in "a.wgn.WGN" the star has to reach past
    // the first ".wgn". "*.*" also accepts a name without a dot.
    const Case cases[] = {
        {"coach.wgn", "*.wgn", true}, {"COACH.WGN", "*.wgn", true}, {"coach.wgnx", "*.wgn", false},
        {".wgn", "*.wgn", true},      {"a.b.wgn", "*.wgn", true},   {"ab", "a?", true},
        {"a", "a?", false},           {"anything", "*.*", true},    {"x.y", "*.*", true},
        {"wgn", "*.wgn", false},      {"a.wgn", "*?.wgn", true},    {".wgn", "*?.wgn", false},
        {"a.wgn.WGN", "*.wgn", true}, {"abc", "a*c", true},         {"abcb", "a*c", false},
        {"abxc", "a*b?c", true},      {"abc", "a*b?c", false},      {"a.b.c", "*.*.c", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(matchesMask(c.name, c.mask), c.match) << c.name << " " << c.mask;
}

TEST(Files, ReadAndWriteWholeFiles) {
    QTemporaryDir tmp;
    const QByteArray p = win(tmp.path()) + "\\t.trn";
    writeFile(p, "OKVoor=1\r\n");
    EXPECT_EQ(readFile(p), QByteArray("OKVoor=1\r\n"));
    EXPECT_THROW(readFile(win(tmp.path()) + "\\none"), PlatformError);
    EXPECT_THROW(writeFile(win(tmp.path()) + "\\no\\dir\\x", "a"), PlatformError);
    EXPECT_TRUE(deleteFile(p));
    EXPECT_FALSE(fileExists(p));
}

#include <csignal>
#include <sys/resource.h>

// A write that cannot be completed (here the file-size limit, as a full disk
// would) keeps the old file whole and leaves no temporary file.
TEST(Files, AShortWriteKeepsTheOldFile) {
    QTemporaryDir tmp;
    const QByteArray p = win(tmp.path()) + "\\t.trn";
    writeFile(p, "OKVoor=1\r\n");
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ ends the process; ignored, it lets the write fail with an error that
    // writeFile can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = old;
    // The limit of 64 bytes lies above the 10 bytes of the old file and below the 1000 of the new
    // one. Only the soft limit is lowered, so it can be raised again without privileges.
    limited.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    bool threw = false;
    try {
        writeFile(p, QByteArray(1000, 'x'));
    } catch (const PlatformError &) {
        threw = true;
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    // The handler returns after the limit is lifted; the other order would leave a moment in which
    // a large write kills the test.
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(threw);
    EXPECT_EQ(readFile(p), QByteArray("OKVoor=1\r\n"));
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList{"t.trn"});
}
