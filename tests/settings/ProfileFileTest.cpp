/*
 * Pins down how INI files are read and changed, comparing raw bytes so that spacing, line ends and
 * characters outside ASCII count exactly. Reading goes through ProfileFile, built from bytes or
 * from a path, whose readString() gives a cleaned value or the default. Writing goes through
 * applyProfileWrite(), which turns old bytes into new ones, and writePrivateProfileString(), which
 * changes a file on disk. Tables of cases hold many of the rules, and what names the rule that
 * broke. In the disk tests win() gives the path for the code under test and native() the one for
 * looking at the result.
 */
#include "platform/ProfileFile.h"
#include "SettingsFiles.h"
#include "platform/Files.h"
#include "platform/PlatformError.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <random>
#include <sys/stat.h>

using namespace kivo;
using kivo::test::bytesOf;
using kivo::test::putBytes;
using kivo::test::TempDir;
using kivo::test::utf16File;

namespace {

// One call of readString() and its result. Rows that leave out bufferSize get 2048, and since the
// size counts a closing NUL, at most 2047 bytes come back.
struct ReadCase {
    const char *what;
    QByteArray content;
    QByteArray section;
    QByteArray key;
    // Used when the section, the key or its "=" is missing, and itself cleaned: 'dflt' loses its
    // quotes and trailing spaces go, but a trailing tab stays.
    QByteArray def;
    QByteArray expected;
    int bufferSize = 2048;
};

// Takes the length explicitly, because a plain literal would end at its first NUL. In the row that
// uses it, [s] CR LF k= is 7 bytes, ab NUL cd is 5 and CR LF is 2, which makes 14.
QByteArray bytes(const char *s, size_t n) { return QByteArray(s, qsizetype(n)); }

const std::vector<ReadCase> &readCases() {
    // Blanks around a value go before its quotes are looked at, so q="  spaced  " keeps the blanks
    // inside. With a buffer of 5, abcdefgh gives abcd. 0x1A counts as a blank. C4 and E4 are one
    // letter in two cases in Windows-1252, yet they do not match, because case is ignored only for
    // ASCII. Duplicates are not merged: the first key or section of a name decides, even when that
    // leads to the default.
    static const std::vector<ReadCase> cases{
        {"names ignore ASCII case", "[SecTion]\r\nKeY=v\r\n", "section", "kEy", "D", "v"},
        {"letters above 127 match only exactly", "[\xC4]\r\nk=v\r\n", "\xE4", "k", "D", "D"},
        {"letters above 127 match exactly", "[\xC4]\r\n\xE9=v\r\n", "\xC4", "\xE9", "D", "v"},
        {"blanks around names and = are ignored", "  [  Sec One  ]  \r\n\t my key \x0B= val\r\n", "Sec One", "my key",
         "D", "val"},
        {"inner blanks of a section must match", "[ Sec One ]\r\nk=v\r\n", "Sec  One", "k", "D", "D"},
        {"blanks around the call's names are ignored", "[Sec One]\r\nmy key=v\r\n", " Sec One\t", "\x1Amy key ", "D",
         "v"},
        {"value keeps inner blanks", "[s]\r\nd=  in  ner \t\r\n", "s", "d", "D", "in  ner"},
        {"blank value is empty, not the default", "[s]\r\ne=   \r\n", "s", "e", "D", ""},
        {"empty value is empty", "[s]\r\ne=\r\n", "s", "e", "D", ""},
        {"quotes keep the inside", "[s]\r\nq=\"  spaced  \"\r\n", "s", "q", "D", "  spaced  "},
        {"empty quotes", "[s]\r\nq=\"\"\r\n", "s", "q", "D", ""},
        {"only the outer pair goes", "[s]\r\nq=\"a\" b \"c\"\r\n", "s", "q", "D", "a\" b \"c"},
        {"single quotes", "[s]\r\nq='x y'\r\n", "s", "q", "D", "x y"},
        {"unbalanced quote stays", "[s]\r\nq=\"unbalanced\r\n", "s", "q", "D", "\"unbalanced"},
        {"mixed quotes stay", "[s]\r\nq=\"x'\r\n", "s", "q", "D", "\"x'"},
        {"a lone quote stays", "[s]\r\nq=\"\r\n", "s", "q", "D", "\""},
        {"default is unquoted", "", "s", "k", "'dflt'", "dflt"},
        {"first = splits", "[s]\r\na=b=c\r\n", "s", "a", "D", "b=c"},
        {"line without = gives the default", "[s]\r\nnovalue\r\n", "s", "novalue", "D", "D"},
        {"missing section", "[t]\r\nk=v\r\n", "s", "k", "D", "D"},
        {"missing key", "[s]\r\nk=v\r\n", "s", "x", "D", "D"},
        {"first of duplicate keys wins", "[s]\r\nk=1\r\nK=2\r\n", "s", "k", "D", "1"},
        {"first of duplicate keys wins even without =", "[s]\r\nk\r\nk=2\r\n", "s", "k", "D", "D"},
        {"only the first section of a name is searched", "[s]\r\na=1\r\n[t]\r\n[S]\r\na=2\r\nb=3\r\n", "s", "b", "D",
         "D"},
        {"first section's key", "[s]\r\na=1\r\n[t]\r\n[S]\r\na=2\r\nb=3\r\n", "s", "a", "D", "1"},
        {"text after the header is ignored", "[s] trailing\r\nk=v\r\n", "s", "k", "D", "v"},
        {"header runs to the last ]", "[s]x]y\r\nk=v\r\n", "s]x", "k", "D", "v"},
        {"[ without ] is a key line", "[s]\r\n[nob=1\r\n", "s", "[nob", "D", "1"},
        {"; lines are still found by their key", "[s]\r\n;c1=x\r\n", "s", ";c1", "D", "x"},
        {"# is no comment", "[s]\r\n#k=v\r\n", "s", "#k", "D", "v"},
        {"no comments after a value", "[s]\r\nk=v ; note\r\n", "s", "k", "D", "v ; note"},
        {"LF line ends", "[s]\nk=v\nl=w\n", "s", "l", "D", "w"},
        {"CR line ends", "[s]\rk=v\rl=w\r", "s", "l", "D", "w"},
        {"mixed line ends", "[s]\r\nk=v\rl=w\nm=x\n\r", "s", "m", "D", "x"},
        {"last line without line end", "[s]\r\nk=v", "s", "k", "D", "v"},
        {"NUL ends the value", bytes("[s]\r\nk=ab\0cd\r\n", 14), "s", "k", "D", "ab"},
        {"trailing 0x1A is ignored", "[s]\r\nk=v\x1A", "s", "k", "D", "v"},
        {"value cut to the buffer less one", "[s]\r\nk=abcdefgh\r\n", "s", "k", "D", "abcd", 5},
        {"buffer of one gives empty", "[s]\r\nk=abc\r\n", "s", "k", "D", "", 1},
        {"default's trailing spaces go", "", "s", "k", "dflt  ", "dflt"},
        {"default's trailing tab stays", "", "s", "k", "dflt\t", "dflt\t"},
        {"high bytes pass through", "[s]\r\nk=\x80\xE9\xFF\r\n", "s", "k", "D", "\x80\xE9\xFF"},
        {"keys before any header belong to no section", "k=v\r\n[s]\r\n", "s", "k", "D", "D"},
        {"empty file", "", "s", "k", "D", "D"},
        {"a UTF-8 byte-order mark before the first section is skipped", "\xEF\xBB\xBF[Bom]\r\nk=v\r\n", "bom", "k", "D",
         "v"},
        {"blanks after the byte-order mark are skipped too", "\xEF\xBB\xBF \t[Bom]\nk=w\n", "Bom", "k", "D", "w"},
        {"a byte-order mark elsewhere is text", "[s]\r\n\xEF\xBB\xBF[t]\r\nk=v\r\n", "s", "\xEF\xBB\xBF[t]", "D", "D"},
        {"a header after a lone CR", "[a]\rk=1\r[b]\rk=2\r", "b", "k", "D", "2"},
        {"a [ inside a line starts no section", "[a]\nx=[b]\nk=1\n", "a", "k", "D", "1"},
    };
    return cases;
}

} // namespace

