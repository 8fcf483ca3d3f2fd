/*
 * Checks how the wagon files of a folder become the sorted catalogue. The first tests take the
 * parts alone: building a sort key from wagon name and base name, comparing keys, and sorting rows
 * exactly as a selection sort would, equal keys included. The WagonTableBuild tests write files
 * into a temporary installation, call BuildWagonTable and compare the table, the two list boxes,
 * the count and the error report of the program-wide list. A MessageRecorder holds the message
 * boxes the build shows, so that a test can count and read them.
 */
#include "WagonDirFixture.h"

#include "../support/MessageRecorder.h"
#include "catalogue/WagonTable.h"
#include "platform/PlatformError.h"

#include "tests/support/ByteLists.h"
#include <QFile>

#include <gtest/gtest.h>

#include <random>
#include <unistd.h>

using namespace kivo;
using kivo::test::L;
using kivo::test::MessageRecorder;
using kivo::test::WagonDirFixture;

namespace {

// The catalogue's selection sort, written out step by step as the reference.
void selectionSort(std::vector<WagonRecord> &rows) {
    const std::size_t count = rows.size();
    // Written as j + 1 < count because count - 1 would wrap round to a huge number for an empty
    // vector.
    for (std::size_t j = 0; j + 1 < count; ++j) {
        std::size_t best = j;
        // The strict comparison keeps the first of several equal smallest rows.
        for (std::size_t c = j + 1; c < count; ++c)
            if (sortKeyLess(rows[c].SortKey, rows[best].SortKey))
                best = c;
        // The exchange can carry the row at j past others with the same key, which is why the
        // result is not a stable order.
        if (best != j)
            std::swap(rows[j], rows[best]);
    }
}

// Takes bytes, not QString, so that a test decides the exact Windows-1252 codes in the file.
QByteArray wagonText(const QByteArray &name, const QByteArray &bitmap) {
    return "NAAM=" + name + "\r\nBITMAP=" + bitmap + "\r\n";
}

} // namespace

