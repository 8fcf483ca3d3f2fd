/*
 * Checks the train file format from both sides: trainFileText builds the bytes and parseTrainFile
 * reads them back, while trainFileValues picks the flags and speed that a directory gets. The two
 * sides are not mirror images. The writer puts the speed down as given and the reader drops its
 * leading zeros, and the reader does not report OKMidden at all. The first tests work on bytes in
 * memory; those on the TrainFileOnDisk fixture go through WriteTrainFile and ReadTrainFile in a
 * temporary data directory.
 */
#include "editor/TrainFile.h"

#include "../support/FreshKivo.h"
#include "platform/Ansi.h"
#include "platform/Files.h"
#include "platform/PlatformError.h"

#include "tests/support/ByteLists.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kivo;
using kivo::test::L;

// Valid is the empty text, or digits alone with a value up to 350. Leading zeros do not count,
// however many there are, so the length says nothing about validity. The twenty nines are more
// than a 64-bit integer holds and must still come out as too large, not wrap round into the range.
TEST(TrainSpeed, IsValidSpeed) {
    struct Case {
        const char *text;
        bool valid;
    } cases[] = {{"", true},
                 {"0", true},
                 {"7", true},
                 {"007", true},
                 {"350", true},
                 {"0350", true},
                 {"351", false},
                 {"999", false},
                 {"1a", false},
                 {" 1", false},
                 {"1 ", false},
                 {"+1", false},
                 {"-1", false},
                 {"1.5", false},
                 {"00000000000000000000350", true},
                 {"99999999999999999999", false}};
    for (const Case &c : cases)
        EXPECT_EQ(IsValidSpeed(c.text), c.valid) << c.text;
}

// Pins the order of the lines and the CRLF after each one, the last included. The speed keeps its
// zeros, a wagon that occurs twice is written twice, and the empty line at the end of the comment
// is dropped while the one in the middle stays as a bare asterisk.
TEST(TrainFileWrite, ExactBytes) {
    const QByteArray text = trainFileText({true, false, true, false, true}, "007", L({"Loc 1", "Coach A", "Coach A"}),
                                          L({"first line", "", "  indented", ""}));
    EXPECT_EQ(text, "OKVoor=1\r\nOKMidden=0\r\nOKAchter=1\r\nToLeft=0\r\nToRight=1\r\nSpeed=007\r\n"
                    "Loc 1\r\nCoach A\r\nCoach A\r\n*first line\r\n*\r\n*  indented\r\n");
}

// An empty speed leaves out the whole Speed line, so the wagons follow directly on the flags.
TEST(TrainFileWrite, NoSpeedNoCommentNoLastEmptyLine) {
    EXPECT_EQ(trainFileText({}, "", L({"W"}), {}),
              "OKVoor=0\r\nOKMidden=0\r\nOKAchter=0\r\nToLeft=0\r\nToRight=0\r\nW\r\n");
    // A comment of one empty line writes the same bytes as no comment.
    EXPECT_EQ(trainFileText({}, "", L({"W"}), L({""})), trainFileText({}, "", L({"W"}), {}));
    // Only the very last empty line is left out.
    EXPECT_TRUE(trainFileText({}, "", L({"W"}), L({"", ""})).endsWith("W\r\n*\r\n"));
}

// CRLF counts as one break, and a CR or LF alone as one each, so this single comment line becomes
// four. Each piece needs its own asterisk: without it "Speed=9" would be read back as a setting,
// which the parse at the end rules out.
TEST(TrainFileWrite, LineBreaksInsideACommentLineStayComment) {
    const QByteArray text = trainFileText({}, "", L({"W"}), L({"a\r\nSpeed=9\rb\nc"}));
    EXPECT_TRUE(text.endsWith("W\r\n*a\r\n*Speed=9\r\n*b\r\n*c\r\n")) << text.toStdString();
    EXPECT_EQ(parseTrainFile(text).Speed, "");
}