TEST(ProfileRead, BehavesAsTheProfileFunctions) {
    for (const ReadCase &c : readCases()) {
        const ProfileFile file = ProfileFile::fromBytes(c.content);
        EXPECT_EQ(file.readString(c.section, c.key, c.def, c.bufferSize), c.expected) << c.what;
    }
}

// A section large enough to be looked up through a table of its keys reads
// exactly as a small one: the first key of a name wins (also when it has no
// "="), case does not count, and keys of other sections are not seen.
TEST(ProfileRead, LargeSectionReadsAsASmallOne) {
    QByteArray content = "[Before]\r\nKey17=before\r\n[Big]\r\n";
    // Key i holds i * 7, so a value read under the wrong key shows at once. Lines end in LF when i
    // is divisible by 3 and in CR LF otherwise, to mix both ends in one section.
    for (int i = 0; i < 6000; ++i)
        content += "Key" + QByteArray::number(i) + " = v" + QByteArray::number(i * 7) + (i % 3 ? "\r\n" : "\n");
    // KEY5 comes after Key5 and must lose to it. The first NoValue has no "=" and must still hide
    // the second, so that name gives the default.
    content += "KEY5=later duplicate\r\nNoValue\r\nnovalue=later\r\n\"Quoted\"='q v'\r\n";
    content += "[After]\r\nKey6000=after\r\n[big]\r\nOnlyLater=x\r\n";
    ASSERT_GT(content.size(), 64 * 1024);
    const ProfileFile file = ProfileFile::fromBytes(content);
    for (int i = 0; i < 6000; i += 97)
        EXPECT_EQ(file.readString("BIG", "key" + QByteArray::number(i), "D"), "v" + QByteArray::number(i * 7)) << i;
    EXPECT_EQ(file.readString("Big", "Key5", "D"), "v35");
    EXPECT_EQ(file.readString("Big", "novalue", "D"), "D");
    // Quotes around a key belong to its name; only a value loses them.
    EXPECT_EQ(file.readString("Big", "\"quoted\"", "D"), "q v");
    EXPECT_EQ(file.readString("Big", "Key6000", "D"), "D");
    // The second header [big] equals [Big] without regard to case, and only the first section of a
    // name is searched.
    EXPECT_EQ(file.readString("Big", "OnlyLater", "D"), "D");
    EXPECT_EQ(file.readString("After", "Key6000", "D"), "after");
    EXPECT_EQ(file.readString("Before", "Key17", "D"), "before");
    const ProfileFile copy = file; // a copy shares the table and reads the same
    EXPECT_EQ(copy.readString("big", "KEY5998", "D"), "v41986");
}