// The key is the name in capitals, a '#', then the base name in its own case. Capital umlauts lose
// their dots in both parts, but a lower-case umlaut is neither folded nor raised. The literals are
// split after \xDC and \xFC because the "be" that follows would be read as further hex digits.
TEST(SortKey, Building) {
    struct Case {
        QByteArray name, base, key;
    } cases[] = {
        {"Tankwagen", "tank", "TANKWAGEN#tank"},
        {"abc", "ABC", "ABC#ABC"},
        {"\xDC"
         "bergang",
         "UEB", "UBERGANG#UEB"}, // capital umlaut folded
        {"\xFC"
         "bergang",
         "u",
         "\xFC"
         "BERGANG#u"},                             // lower-case umlaut stays
        {"\xC4\xD6\xDC\xE4", "\xC4", "AOU\xE4#A"}, // folded in the base name too
        {"Car 2", "c", "CAR 2#c"},
        {"", "x", "#x"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(makeSortKey(c.name, c.base), c.key) << c.name.toStdString();
    // The key is cut at 255 bytes: 50 of name, 1 for '#', which leaves 204 of the 250 in the base
    // name.
    const QByteArray key = makeSortKey(QByteArray(50, 'n'), QByteArray(250, 'b'));
    EXPECT_EQ(key.size(), 255);
    EXPECT_EQ(key, QByteArray(50, 'N') + '#' + QByteArray(204, 'b'));
}

// The '#' after the name takes part in the order. "CAR 2#x", "CAR#x" and "CAR2#x" differ first at
// the fourth byte, where blank (20 hex) comes before '#' (23) and '#' before '2' (32). The
// lower-case umlaut keeps its byte FC and so lands behind Z.
TEST(SortKey, OrderOfNames) {
    // Each name sorts before the next one (base names equal).
    const QList<QByteArray> ascending = {"ABC",
                                         "Car 2",
                                         "Car",
                                         "Car2",
                                         "Lok 1",
                                         "lok",
                                         "\xDC"
                                         "bergang",
                                         "UBERGANH",
                                         "Zug",
                                         "\xFC"
                                         "bergang"};
    for (qsizetype i = 0; i + 1 < ascending.size(); ++i) {
        const QByteArray a = makeSortKey(ascending[i], "x");
        const QByteArray b = makeSortKey(ascending[i + 1], "x");
        EXPECT_TRUE(sortKeyLess(a, b)) << a.toStdString() << " < " << b.toStdString();
        EXPECT_FALSE(sortKeyLess(b, a));
    }
    EXPECT_TRUE(sortKeyLess("AB", "ABC"));
    EXPECT_TRUE(sortKeyLess("A\x7F", "A\x80")); // unsigned bytes
    // Equal keys must not count as less in either direction; a sort relies on that.
    EXPECT_FALSE(sortKeyLess("A", "A"));
}

// The name is cut at the first ".wgn" in any case, not at the last: "x.wgnx.wgn" gives "x". A name
// without it stays whole.
TEST(SortKey, ShortBaseName) {
    struct Case {
        const char *listed, *base;
    } cases[] = {{"tank.wgn", "tank"}, {"Tank.WGN", "Tank"}, {"a.wgn.wgn", "a"},
                 {"two.Wgn", "two"},   {"nodot", "nodot"},   {"x.wgnx.wgn", "x"}};
    for (const Case &c : cases)
        EXPECT_EQ(shortBaseName("C:\\WINDOWS\\Kivo\\Trains", c.listed), QByteArray(c.base)) << c.listed;
}

TEST(SortWagonRecords, SameOrderAsTheSelectionSort) {
    // A fixed seed, and plain remainders instead of library distributions, give the same rows on
    // every run, so a failing round can be repeated.
    std::mt19937 rng(20240611);
    for (int round = 0; round < 400; ++round) {
        const int n = int(rng() % 40);
        const int alphabet = 1 + int(rng() % 4); // few letters: many equal keys
        std::vector<WagonRecord> rows(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            // Lengths 0 to 2 keep the choice of keys small: with one letter there are only "", "A"
            // and "AA" for up to 39 rows.
            const int len = int(rng() % 3);
            for (int c = 0; c < len; ++c)
                rows[std::size_t(i)].SortKey.append(char('A' + rng() % unsigned(alphabet)));
            rows[std::size_t(i)].Info.FileName = QByteArray::number(i); // identity of the row
        }
        std::vector<WagonRecord> expected = rows;
        selectionSort(expected);
        sortWagonRecords(rows);
        // Must stop the test on a mismatch, as the loop below uses the same index for both
        // vectors.
        ASSERT_EQ(rows.size(), expected.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // Comparing the keys alone would not notice two equal rows in the wrong order; the
            // file name does.
            ASSERT_EQ(rows[i].Info.FileName, expected[i].Info.FileName) << "round " << round << " row " << i;
            ASSERT_EQ(rows[i].SortKey, expected[i].SortKey);
        }
    }
}

TEST(SortWagonRecords, EqualKeysAreNotKeptInTheirOrder) {
    // B1 B2 A: step 0 exchanges B1 and A, step 1 leaves the equal B2 B1.
    std::vector<WagonRecord> rows(3);
    rows[0].SortKey = "B";
    rows[0].Info.FileName = "B1";
    rows[1].SortKey = "B";
    rows[1].Info.FileName = "B2";
    rows[2].SortKey = "A";
    rows[2].Info.FileName = "A";
    // A stable sort would give A, B1, B2 and fail here.
    sortWagonRecords(rows);
    EXPECT_EQ(rows[0].Info.FileName, "A");
    EXPECT_EQ(rows[1].Info.FileName, "B2");
    EXPECT_EQ(rows[2].Info.FileName, "B1");
}

class WagonTableBuild : public ::testing::Test {
  protected:
    // With the default picture, which SetUp puts on disk, the file has no fault, so a test that
    // wants one must name it.
    void wagon(const QString &file, const QByteArray &name, const QByteArray &bitmap = "p.bmp") {
        dir.write(file, wagonText(name, bitmap));
    }
    void SetUp() override { dir.picture("p.bmp"); }
    KivoList &k() { return dir.k(); }
    WagonDirFixture dir;
    MessageRecorder recorder;
};

TEST_F(WagonTableBuild, OrderOfTheCatalogue) {
    wagon("tank2.wgn", "Tankwagen");
    wagon("tank1.wgn", "Tankwagen");
    wagon("abc1.wgn", "ABC");
    wagon("abc2.wgn", "Abc");
    wagon("car.wgn", "Car");
    wagon("car2.wgn", "Car2");
    wagon("car_2.wgn", "Car 2");
    wagon("ueb1.wgn", "\xDC"
                      "bergang");
    wagon("ueb2.wgn", "\xFC"
                      "bergang");
    wagon("u.wgn", "Uz");
    wagon("ua.wgn", "ua");
    wagon("z.wgn", "Zug");
    BuildWagonTable();
    // Equal wagon names are ordered by base name, hence tank1 before tank2 although it was written
    // later. The names with U have the keys UA, UBERGANG and UZ, so the folded umlaut stands
    // between the two others.
    EXPECT_EQ(k().DescrListBox, L({"abc1.wgn", "abc2.wgn", "car_2.wgn", "car.wgn", "car2.wgn", "tank1.wgn", "tank2.wgn",
                                   "ua.wgn", "ueb1.wgn", "u.wgn", "z.wgn", "ueb2.wgn"}));
    EXPECT_EQ(k().WagonListBox, L({"ABC", "Abc", "Car 2", "Car", "Car2", "Tankwagen", "Tankwagen", "ua",
                                   "\xDC"
                                   "bergang",
                                   "Uz", "Zug",
                                   "\xFC"
                                   "bergang"}));
    ASSERT_EQ(k().WagonCount, 12);
    // Position i must mean the same wagon in the table and in both list boxes.
    for (int i = 0; i < 12; ++i) {
        const WagonRecord &row = k().WagonTable[std::size_t(i)];
        EXPECT_EQ(row.Info.Name, k().WagonListBox[i]);
        EXPECT_EQ(row.Info.FileName, k().DescrListBox[i]);
        EXPECT_EQ(row.Info.Bitmap, "p.bmp");
        EXPECT_TRUE(row.Info.PictureFacts.isEmpty());
    }
    EXPECT_EQ(k().WagonTable[0].SortKey, "ABC#abc1");
    EXPECT_TRUE(recorder.boxes.empty());
}

TEST_F(WagonTableBuild, FilesWhoseNamesDifferOnlyInCaseLeftAsTheSelectionSortLeavesThem) {
    // x.WGN and x.wgn have the same base name and the same wagon name, so
    // equal keys; listed as x.WGN, x.wgn, y.wgn. Moving "A" to the front
    // exchanges it with x.WGN, and the equal pair then stays reversed.
    wagon("x.WGN", "B");
    // Needs a file system that tells case apart; elsewhere this would overwrite x.WGN and leave
    // two files.
    wagon("x.wgn", "B");
    wagon("y.wgn", "A");
    BuildWagonTable();
    EXPECT_EQ(k().DescrListBox, L({"y.wgn", "x.wgn", "x.WGN"}));
}

TEST_F(WagonTableBuild, TenFilesThreeWithoutNameOneWithoutPicture) {
    // A build shows one box with one fault, the last in list order. In the first variant j9 comes
    // after the nameless h7 and wins; in the second b1 comes before h7, so h7 is reported.
    struct Variant {
        const char *missingPictureFile;
        QByteArray report;
    } variants[] = {
        {"j9.wgn", "Broken: Picture file gone.bmp not found!"},    // last in list order
        {"b1.wgn", "h7.wgn: Empty or invalid wagon description!"}, // a nameless file comes later
    };
    for (const Variant &v : variants) {
        SCOPED_TRACE(v.missingPictureFile);
        WagonDirFixture d;
        MessageRecorder rec;
        d.picture("p.bmp");
        const char *files[] = {"a0.wgn", "b1.wgn", "c2.wgn", "d3.wgn", "e4.wgn",
                               "f5.wgn", "g6.wgn", "h7.wgn", "i8.wgn", "j9.wgn"};
        for (const char *f : files)
            d.write(f, wagonText(QByteArray("Wagon ") + f, "p.bmp"));
        // These writes replace sound files from the loop, so that three of the ten have no name:
        // no NAAM line, no text at all, and only a description.
        d.write("c2.wgn", "BITMAP=p.bmp\r\n");
        d.write("e4.wgn", "");
        d.write("h7.wgn", "*just a description\r\n");
        d.write(v.missingPictureFile, wagonText("Broken", "gone.bmp"));
        // Has a valid NAAM line, so only the *.wgn mask keeps it out of the catalogue.
        d.write("readme.txt", "NAAM=not a wagon file");
        BuildWagonTable();
        // Ten files less the three without a name; the one without its picture still counts.
        EXPECT_EQ(d.k().WagonCount, 7);
        EXPECT_EQ(d.k().WagonListBox.size(), 7);
        EXPECT_EQ(d.k().DescrListBox.size(), 7);
        EXPECT_FALSE(d.k().DescrListBox.contains("c2.wgn"));
        EXPECT_TRUE(d.k().DescrListBox.contains(v.missingPictureFile)); // kept although faulty
        const QByteArray report = d.k().errmsg(1) + "\r\n" + v.report;
        EXPECT_EQ(d.k().ErrorReport, report);
        ASSERT_EQ(rec.boxes.size(), 1u);
        EXPECT_EQ(rec.boxes[0].kind, kivo::test::RecordedMessage::Information);
        // ErrorReport holds Windows-1252 bytes while the box has Unicode text, so the bytes are
        // converted before comparing.
        EXPECT_EQ(rec.boxes[0].text, fromAnsi(report));
    }
}

// A build that runs to its end replaces the old catalogue even if no wagon is left, and the later
// of the two faults is the one reported.
TEST_F(WagonTableBuild, NoUsableFile) {
    dir.write("a.wgn", "");
    dir.write("b.wgn", "NAAM=\r\n");
    k().WagonListBox = L({"from before"});
    k().DescrListBox = L({"from before"});
    k().WagonCount = 1;
    BuildWagonTable();
    EXPECT_EQ(k().WagonCount, 0);
    EXPECT_TRUE(k().WagonListBox.isEmpty());
    EXPECT_TRUE(k().DescrListBox.isEmpty());
    EXPECT_EQ(k().ErrorReport, k().errmsg(1) + "\r\nb.wgn: Empty or invalid wagon description!");
    EXPECT_EQ(recorder.boxes.size(), 1u);
}

// An earlier report is cleared too, so it cannot be shown again for a folder without wagon files.
TEST_F(WagonTableBuild, NoWagonFilesAtAll) {
    k().ErrorReport = "from before";
    BuildWagonTable();
    EXPECT_EQ(k().WagonCount, 0);
    EXPECT_TRUE(k().WagonTable.empty());
    EXPECT_TRUE(k().WagonListBox.isEmpty());
    EXPECT_EQ(k().ErrorReport, "");
    EXPECT_TRUE(recorder.boxes.empty());
}

// An unreadable file is no ordinary fault that is reported and passed over: the build throws. The
// old lists must survive, so Beta, though readable, must not appear after the failed build.
TEST_F(WagonTableBuild, AFileThatCannotBeReadStopsTheBuild) {
    wagon("a.wgn", "Alpha");
    BuildWagonTable();
    ASSERT_EQ(k().WagonCount, 1);

    wagon("b.wgn", "Beta");
    const QString bad = dir.native("c.wgn");
    dir.write("c.wgn", "NAAM=Gamma\r\nBITMAP=p.bmp\r\n");
    QFile::setPermissions(bad, QFileDevice::Permissions());
    // Tries to open the file instead of asking for the user's identity.
    if (QFile(bad).open(QIODevice::ReadOnly)) {
        // Permissions do not stop this user (root); a write-only kernel
        // setting does: it refuses reading even to root.
        QFile::remove(bad);
        const char *writeOnly = "/proc/sys/vm/drop_caches";
        QFile probe(writeOnly);
        if (!QFile::exists(writeOnly) || probe.open(QIODevice::ReadOnly))
            GTEST_SKIP() << "no way to make a file that cannot be opened here";
        // The file was removed above because symlink() fails if the name is already taken.
        ASSERT_EQ(::symlink(writeOnly, QFile::encodeName(bad).constData()), 0);
    }
    EXPECT_THROW(BuildWagonTable(), PlatformError);
    // The catalogue of the last complete build is still whole.
    EXPECT_EQ(k().WagonCount, 1);
    EXPECT_EQ(k().WagonListBox, L({"Alpha"}));
    EXPECT_EQ(k().DescrListBox, L({"a.wgn"}));
    EXPECT_EQ(k().WagonTable.size(), 1u);
    EXPECT_TRUE(recorder.boxes.empty());

    // Once the file is gone the next build starts afresh.
    QFile::remove(bad);
    BuildWagonTable();
    EXPECT_EQ(k().DescrListBox, L({"a.wgn", "b.wgn"}));
}

TEST_F(WagonTableBuild, PictureNamesMatchWithoutRegardToCase) {
    dir.write("a.wgn", wagonText("A", "coach17.bmp"));
    dir.picture("COACH17.BMP");
    BuildWagonTable();
    EXPECT_EQ(k().ErrorReport, "");
    // The catalogue keeps the spelling from the wagon file, not the one on disk.
    EXPECT_EQ(k().WagonTable[0].Info.Bitmap, "coach17.bmp");
}

// Only case is ignored, not accents: the first picture is found under its capital form, while
// ETE.BMP does not stand in for the name with accents.
TEST_F(WagonTableBuild, PictureNamesOutsideAsciiMatchWithoutRegardToCaseToo) {
    dir.write("a.wgn", wagonText("A", "\xFC"
                                      "ber.bmp")); // über.bmp
    dir.picture(QString::fromUtf8("ÜBER.BMP"));
    dir.write("b.wgn", wagonText("B", "\xE9t\xE9.bmp")); // été.bmp, not there
    dir.picture(QString::fromUtf8("ETE.BMP"));
    BuildWagonTable();
    ASSERT_EQ(k().WagonCount, 2);
    EXPECT_EQ(k().ErrorReport, k().errmsg(1) + "\r\nB: Picture file \xE9t\xE9.bmp not found!");
}

// A wagon file whose own name has no Windows-1252 form: the screensaver
// cannot open it, so the build reports it (under its own message key) in the
// place its name gives it in the list, and shows the name as it is on disk.
TEST_F(WagonTableBuild, AFileWhoseNameHasNoWindows1252FormIsReported) {
    k().errmsgForeignName = "Name nicht lesbar!";
    wagon("a.wgn", "Alpha");
    wagon(QString::fromUtf8("Поезд.wgn"), "Poezd");
    wagon("z.wgn", "Zulu");
    BuildWagonTable();
    EXPECT_EQ(k().DescrListBox, L({"a.wgn", "z.wgn"}));
    // The report is bytes, so each of the five Cyrillic letters becomes a '?'; the box text below
    // keeps the real name.
    EXPECT_EQ(k().ErrorReport, k().errmsg(1) + "\r\n?????.wgn: Name nicht lesbar!");
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].text,
              QString::fromLatin1(k().errmsg(1)) + QString::fromUtf8("\r\nПоезд.wgn: Name nicht lesbar!"));
}