TEST(TrainFileRead, Rules) {
    struct Case {
        QByteArray text;
        TrainFileContent expected;
    };
    // Takes no value for OKMidden, as the reader gives none back. What a case leaves out stays
    // empty.
    auto content = [](bool inFront, bool atRear, bool left, bool right, QByteArray speed = {},
                      QList<QByteArray> wagons = {}, QList<QByteArray> comment = {}) {
        TrainFileContent c;
        c.InFront = inFront;
        c.AtRear = atRear;
        c.ToLeft = left;
        c.ToRight = right;
        c.Speed = speed;
        c.Composition = wagons;
        c.Comment = comment;
        return c;
    };
    // Keys match in any letter case, and a line with "=" and an unknown key is dropped, not taken
    // for a wagon: "Coach A=B" yields nothing. A refused or empty speed leaves an earlier one
    // standing, so 90, 351, empty gives 90. "0120" is refused here although IsValidSpeed accepts
    // "0350". Wagons lose blanks at the end but not a tab; a line of blanks is an empty wagon,
    // while an empty line is skipped. A NUL ends the reading of the whole file, and that case
    // passes its length, 26, because a plain literal would be cut at the NUL.
    const Case cases[] = {
        {"", content(false, false, false, false)},
        {"toleft=1", content(false, false, true, false)},
        {"ToLeft=1 ", content(false, false, false, false)},
        {"ToLeft=01", content(false, false, false, false)},
        {"ToLeft=yes", content(false, false, false, false)},
        {"ToLeft=1\r\nToLeft=", content(false, false, true, false)}, // nothing after "=": no change
        {"ToLeft=1\r\nToLeft=0", content(false, false, false, false)},
        {"TORIGHT=1\nokachter=1\rOkVoor=1", content(true, true, false, true)},
        {"OKMidden=1", content(false, false, false, false)},
        // A flag's value as it stands: blanks around the "1" make it no "1".
        {"OKVoor= 1", content(false, false, false, false)},
        {"OKVoor=1 ", content(false, false, false, false)},
        {"OKVoor=\t1", content(false, false, false, false)},
        {"OKVoor=1", content(true, false, false, false)},
        {"Speed=120", content(false, false, false, false, "120")},
        {"Speed=007", content(false, false, false, false, "7")},
        {"Speed=000", content(false, false, false, false, "0")},
        {"SPEED=350", content(false, false, false, false, "350")},
        {"Speed=351", content(false, false, false, false)},
        {"Speed=1a", content(false, false, false, false)},
        {"Speed=0120", content(false, false, false, false)},
        {"Speed=", content(false, false, false, false)},
        {"Speed=12 ", content(false, false, false, false)},
        {"Speed=90\r\nSpeed=351\r\nSpeed=", content(false, false, false, false, "90")},
        {"Colour=red", content(false, false, false, false)},
        {"Coach A=B", content(false, false, false, false)},
        {"*", content(false, false, false, false, {}, {}, L({""}))},
        {"*  text  ", content(false, false, false, false, {}, {}, L({"  text  "}))},
        {"*a=b", content(false, false, false, false, {}, {}, L({"a=b"}))},
        {"Coach A   ", content(false, false, false, false, {}, L({"Coach A"}))},
        {"  Coach A\t ", content(false, false, false, false, {}, L({"  Coach A\t"}))},
        {"   ", content(false, false, false, false, {}, L({""}))},
        {"a\r\n\r\n\nb\r\r", content(false, false, false, false, {}, L({"a", "b"}))},
        {QByteArray("Loc\r\nCoach\0ToLeft=1\r\nWagon", 26),
         content(false, false, false, false, {}, L({"Loc", "Coach"}))},
        {"OKVoor=1\r\nOKMidden=1\r\nOKAchter=1\r\nToLeft=1\r\nToRight=1", content(true, true, true, true)},
    };
    for (const Case &c : cases) {
        const TrainFileContent got = parseTrainFile(c.text);
        SCOPED_TRACE(c.text.toStdString());
        // Compared field by field, so that a failure names the field that differs.
        EXPECT_EQ(got.InFront, c.expected.InFront);
        EXPECT_EQ(got.AtRear, c.expected.AtRear);
        EXPECT_EQ(got.ToLeft, c.expected.ToLeft);
        EXPECT_EQ(got.ToRight, c.expected.ToRight);
        EXPECT_EQ(got.Speed, c.expected.Speed);
        EXPECT_EQ(got.Composition, c.expected.Composition);
        EXPECT_EQ(got.Comment, c.expected.Comment);
    }
}

// Trains and Special each take flags and speed from their own column, and Person takes its speed
// from the last argument. OKMidden is set for Trains only.
TEST(TrainFileValuesTest, EachDirectoryWritesItsOwnValues) {
    TrainColumn trains{true, true, false, true, "120"}; // InFront is not used for Trains
    TrainColumn special{false, false, true, false, "80"};
    EXPECT_EQ(trainFileValues(TrainDirKind::Trains, trains, special, "55"),
              (TrainFileValues{{true, true, true, false, true}, "120"}));
    EXPECT_EQ(trainFileValues(TrainDirKind::Special, trains, special, "55"),
              (TrainFileValues{{false, false, false, true, false}, "80"}));
    // Turning InFront over in both columns shows the difference: OKVoor follows it for Special,
    // but stays set for Trains.
    special.InFront = true;
    EXPECT_TRUE(trainFileValues(TrainDirKind::Special, trains, special, "55").Flags.OKVoor);
    trains.InFront = false;
    EXPECT_TRUE(trainFileValues(TrainDirKind::Trains, trains, special, "55").Flags.OKVoor);
    EXPECT_EQ(trainFileValues(TrainDirKind::Person, trains, special, "55"),
              (TrainFileValues{{true, false, false, false, true}, "55"}));
    EXPECT_EQ(trainDirKind("Trains"), TrainDirKind::Trains);
    EXPECT_EQ(trainDirKind("SPECIAL"), TrainDirKind::Special);
    EXPECT_EQ(trainDirKind("person"), TrainDirKind::Person);
}