TEST(ProfileRead, LongValueIsCutTo2047) {
    const QByteArray longValue(3000, 'x');
    const ProfileFile file = ProfileFile::fromBytes("[s]\r\nk=" + longValue + "\r\n");
    // The default buffer of 2048 leaves 2047 of the 3000 bytes; with room for 4000 the value comes
    // back whole.
    EXPECT_EQ(file.readString("s", "k", ""), longValue.left(2047));
    EXPECT_EQ(file.readString("s", "k", "", 4000), longValue);
}

TEST(ProfileRead, FileIsReadOnceAtConstruction) {
    TempDir tmp;
    putBytes(tmp.native("A.ini"), "[s]\r\nk=first\r\n");
    const ProfileFile file(tmp.win("a.ini")); // found without regard to case
    // The file changes behind the object's back. The object must go on giving its first value, and
    // only a new object may see the second.
    putBytes(tmp.native("A.ini"), "[s]\r\nk=second\r\n");
    EXPECT_EQ(file.readString("s", "k", "D"), "first");
    EXPECT_EQ(ProfileFile(tmp.win("a.ini")).readString("s", "k", "D"), "second");
}

TEST(ProfileRead, MissingOrUnreadableFileReadsAsEmpty) {
    TempDir tmp;
    QDir(tmp.dir.path()).mkdir("adir");
    // A missing file, a directory in place of a file and a missing folder all read like an empty
    // file, without an exception.
    for (const QByteArray &path : {tmp.win("missing.ini"), tmp.win("adir"), tmp.win("no\\such\\dir.ini")})
        EXPECT_EQ(ProfileFile(path).readString("s", "k", "D"), "D") << path.constData();
}