TEST_F(WagonTableBuild, TheLastFaultInListOrderIsShownWithForeignNamesAmongThem) {
    struct Variant {
        QString faultyFile;
        QString shown; // the fault line the box shows
    } variants[] = {
        // "?????.wgn" sorts after "0.wgn" and before "m.wgn" and "zz.wgn".
        {"0.wgn", QString::fromUtf8("Ωμέγα.wgn: ") + QString::fromLatin1(KivoList::defaultErrmsgForeignName())},
        {"zz.wgn", "Faulty: Picture file gone.bmp not found!"},
    };
    for (const Variant &v : variants) {
        SCOPED_TRACE(v.faultyFile.toStdString());
        WagonDirFixture d;
        MessageRecorder r;
        d.picture("p.bmp");
        d.write(v.faultyFile, wagonText("Faulty", "gone.bmp"));
        d.write(QString::fromUtf8("Ωμέγα.wgn"), wagonText("Omega", "p.bmp"));
        d.write("m.wgn", wagonText("Mike", "p.bmp"));
        BuildWagonTable();
        // The faulty wagon has a name and stays in with m.wgn; the one with the foreign file name
        // is left out.
        EXPECT_EQ(d.k().WagonCount, 2);
        ASSERT_EQ(r.boxes.size(), 1u);
        EXPECT_EQ(r.boxes[0].text, QString::fromLatin1(d.k().errmsg(1)) + "\r\n" + v.shown);
    }
}

TEST_F(WagonTableBuild, AnInstallationUnderAFolderOutsideWindows1252IsRead) {
    // Both folder levels have names that Windows-1252 cannot express, while the file names inside
    // can be expressed: only a file's own name may keep it out.
    WagonDirFixture d(QString::fromUtf8("Пользователь/ユーザー"));
    MessageRecorder r;
    d.picture(QString::fromUtf8("ZUG-Ü.BMP"));
    d.write(QString::fromUtf8("Zug-Ü.wgn"), wagonText("Zug \xDC", "zug-\xFC.bmp"));
    d.write("b.wgn", wagonText("Bravo", "gone.bmp"));
    BuildWagonTable();
    EXPECT_EQ(d.k().DescrListBox, L({"b.wgn", "Zug-\xDC.wgn"}));
    // Folding serves the sort key only; the lists show the umlaut as written.
    EXPECT_EQ(d.k().WagonListBox, L({"Bravo", "Zug \xDC"}));
    EXPECT_EQ(d.k().ErrorReport, d.k().errmsg(1) + "\r\nBravo: Picture file gone.bmp not found!");
    EXPECT_EQ(r.boxes.size(), 1u);
}