// Gives each test an empty data directory with the three train directories in it. tmp is declared
// before fresh and so destroyed after it, which keeps the directory in place while fresh is torn
// down.
class TrainFileOnDisk : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char *d : {"Kivo/Trains", "Kivo/Special", "Kivo/Person"})
            QDir(tmp.path()).mkpath(d);
        fresh.list.start.DataDir = toAnsi(tmp.path()) + "\\KIVO"; // found without regard to case
    }
    // Builds a Windows-style path; the directory part comes from TrainDirPath, so the lookup from
    // DataDir is tested along with the file functions.
    QByteArray path(const QByteArray &dir, const QByteArray &name) {
        return fresh.list.TrainDirPath(dir) + "\\" + name + ".trn";
    }
    QTemporaryDir tmp;
    kivo::test::FreshKivo fresh;
};

// Writes the same wagons and comment under one name into each directory and reads them back. What
// differs on return is intended: "012" comes back as "12", "042" as "42", and the empty last
// comment line is gone.
TEST_F(TrainFileOnDisk, RoundTripThroughEachDirectory) {
    // InFront is false here, yet the Trains file is expected to read back as true.
    const TrainColumn trains{false, true, false, true, "012"};
    const TrainColumn special{true, false, true, false, ""};
    // Holds a byte outside ASCII and leading blanks, both of which must survive the trip
    // unchanged.
    const QList<QByteArray> wagons = L({"Loc \xC4", "  Coach", "Coach"});
    const QList<QByteArray> comment = L({"Long comment", "  wrapped", ""});
    struct Expect {
        const char *dir;
        bool inFront, atRear, left, right;
        QByteArray speed;
        const char *okMidden;
    } expects[] = {
        {"Trains", true, true, false, true, "12", "OKMidden=1"},
        {"Special", true, false, true, false, "", "OKMidden=0"},
        {"Person", true, false, false, true, "42", "OKMidden=0"},
    };
    for (const Expect &e : expects) {
        SCOPED_TRACE(e.dir);
        const TrainFileValues v = trainFileValues(trainDirKind(e.dir), trains, special, "042");
        const QByteArray p = path(e.dir, "My Train");
        WriteTrainFile(p, v.Flags, v.Speed, wagons, comment);
        // Looked up in the raw bytes, since ReadTrainFile would not show a wrong OKMidden.
        EXPECT_TRUE(readFile(p).contains(QByteArray(e.okMidden) + "\r\n"));
        const TrainFileContent c = ReadTrainFile(p);
        EXPECT_EQ(c.InFront, e.inFront);
        EXPECT_EQ(c.AtRear, e.atRear);
        EXPECT_EQ(c.ToLeft, e.left);
        EXPECT_EQ(c.ToRight, e.right);
        EXPECT_EQ(c.Speed, e.speed);
        EXPECT_EQ(c.Composition, wagons);
        EXPECT_EQ(c.Comment, L({"Long comment", "  wrapped"}));
    }
    // Asks by the native path, so the file must have landed in the existing "Kivo" and not in a
    // new "KIVO" beside it.
    EXPECT_TRUE(QFile::exists(tmp.path() + "/Kivo/Person/My Train.trn"));
}

// The second text is much shorter than the first. Anything left of the old file after the new end
// would be read as further wagons or comment, hence the comparison of all bytes.
TEST_F(TrainFileOnDisk, RewritingReplacesTheWholeFile) {
    const QByteArray p = path("Trains", "t");
    WriteTrainFile(p, {}, "350", L({"A", "B", "C", "D"}), L({"a long comment"}));
    WriteTrainFile(p, {}, "", L({"A"}), {});
    EXPECT_EQ(readFile(p), trainFileText({}, "", L({"A"}), {}));
    // A file saved without speed reads without speed.
    EXPECT_EQ(ReadTrainFile(p).Speed, "");
}

// A missing file is no error for the reader: it gives the default content and does not throw.
TEST_F(TrainFileOnDisk, MissingFileReadsAsEmpty) {
    EXPECT_EQ(ReadTrainFile(path("Special", "none")), TrainFileContent{});
}

// Writing, unlike reading, reports a missing directory by throwing.
TEST_F(TrainFileOnDisk, FileThatCannotBeCreated) {
    // The directory does not exist.
    EXPECT_THROW(WriteTrainFile(fresh.list.TrainDirPath("Nowhere") + "\\x\\t.trn", {}, "", L({"A"}), {}),
                 PlatformError);
}