TEST(ProfileRead, BinaryJunkNeverCrashes) {
    std::mt19937 rng(12345);
    // Holds the characters that matter to the parser, a NUL among them, so sizeof - 1 is used
    // below; strlen would stop at the NUL.
    const char alphabet[] = "[]= \t\r\n\"';\x1A\x00\xFFkKsS";
    for (int round = 0; round < 300; ++round) {
        QByteArray junk;
        const int n = int(rng() % 600);
        // Three draws in four come from the alphabet, so that headers and key lines form by
        // chance, and the rest can be any byte.
        for (int i = 0; i < n; ++i)
            junk.append(rng() % 4 ? alphabet[rng() % (sizeof alphabet - 1)] : char(rng() % 256));
        const ProfileFile file = ProfileFile::fromBytes(junk);
        for (const char *section : {"s", "S", "", "k"})
            for (const char *key : {"k", "K", "s", ""})
                EXPECT_LE(file.readString(section, key, "D", 8).size(), 7);
    }
}

namespace {

// The content before and after one write. An empty optional in value asks for the key's line to be
// removed.
struct WriteCase {
    const char *what;
    QByteArray before;
    QByteArray section;
    QByteArray key;
    std::optional<QByteArray> value;
    QByteArray after;
};

const std::vector<WriteCase> &writeCases() {
    // A new line ends in CR LF even in an LF file, while a changed line keeps its own end. A value
    // loses its leading blanks, but trailing ones stay. A new key goes after the section's last
    // line that is not blank. In [s] CR k LF LF, cutting out just "k LF" would leave CR LF after
    // the header, which reads as one line end and swallows the blank line, so the expected text
    // has one LF more.
    static const std::vector<WriteCase> cases{
        {"new file", "", "App", "key", "string", "[App]\r\nkey=string\r\n"},
        {"new section at the end, no blank line", "[Other]\r\na=1\r\n", "App", "key", "string",
         "[Other]\r\na=1\r\n[App]\r\nkey=string\r\n"},
        {"new section after a last line without line end", "[Other]\r\na=1", "App", "key", "string",
         "[Other]\r\na=1\r\n[App]\r\nkey=string\r\n"},
        {"new key after the last key line, before blank lines", "[App]\r\na=1\r\n\r\n[B]\r\nx=2\r\n", "app", "b", "2",
         "[App]\r\na=1\r\nb=2\r\n\r\n[B]\r\nx=2\r\n"},
        {"new key into an empty section", "[App]\r\n[B]\r\n", "App", "b", "2", "[App]\r\nb=2\r\n[B]\r\n"},
        {"new key after a comment line", "[App]\r\na=1\r\n; note\r\n\r\n", "App", "b", "2",
         "[App]\r\na=1\r\n; note\r\nb=2\r\n\r\n"},
        {"new key at the end of a file without line end", "[App]\r\na=1", "App", "b", "2", "[App]\r\na=1\r\nb=2\r\n"},
        {"new key in an LF file ends in CR LF", "[App]\na=1\n", "App", "b", "2", "[App]\na=1\nb=2\r\n"},
        {"replace keeps the file's spelling", "[app]\r\nKEY=old\r\n", "App", "key", "new", "[app]\r\nKEY=new\r\n"},
        {"replace drops the line's spacing only", "[s]\n  k  =  old  \n[t]\n", "s", "k", "new", "[s]\nk=new\n[t]\n"},
        {"replace gives a key without = its value", "[s]\r\nk\r\n", "s", "k", "v", "[s]\r\nk=v\r\n"},
        {"only the first duplicate key changes", "[s]\r\nk=1\r\nk=2\r\n", "s", "k", "9", "[s]\r\nk=9\r\nk=2\r\n"},
        {"key of a later duplicate section goes to the first", "[s]\r\na=1\r\n[t]\r\n[s]\r\nb=2\r\n", "s", "b", "3",
         "[s]\r\na=1\r\nb=3\r\n[t]\r\n[s]\r\nb=2\r\n"},
        {"value loses leading blanks", "", "s", "k", " \t lead", "[s]\r\nk=lead\r\n"},
        {"nothing is escaped", "", "s", "k", "a=b ; \"c\"  ", "[s]\r\nk=a=b ; \"c\"  \r\n"},
        {"call's names lose their blanks", "", " s ", "\tk ", "v", "[s]\r\nk=v\r\n"},
        {"remove only the first line", "[s]\r\nk=1\r\nk=2\r\n", "s", "K", std::nullopt, "[s]\r\nk=2\r\n"},
        {"removing the last key keeps the header", "[s]\r\nk=1\r\n[t]\r\n", "s", "k", std::nullopt, "[s]\r\n[t]\r\n"},
        {"remove a last line without line end", "[s]\r\nk=1", "s", "k", std::nullopt, "[s]\r\n"},
        {"removing a missing key changes nothing", "[s]\r\nk=1\r\n", "s", "x", std::nullopt, "[s]\r\nk=1\r\n"},
        {"removing from a missing section changes nothing", "[s]\r\nk=1\r\n", "t", "k", std::nullopt, "[s]\r\nk=1\r\n"},
        {"same value changes no byte", "[s]\r\n  k =  v \n", "s", "k", "v", "[s]\r\n  k =  v \n"},
        {"other lines stay byte for byte", "; head\r\n[a]\r\n x = 1 \n\n[s]\r\nk=old\r\n[b]\ny=2", "S", "k", "new",
         "; head\r\n[a]\r\n x = 1 \n\n[s]\r\nk=new\r\n[b]\ny=2"},
        {"key of the same name in another section is left alone", "[a]\r\nk=1\r\n[s]\r\nk=2\r\n", "s", "k", "3",
         "[a]\r\nk=1\r\n[s]\r\nk=3\r\n"},
        // A lone CR before the key and an LF-ended line after it: the key's
        // line goes, the blank line after it stays a line of its own.
        {"removal after a lone CR keeps the blank line", "[s]\rk\n\n", "s", "k", std::nullopt, "[s]\r\n\n"},
        {"removal of a CR LF line after a lone CR", "[s]\rk=1\r\n\r\n", "s", "k", std::nullopt, "[s]\r\r\n"},
        {"removal after a lone CR before a key line", "[s]\rk=1\nnext=2\n", "s", "k", std::nullopt, "[s]\rnext=2\n"},
        {"removal after a lone CR at the end", "[s]\rk=1\n", "s", "k", std::nullopt, "[s]\r"},
        {"removal between CR-only lines", "[s]\rk=1\rm=2\r", "s", "k", std::nullopt, "[s]\rm=2\r"},
        {"removal after CR LF before a blank LF line", "[s]\r\nk=1\n\n", "s", "k", std::nullopt, "[s]\r\n\n"},
        {"the byte-order mark stays when a key changes", "\xEF\xBB\xBF[Bom]\r\nk=1\r\n", "Bom", "k", "2",
         "\xEF\xBB\xBF[Bom]\r\nk=2\r\n"},
        {"a section after the byte-order mark is found, not added again", "\xEF\xBB\xBF[Bom]\r\nk=1\r\n", "bom", "new",
         "3", "\xEF\xBB\xBF[Bom]\r\nk=1\r\nnew=3\r\n"},
        {"a file of just the byte-order mark gets its first section", "\xEF\xBB\xBF", "App", "key", "string",
         "\xEF\xBB\xBF[App]\r\nkey=string\r\n"},
    };
    return cases;
}

} // namespace

