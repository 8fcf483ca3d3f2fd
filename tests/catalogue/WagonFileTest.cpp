/*
 * Checks how the bytes of a .wgn file become a WagonInfo. The first tests feed byte arrays
 * straight to the steps that split text into lines, turn #9 marks into tabs and pick out keys and
 * description lines. The WagonFileRead tests then write real files into a temporary installation
 * and call ReadWagonFile and ReadWagonDetails, which get no list as an argument and work on the
 * one the fixture made program-wide. Results come back by three ways: the return value, the filled
 * info and the list's ErrorReport.
 */
#include "WagonDirFixture.h"

#include "catalogue/WagonFile.h"
#include "platform/PlatformError.h"

#include "tests/support/ByteLists.h"

#include <gtest/gtest.h>

using namespace kivo;
using kivo::test::L;
using kivo::test::WagonDirFixture;

// CR LF counts as one line end, a lone CR or LF as one each, and a line end at the very end opens
// no further line. Text before a NUL is kept even if its line is unfinished: "a\r\nb\0c" gives "a"
// and "b". The rows with a NUL pass their length, since a plain C string would stop there.
TEST(WagonLines, SplitAtEveryLineEndAndStopAtNul) {
    struct Case {
        QByteArray text;
        QList<QByteArray> lines;
    } cases[] = {
        {"", {}},
        {"a", L({"a"})},
        {"a\r\nb\r\n", L({"a", "b"})},
        {"a\rb\r", L({"a", "b"})},
        {"a\nb", L({"a", "b"})},
        {"a\n\r\nb\r\rc", L({"a", "", "b", "", "c"})},
        {"\r\n", L({""})},
        {"\n\r", L({"", ""})}, // LF then CR: two line ends
        {QByteArray("a\r\nb\0c\r\nd", 9), L({"a", "b"})},
        {QByteArray("\0abc", 4), {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(splitTextLines(c.text), c.lines) << c.text.toStdString();
}

// A mark at the end of the text is dropped unless it is the whole text: "Type#9" gives "Type", but
// "#9" alone gives a tab. In "a#9#9" the first mark becomes a tab and the second, now last, goes.
// Only one digit belongs to the mark, so "#99" is a tab and a 9.
TEST(WagonLines, TabMarks) {
    struct Case {
        const char *in;
        const char *out;
    } cases[] = {
        {"#9Type", "\tType"},
        {"Type#9x", "Type\tx"},
        {"Type#9", "Type"},
        {"#9", "\t"},
        {"#9#9", "\t"},
        {"a#9#9", "a\t"},
        {"##9", "#"},
        {"#99", "\t9"},
        {"Length#9 24 m", "Length\t 24 m"},
        {"no mark", "no mark"},
        {"#", "#"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(replaceTabMarks(c.in), QByteArray(c.out)) << c.in;
}

// A key counts only at the very start of a line, in any case. Trailing blanks of the value go,
// leading blanks and tabs stay, and a flag is set only if exactly "1" is left. A picture name
// needs text before a final .BMP and is cut to 12 bytes: ABCDEFGH.BMP just fits, while the 16
// bytes of VERYLONGNAME.BMP become VERYLONGNAME and set the too-long mark.
TEST(WagonLines, KeyTable) {
    struct Case {
        const char *line;
        QByteArray name, bitmap;
        bool loco, pass, goods, dont, tooLong;
    } cases[] = {
        {"naam=Tankwagen", "Tankwagen", "", false, false, false, false, false},
        {"NaAm=Mixed Case Kept", "Mixed Case Kept", "", false, false, false, false, false},
        {" NAAM=x", "", "", false, false, false, false, false},
        {"NAAM=", "", "", false, false, false, false, false},
        {"NAAM=  inner  blanks   ", "  inner  blanks", "", false, false, false, false, false},
        {"NAAM=a\t", "a\t", "", false, false, false, false, false},
        {"[NAAM=x]", "", "", false, false, false, false, false},
        {"BITMAP=abc.gif", "", "", false, false, false, false, false},
        {"BITMAP=abc.bmp", "", "abc.bmp", false, false, false, false, false},
        {"bitmap=a.BmP", "", "a.BmP", false, false, false, false, false},
        {"BITMAP=.BMP", "", "", false, false, false, false, false},
        {"BITMAP=x.BMP.", "", "", false, false, false, false, false},
        {"BITMAP=ABCDEFGH.BMP", "", "ABCDEFGH.BMP", false, false, false, false, false},
        {"BITMAP=VERYLONGNAME.BMP", "", "VERYLONGNAME", false, false, false, false, true},
        {"PASSAGIER=1   ", "", "", false, true, false, false, false},
        {"PASSAGIER=01", "", "", false, false, false, false, false},
        {"PASSAGIER= 1", "", "", false, false, false, false, false},
        {"PASSAGIER=1x", "", "", false, false, false, false, false},
        {"PASSAGIER=true", "", "", false, false, false, false, false},
        {"LOCOMOTIEF=1", "", "", true, false, false, false, false},
        {"Goederen=1", "", "", false, false, true, false, false},
        {"dontshow=1", "", "", false, false, false, true, false},
        {"DONTSHOW=", "", "", false, false, false, false, false},
        // The value is the text after "=" as it stands: a blank before it is no "1".
        {"DONTSHOW= 1", "", "", false, false, false, false, false},
        {"DONTSHOW=\t1", "", "", false, false, false, false, false},
        {"*NAAM=in a description", "", "", false, false, false, false, false},
    };
    for (const Case &c : cases) {
        // With false as second argument description lines are not collected, so Description must
        // stay empty even for the row that starts with a star.
        const WagonFileFacts f = parseWagonLines({c.line}, false);
        SCOPED_TRACE(c.line);
        EXPECT_EQ(f.Name, c.name);
        EXPECT_EQ(f.Bitmap, c.bitmap);
        EXPECT_EQ(f.Locomotief, c.loco);
        EXPECT_EQ(f.Passagier, c.pass);
        EXPECT_EQ(f.Goederen, c.goods);
        EXPECT_EQ(f.DontShow, c.dont);
        EXPECT_EQ(f.PictureNameTooLong, c.tooLong);
        EXPECT_TRUE(f.Description.isEmpty());
    }
}

TEST(WagonLines, LastAcceptedLineWinsAndNamesAreCut) {
    const QByteArray sixty(60, 'n');
    // An empty NAAM= is no accepted line and leaves "Second" in place, whereas PASSAGIER=0 is
    // accepted and takes back the earlier 1.
    const WagonFileFacts f = parseWagonLines(L({"NAAM=First", "BITMAP=first.bmp", "PASSAGIER=1", "NAAM=Second",
                                                "BITMAP=second.gif", "NAAM=", "PASSAGIER=0"}),
                                             false);
    EXPECT_EQ(f.Name, "Second");
    EXPECT_EQ(f.Bitmap, "first.bmp"); // the .gif line is not accepted
    EXPECT_FALSE(f.Passagier);
    EXPECT_EQ(parseWagonLines({"NAAM=" + sixty}, false).Name, sixty.left(50));

    // A too-long picture name followed by a good one: the last one decides.
    const WagonFileFacts g = parseWagonLines(L({"BITMAP=VERYLONGNAME.BMP", "BITMAP=ok.bmp"}), false);
    EXPECT_EQ(g.Bitmap, "ok.bmp");
    EXPECT_FALSE(g.PictureNameTooLong);
}

// The star must be the first character, so the line with a tab before it is left out. A star with
// nothing or only blanks after it still gives an empty entry, which keeps blank lines in the
// description.
TEST(WagonLines, DescriptionLinesInFileOrder) {
    const WagonFileFacts f =
        parseWagonLines(L({"*First", "NAAM=x", "*", "*   ", "*  indented  ", "*Length#9 24 m", "\t*not one"}), true);
    EXPECT_EQ(f.Description, L({"First", "", "", "  indented", "Length\t 24 m"}));
    EXPECT_EQ(f.Name, "x");
}

// GoogleTest makes a new fixture object for each test, so no files or reports carry over from one
// test to the next.
class WagonFileRead : public ::testing::Test {
  protected:
    // Sets nothing but the file name, so that whatever a test put into the other fields shows if
    // the read leaves it alone.
    bool read(const QByteArray &fileName, WagonInfo &info) {
        info.FileName = fileName;
        return ReadWagonFile(info);
    }
    KivoList &k() { return dir.k(); }
    WagonDirFixture dir;
};

TEST_F(WagonFileRead, SoundFileFillsEveryField) {
    dir.write("coach2.wgn", "NAAM=Coach 2\r\nBITMAP=coach2.bmp\r\nLOCOMOTIEF=0\r\nPASSAGIER=1\r\n"
                            "GOEDEREN=1\r\nDONTSHOW=1\r\n*desc\r\n");
    dir.picture("COACH2.BMP"); // found without regard to case
    WagonInfo info;
    // Stale values: the name and the loco flag must give way to the file's, while PictureFacts,
    // which has no key in the file, must survive.
    info.Name = "old";
    info.Locomotief = true;
    info.PictureFacts = "kept";
    EXPECT_TRUE(read("coach2.wgn", info));
    EXPECT_EQ(info.Name, "Coach 2");
    EXPECT_EQ(info.Bitmap, "coach2.bmp");
    EXPECT_EQ(info.FileName, "coach2.wgn");
    EXPECT_EQ(info.PictureFacts, "kept");
    EXPECT_FALSE(info.Locomotief);
    EXPECT_TRUE(info.Passagier);
    EXPECT_TRUE(info.Goederen);
    EXPECT_TRUE(info.DontShow);
    EXPECT_EQ(k().ErrorReport, "");
}

// The result tells whether the file gave a wagon name, not whether it is free of faults: a named
// wagon with a bad picture returns true and is still reported. The fault line starts with the
// wagon name, or with the file name when there is none. A too-long picture name is looked up in
// its cut form, and only if that file exists does the report speak of the length.
TEST_F(WagonFileRead, FaultReasons) {
    struct Case {
        const char *text;
        const char *pictureOnDisk; // nullptr: none
        bool result;
        QByteArray fault; // after the header line; empty: no report
    } cases[] = {
        {"NAAM=Coach 2\r\nBITMAP=coach2.bmp", nullptr, true, "Coach 2: Picture file coach2.bmp not found!"},
        {"", nullptr, false, "w.wgn: Empty or invalid wagon description!"},
        {"*only a description\r\n*more", nullptr, false, "w.wgn: Empty or invalid wagon description!"},
        {" NAAM=x\r\nNAAM=\r\nBITMAP=a.bmp", "a.bmp", false, "w.wgn: Empty or invalid wagon description!"},
        {"NAAM=Gif\r\nBITMAP=abc.gif", "abc.gif", true, "Gif: incorrect or missing bitmap name!"},
        {"NAAM=None", nullptr, true, "None: incorrect or missing bitmap name!"},
        {"NAAM=Long\rBITMAP=VERYLONGNAME.BMP", nullptr, true, "Long: Picture file VERYLONGNAME not found!"},
        {"NAAM=Long\nBITMAP=VERYLONGNAME.BMP", "VERYLONGNAME", true,
         "Long: filename VERYLONGNAME is too long for KIVO screensaver!"},
        {"NAAM=Fine\r\nBITMAP=fine.bmp", "fine.bmp", true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // Replaces the outer fixture's installation for this row, so a picture written for another
        // row cannot be found here.
        WagonDirFixture fresh;
        fresh.write("w.wgn", c.text);
        if (c.pictureOnDisk)
            fresh.picture(c.pictureOnDisk);
        fresh.k().ErrorReport = "left over";
        WagonInfo info;
        info.FileName = "w.wgn";
        EXPECT_EQ(ReadWagonFile(info), c.result);
        if (c.fault.isEmpty())
            EXPECT_EQ(fresh.k().ErrorReport, "left over"); // a sound file leaves the report alone
        else
            EXPECT_EQ(fresh.k().ErrorReport, fresh.k().errmsg(1) + "\r\n" + c.fault);
    }
}

// Unlike an empty file, a missing one gives no report; the stale name is cleared all the same.
TEST_F(WagonFileRead, MissingFileIsNotReported) {
    WagonInfo info;
    info.Name = "stale";
    EXPECT_FALSE(read("gone.wgn", info));
    EXPECT_EQ(info.Name, "");
    EXPECT_EQ(k().ErrorReport, "");
}

// errmsgLines counts from 0 and errmsg() from 1, so entry 0 is the header line errmsg(1). Entries
// 3 and 4 stand before and after the picture name. The byte C4 in the wagon name must reach the
// report unconverted.
TEST_F(WagonFileRead, FaultTextsComeFromTheCurrentLanguage) {
    k().errmsgLines[0] = "Kopf";
    k().errmsgLines[3] = "Bilddatei";
    k().errmsgLines[4] = "fehlt!";
    dir.write("w.wgn", "NAAM=\xC4rger\r\nBITMAP=x.bmp");
    WagonInfo info;
    EXPECT_TRUE(read("w.wgn", info));
    EXPECT_EQ(k().ErrorReport, "Kopf\r\n\xC4rger: Bilddatei x.bmp fehlt!");
}

TEST_F(WagonFileRead, LineEndsDoNotChangeTheResult) {
    const QByteArray lines[] = {"NAAM=Coach", "BITMAP=c.bmp", "PASSAGIER=1   ", "*d"};
    dir.picture("c.bmp");
    WagonInfo expected;
    bool first = true;
    for (const char *end : {"\r\n", "\r", "\n"}) {
        QByteArray text;
        for (const QByteArray &l : lines)
            text += l + end;
        dir.write("w.wgn", text);
        WagonInfo info;
        EXPECT_TRUE(read("w.wgn", info));
        if (first)
            expected = info;
        EXPECT_EQ(info, expected);
        first = false;
    }
    // Three equal results could all be equally wrong; this shows that the flag was really read.
    EXPECT_TRUE(expected.Passagier);
}

TEST_F(WagonFileRead, DetailsOfACataloguePosition) {
    dir.write("a.wgn", "NAAM=Alpha\r\n*Length#9 24 m\r\nBITMAP=a.bmp\r\n*\r\nLOCOMOTIEF=1\r\n");
    WagonRecord row;
    row.Info.FileName = "a.wgn";
    // Differs from the NAAM line on purpose: the row supplies the file name and PictureFacts, the
    // name is read afresh from the file.
    row.Info.Name = "Catalogue name";
    row.Info.PictureFacts = "1 x 1 x 8 bpp";
    k().WagonTable = {row};
    k().WagonCount = 1;

    QList<QByteArray> description{"old"};
    WagonInfo info;
    EXPECT_TRUE(ReadWagonDetails(description, 0, info));
    EXPECT_EQ(info.Name, "Alpha");
    EXPECT_EQ(info.Bitmap, "a.bmp"); // no picture on disk: not tested here
    EXPECT_TRUE(info.Locomotief);
    EXPECT_EQ(info.FileName, "a.wgn");
    EXPECT_EQ(info.PictureFacts, "1 x 1 x 8 bpp");
    EXPECT_EQ(description, L({"Length\t 24 m", ""}));
    EXPECT_EQ(k().ErrorReport, "");

    // Without a picture name the read is not usable; the name is still read.
    dir.write("a.wgn", "NAAM=Alpha\r\n*x");
    EXPECT_FALSE(ReadWagonDetails(description, 0, info));
    EXPECT_EQ(info.Name, "Alpha");
    EXPECT_EQ(description, L({"x"}));

    // The file has vanished since the catalogue was built.
    QFile::remove(dir.native("a.wgn"));
    EXPECT_FALSE(ReadWagonDetails(description, 0, info));
    EXPECT_EQ(info.Name, "");
    EXPECT_EQ(info.FileName, "a.wgn");
    EXPECT_TRUE(description.isEmpty());
}

// At -1 no file is read and nothing is changed; the result then only tells whether info holds a
// picture name, so clearing Bitmap alone turns true into false.
TEST_F(WagonFileRead, DetailsOfNoPositionChangeNothing) {
    QList<QByteArray> description{"kept"};
    WagonInfo info;
    info.Name = "N";
    info.Bitmap = "b.bmp";
    EXPECT_TRUE(ReadWagonDetails(description, -1, info));
    EXPECT_EQ(description, L({"kept"}));
    EXPECT_EQ(info.Name, "N");
    info.Bitmap.clear();
    EXPECT_FALSE(ReadWagonDetails(description, -1, info));
    EXPECT_EQ(info.Name, "N");

    // Past the end of the table: read as nothing instead of beyond the rows.
    EXPECT_FALSE(ReadWagonDetails(description, 5, info));
    // Unlike -1, a position past the end empties the name and the description.
    EXPECT_EQ(info.Name, "");
    EXPECT_TRUE(description.isEmpty());
}