TEST(ProfileWrite, ChangesExactlyTheKeysLine) {
    for (const WriteCase &c : writeCases())
        EXPECT_EQ(applyProfileWrite(c.before, c.section, c.key, c.value), c.after) << c.what;
}

TEST(ProfileWrite, JunkFilesReadBackTheWrittenValue) {
    std::mt19937 rng(777);
    const char alphabet[] = "[]= \t\r\n\"';\x1A\x00\xFFkKsS";
    for (int round = 0; round < 300; ++round) {
        QByteArray junk;
        const int n = int(rng() % 400);
        for (int i = 0; i < n; ++i)
            junk.append(rng() % 4 ? alphabet[rng() % (sizeof alphabet - 1)] : char(rng() % 256));
        // Reading and writing must agree on which section and key line is the first, even in junk,
        // or the value would land where readString() does not look.
        const QByteArray written = applyProfileWrite(junk, "s", "k", QByteArray("va lue"));
        EXPECT_EQ(ProfileFile::fromBytes(written).readString("s", "k", "D"), "va lue") << junk.toHex().constData();
        // A second write of the same value must change nothing.
        EXPECT_EQ(applyProfileWrite(written, "s", "k", QByteArray("va lue")), written);
    }
}

TEST(ProfileWriteFile, CreatesAndUpdatesTheFile) {
    TempDir tmp;
    const QByteArray path = tmp.win("Control.ini");
    writePrivateProfileString("App", "key", QByteArray("string"), path);
    EXPECT_EQ(bytesOf(tmp.native("Control.ini")), "[App]\r\nkey=string\r\n");
    // Another spelling of the name reaches the same file.
    writePrivateProfileString("App", "two", QByteArray("2"), tmp.win("CONTROL.INI"));
    EXPECT_EQ(bytesOf(tmp.native("Control.ini")), "[App]\r\nkey=string\r\ntwo=2\r\n");
    // On a case-sensitive file system a plain open would have made a second file under the other
    // spelling.
    EXPECT_FALSE(QFileInfo::exists(tmp.native("CONTROL.INI")));
    writePrivateProfileString("App", "key", std::nullopt, path);
    EXPECT_EQ(bytesOf(tmp.native("Control.ini")), "[App]\r\ntwo=2\r\n");
}

TEST(ProfileWriteFile, RemovingFromAMissingFileCreatesNothing) {
    TempDir tmp;
    // There is no line to remove, so an empty file left behind would be a change nobody asked for.
    writePrivateProfileString("App", "key", std::nullopt, tmp.win("Control.ini"));
    EXPECT_FALSE(QFileInfo::exists(tmp.native("Control.ini")));
}

TEST(ProfileWriteFile, KeepsPermissions) {
    TempDir tmp;
    putBytes(tmp.native("Control.ini"), "[s]\r\nk=1\r\n");
    // 0604 is a mode that a newly created file would hardly get: with the common umask 022 it
    // would be 0644. Since a changing write puts a new file in place of the old one, the mode has
    // to be carried over.
    ASSERT_EQ(::chmod(QFile::encodeName(tmp.native("Control.ini")).constData(), 0604), 0);
    writePrivateProfileString("s", "k", QByteArray("2"), tmp.win("Control.ini"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(tmp.native("Control.ini")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    EXPECT_EQ(bytesOf(tmp.native("Control.ini")), "[s]\r\nk=2\r\n");
}

TEST(ProfileWriteFile, UnchangedValueLeavesTheFileAlone) {
    TempDir tmp;
    putBytes(tmp.native("Control.ini"), "[s]\n k = 1 \n");
    const QByteArray native = QFile::encodeName(tmp.native("Control.ini"));
    struct stat before {
    }, after{};
    ASSERT_EQ(::stat(native.constData(), &before), 0);
    writePrivateProfileString("s", "k", QByteArray("1"), tmp.win("Control.ini"));
    // Removing a key that is not there counts as no change as well.
    writePrivateProfileString("s", "missing", std::nullopt, tmp.win("Control.ini"));
    ASSERT_EQ(::stat(native.constData(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino); // a rewrite would have renamed a new file over it
    EXPECT_EQ(bytesOf(tmp.native("Control.ini")), "[s]\n k = 1 \n");
}

TEST(ProfileWriteFile, FailuresThrowAndNameTheFile) {
    TempDir tmp;
    putBytes(tmp.native("plain"), "not a directory");
    QDir(tmp.dir.path()).mkdir("Control.ini");
    // A pipe can block whoever opens it to read until a writer comes, so the code has to look at
    // the kind of file first; otherwise this test would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(tmp.native("pipe.ini")).constData(), 0600), 0);
    // Each report names the file and gives the system's reason.
    const std::pair<QByteArray, QString> cases[] = {
        {tmp.win("missing\\Control.ini"), "No such file or directory"},
        {tmp.win("plain\\Control.ini"), "Not a directory"},
        {tmp.win("control.ini"), "Is a directory"},
        {tmp.win("PIPE.INI"), "Not a regular file"},
    };
    // The first two paths fail because of the folder, the last two because of what stands under
    // the name, which is found although its case differs.
    for (const auto &[path, reason] : cases) {
        try {
            writePrivateProfileString("s", "k", QByteArray("v"), path);
            ADD_FAILURE() << "no error for " << path.constData();
        } catch (const PlatformError &e) {
            // The native path is expected, not the Windows one that was passed in, with the reason
            // on a line of its own.
            EXPECT_EQ(e.message(), "Unable to write to " + nativePath(path) + "\n" + reason);
        }
    }
    // A failed write must leave things as they were: no folder is created, and the file, directory
    // and pipe keep their kind.
    EXPECT_FALSE(QFileInfo::exists(tmp.native("missing")));
    EXPECT_EQ(bytesOf(tmp.native("plain")), "not a directory");
    EXPECT_TRUE(QFileInfo(tmp.native("Control.ini")).isDir());
    struct stat pipe {};
    ASSERT_EQ(::stat(QFile::encodeName(tmp.native("pipe.ini")).constData(), &pipe), 0);
    EXPECT_TRUE(S_ISFIFO(pipe.st_mode));
}

TEST(ProfileWriteFile, WritesThroughASymbolicLink) {
    TempDir tmp;
    putBytes(tmp.native("target.ini"), "[s]\r\nk=1\r\n");
    ASSERT_TRUE(QFile::link(tmp.native("target.ini"), tmp.native("Control.ini")));
    // Renaming a new file over the link would replace the link itself and leave the old text in
    // target.ini, so the link has to be followed first.
    writePrivateProfileString("s", "k", QByteArray("2"), tmp.win("Control.ini"));
    EXPECT_TRUE(QFileInfo(tmp.native("Control.ini")).isSymLink());
    EXPECT_EQ(bytesOf(tmp.native("target.ini")), "[s]\r\nk=2\r\n");
}

namespace {

struct Utf16ReadCase {
    const char *what;
    // Text without the mark; utf16File() puts FF FE in front, so an empty string gives a file of
    // the mark alone.
    QString text;
    QByteArray section;
    QByteArray key;
    QByteArray expected;
};

} // namespace

// A file that starts with FF FE is UTF-16LE: its keys are found and its
// values read in Windows-1252, a character outside the code page as "?".
TEST(ProfileReadUtf16, ReadsTheTextOfAUnicodeFile) {
    // Some expected values are split in two literals, because a hex escape takes in all hex digits
    // that follow: "\x805" would be one number. U+0141 and U+017A have no place in Windows-1252
    // and read ?, while U+00F3 becomes F3, so the third row gives ?, F3, d, ?.
    const Utf16ReadCase cases[] = {
        {"names ignore case", u"[Screensaver.KIVO]\r\nLanguage=Deutsch\r\n"_qs, "screensaver.kivo", "LANGUAGE",
         "Deutsch"},
        {"characters of the code page", u"[s]\r\nk=Z\u00FCrich \u20AC5\r\n"_qs, "s", "k",
         "Z\xFCrich \x80"
         "5"},
        {"characters outside the code page read ?", u"[s]\r\nk=\u0141\u00F3d\u017A\r\n"_qs, "s", "k",
         "?\xF3"
         "d?"},
        {"a section name in the code page", u"[\u00C4]\r\nk=1\r\n"_qs, "\xC4", "k", "1"},
        {"blanks, quotes and LF line ends", u"[ s ]\n  k =  'v w'  \nl=2\n"_qs, "s", "k", "v w"},
        {"the first section of a name", u"[s]\r\na=1\r\n[t]\r\nb=2\r\n[S]\r\nb=3\r\n"_qs, "s", "b", "D"},
        {"a later section", u"[s]\r\na=1\r\n[t]\r\nb=2\r\n"_qs, "t", "b", "2"},
        {"NUL ends the value", QString(u"[s]\r\nk=a"_qs) + QChar(0) + u"b\r\n"_qs, "s", "k", "a"},
        {"a missing key gives the default", u"[s]\r\nk=1\r\n"_qs, "s", "x", "D"},
        {"the mark alone", QString(), "s", "k", "D"},
    };
    TempDir tmp;
    for (const Utf16ReadCase &c : cases) {
        const QByteArray bytes = utf16File(c.text);
        // Each row is read twice, once from memory and once through a file, as the mark must be
        // noticed on both ways.
        EXPECT_EQ(ProfileFile::fromFileBytes(bytes).readString(c.section, c.key, "D"), c.expected) << c.what;
        putBytes(tmp.native("Control.ini"), bytes);
        EXPECT_EQ(ProfileFile(tmp.win("Control.ini")).readString(c.section, c.key, "D"), c.expected) << c.what;
    }
    // Only that mark: big-endian text and a UTF-16 file without a mark are bytes.
    const QByteArray bigEndian = "\xFE\xFF\0[\0s\0]\0\r\0\n\0k\0=\0v";
    EXPECT_EQ(ProfileFile::fromFileBytes(bigEndian).readString("s", "k", "D"), "D");
    // FF FE counts as a mark only at the very start; inside a value the two bytes come through
    // unchanged.
    EXPECT_EQ(ProfileFile::fromFileBytes("[s]\r\nk=\xFF\xFE\r\n").readString("s", "k", "D"), "\xFF\xFE");
}

namespace {

struct Utf16WriteCase {
    const char *what;
    QString before;
    QByteArray section;
    QByteArray key;
    // Given in Windows-1252 whatever the file holds: "\x80" must arrive as U+20AC.
    std::optional<QByteArray> value;
    QString after;
};

} // namespace

// A write into a UTF-16LE file is made in UTF-16LE: the mark and every
// character outside the changed line stay, those outside the code page too.
TEST(ProfileWriteUtf16, WritesUtf16AndKeepsEveryOtherByte) {
    // The U+0141 in untouched lines is the point of several rows: a file taken through
    // Windows-1252 and back would hold ? there. As in byte files, new lines end in CR LF and
    // spacing goes only from the changed line.
    const Utf16WriteCase cases[] = {
        {"a value changes", u"[Other]\r\nName=\u0141\u00F3d\u017A\r\n[s]\r\nk=old\r\n"_qs, "s", "k", "new",
         u"[Other]\r\nName=\u0141\u00F3d\u017A\r\n[s]\r\nk=new\r\n"_qs},
        {"a key goes after the last key line", u"[s]\r\nk=1\r\n\r\n[Other]\r\nx=\u20AC\u0141\r\n"_qs, "s", "n",
         "Z\xFC"
         "rich",
         u"[s]\r\nk=1\r\nn=Z\u00FCrich\r\n\r\n[Other]\r\nx=\u20AC\u0141\r\n"_qs},
        {"a section is appended", u"[Other]\r\nx=\u0141"_qs, "New", "k", "\x80",
         u"[Other]\r\nx=\u0141\r\n[New]\r\nk=\u20AC\r\n"_qs},
        {"a key line goes", u"[s]\r\n  k = 1 \r\nm=\u0141\r\n"_qs, "s", "K", std::nullopt, u"[s]\r\nm=\u0141\r\n"_qs},
        {"the file's spelling stays, the spacing goes", u"[S]\n  KEY  =  old \n[T]\n"_qs, "s", "key", "v",
         u"[S]\nKEY=v\n[T]\n"_qs},
        {"an LF file", u"[s]\nk=1\n"_qs, "s", "n", "2", u"[s]\nk=1\nn=2\r\n"_qs},
        {"the mark alone", QString(), "App", "key", "string", u"[App]\r\nkey=string\r\n"_qs},
    };
    for (const Utf16WriteCase &c : cases) {
        TempDir tmp;
        putBytes(tmp.native("Control.ini"), utf16File(c.before));
        writePrivateProfileString(c.section, c.key, c.value, tmp.win("Control.ini"));
        EXPECT_EQ(bytesOf(tmp.native("Control.ini")), utf16File(c.after)) << c.what;
    }
}

TEST(ProfileWriteUtf16, AnUnchangedValueLeavesTheFileAlone) {
    TempDir tmp;
    // Holds spacing and a character outside the code page, both of which a needless rewrite could
    // spoil.
    const QByteArray bytes = utf16File(u"[s]\r\n k = v \r\nname=\u0141\r\n"_qs);
    putBytes(tmp.native("Control.ini"), bytes);
    struct stat before {
    }, after{};
    const QByteArray native = QFile::encodeName(tmp.native("Control.ini"));
    ASSERT_EQ(::stat(native.constData(), &before), 0);
    writePrivateProfileString("s", "k", QByteArray("v"), tmp.win("Control.ini"));
    writePrivateProfileString("s", "missing", std::nullopt, tmp.win("Control.ini"));
    ASSERT_EQ(::stat(native.constData(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(bytesOf(tmp.native("Control.ini")), bytes);
}
