// The index of the catalogue's wagon file names: the rows it gives are those
// a walk of the list finds, for names in any case, twins that differ only in
// case, names not in the list, and after the list or the catalogue changed.
#include "WagonDirFixture.h"

#include "catalogue/Kivo_List.h"
#include "catalogue/TextHelpers.h"
#include "catalogue/WagonTable.h"

#include "tests/support/ByteLists.h"

#include <gtest/gtest.h>

using namespace kivo;
using kivo::test::L;
using kivo::test::WagonDirFixture;

namespace {

// The row is written out by hand, counted from 0, and -1 means that the list holds no such name.
struct Lookup {
    const char *text;
    int row;
};

TEST(FileNameIndexTest, FindsTheRowsAWalkOfTheListFinds) {
    struct Case {
        const char *what;
        QList<QByteArray> list;
        std::vector<Lookup> lookups;
    };
    // An exact spelling is preferred; failing that, the first row that matches once a-z are folded
    // is given. In the list b, A, a the name "a" gives 2 although "A" at row 1 also matches, while
    // "B" has no exact match and gives 0.
    const std::vector<Case> cases = {
        {"empty", {}, {{"a.wgn", -1}, {"", -1}}},
        {"case twins each find their own row, another spelling the first",
         L({"x.WGN", "x.wgn", "y.wgn"}),
         {{"x.WGN", 0}, {"x.wgn", 1}, {"X.Wgn", 0}, {"y.wgn", 2}, {"Y.WGN", 2}, {"z.wgn", -1}}},
        {"the exact spelling wins over an earlier one in another case",
         L({"b", "A", "a"}),
         {{"a", 2}, {"A", 1}, {"B", 0}, {"b", 0}, {"c", -1}}},
        {"the first of equal names",
         L({"p.wgn", "q.wgn", "p.wgn", "Q.WGN"}),
         {{"p.wgn", 0}, {"q.wgn", 1}, {"Q.WGN", 3}, {"P.WGN", 0}, {"q.Wgn", 1}}},
        {"only a-z fold, Windows-1252 letters count their case",
         L({"\xe9t\xe9.wgn", "caf\xc9.wgn"}),
         {{"\xe9t\xe9.wgn", 0}, {"\xc9T\xc9.WGN", -1}, {"\xe9T\xe9.WGN", 0}, {"CAF\xc9.WGN", 1}, {"caf\xe9.wgn", -1}}},
        {"a prefix or a longer name is another name",
         L({"ab.wgn", "ab.wgn2"}),
         {{"ab.wg", -1}, {"AB.WGN2", 1}, {"ab.wgn", 0}}},
    };
    for (const Case &c : cases) {
        FileNameIndex index;
        // Each name is asked twice. The first call checks the hand-written row, the second checks
        // that the plain walk by FindFileItem agrees, by then with an index that has already seen
        // the list.
        for (const Lookup &l : c.lookups) {
            EXPECT_EQ(index.find(c.list, 1, l.text), l.row) << c.what << ": " << l.text;
            EXPECT_EQ(index.find(c.list, 1, l.text), FindFileItem(c.list, l.text)) << c.what << ": " << l.text;
        }
    }
}

// The number beside the list stays 7 throughout, so the index cannot rely on it to notice a
// change: the list itself has to show it. The lookups before the first change make sure that there
// are old rows, and an old miss for c.wgn, that could wrongly survive.
TEST(FileNameIndexTest, FollowsEveryChangeOfTheList) {
    QList<QByteArray> list = L({"a.wgn", "b.wgn"});
    FileNameIndex index;
    ASSERT_EQ(index.find(list, 7, "b.wgn"), 1);
    ASSERT_EQ(index.find(list, 7, "c.wgn"), -1);

    list.append("c.wgn");
    EXPECT_EQ(index.find(list, 7, "c.wgn"), 2);
    // Replacing an entry in place leaves the size at 3, so comparing sizes would not reveal this
    // change. The old name must be gone and the new one found in its place.
    list[0] = "d.wgn";
    EXPECT_EQ(index.find(list, 7, "a.wgn"), -1);
    EXPECT_EQ(index.find(list, 7, "D.WGN"), 0);
    // The list is now e, d, b, c, so the names that were there before move down one row: d.wgn
    // from 0 to 1 and c.wgn from 2 to 3.
    list.prepend("e.wgn");
    EXPECT_EQ(index.find(list, 7, "d.wgn"), 1);
    EXPECT_EQ(index.find(list, 7, "c.wgn"), 3);
    list.removeFirst();
    EXPECT_EQ(index.find(list, 7, "e.wgn"), -1);
    EXPECT_EQ(index.find(list, 7, "b.wgn"), 1);
    list = L({"f.wgn"});
    EXPECT_EQ(index.find(list, 7, "b.wgn"), -1);
    EXPECT_EQ(index.find(list, 7, "F.wgn"), 0);
    list.clear();
    EXPECT_EQ(index.find(list, 7, "f.wgn"), -1);
}

TEST(FileNameIndexTest, AnotherListOfTheSameSizeIsIndexedAnew) {
    // Both lists have two entries and are passed with the same number 3, yet a.wgn stands at row 0
    // in one and at row 1 in the other. Rows kept from the first list would give the wrong answer
    // for the second.
    const QList<QByteArray> first = L({"a.wgn", "b.wgn"}), second = L({"b.wgn", "a.wgn"});
    FileNameIndex index;
    EXPECT_EQ(index.find(first, 3, "a.wgn"), 0);
    EXPECT_EQ(index.find(second, 3, "a.wgn"), 1);
    EXPECT_EQ(index.find(first, 4, "B.WGN"), 1);
}

class CatalogueIndex : public ::testing::Test {
  protected:
    void wagon(const QString &file, const QByteArray &name) {
        dir.write(file, "NAAM=" + name + "\r\nBITMAP=p.bmp\r\n");
    }
    KivoList &k() { return dir.k(); }
    // Each file name of the catalogue finds its own row, and the rows are
    // those a walk of the list gives for every other spelling asked.
    void expectRows(const std::vector<Lookup> &others) {
        // This holds for twins such as x.wgn and x.WGN because the exact spelling wins. It would
        // fail for a name listed twice in the same spelling, since the second would find the row
        // of the first.
        for (int i = 0; i < k().DescrListBox.size(); ++i)
            EXPECT_EQ(k().catalogueRowOfFile(k().DescrListBox[i]), i) << k().DescrListBox[i].constData();
        for (const Lookup &l : others) {
            EXPECT_EQ(k().catalogueRowOfFile(l.text), l.row) << l.text;
            EXPECT_EQ(k().catalogueRowOfFile(l.text), FindFileItem(k().DescrListBox, l.text)) << l.text;
        }
    }

    WagonDirFixture dir;
};

TEST_F(CatalogueIndex, ARebuiltCatalogueGivesItsOwnRows) {
    dir.picture("p.bmp");
    wagon("m.wgn", "Middle");
    wagon("z.wgn", "Alpha");
    wagon("x.WGN", "Twin");
    wagon("x.wgn", "Twin");
    BuildWagonTable();
    // The rows follow the NAAM texts and not the file names: Alpha, Middle, Twin, Twin. That puts
    // z.wgn at row 0 and m.wgn at row 1.
    ASSERT_EQ(k().DescrListBox, L({"z.wgn", "m.wgn", "x.wgn", "x.WGN"}));
    expectRows({{"Z.WGN", 0}, {"X.Wgn", 2}, {"a.wgn", -1}});
    const std::uint64_t built = k().CatalogueGeneration;

    // The same files read again under other names and another order.
    QFile::remove(dir.native("z.wgn"));
    // Renaming Middle to Zulu moves m.wgn from row 1 to row 3. With z.wgn removed and a.wgn added
    // the catalogue still has four rows, so its size does not give the change away.
    wagon("m.wgn", "Zulu");
    wagon("a.wgn", "Beta");
    BuildWagonTable();
    EXPECT_GT(k().CatalogueGeneration, built);
    // The twins now stand the other way round.
    ASSERT_EQ(k().DescrListBox, L({"a.wgn", "x.WGN", "x.wgn", "m.wgn"}));
    expectRows({{"z.wgn", -1}, {"M.WGN", 3}, {"X.Wgn", 1}, {"A.wgn", 0}});
}

TEST_F(CatalogueIndex, AnEmptiedCatalogueFindsNothing) {
    dir.picture("p.bmp");
    wagon("a.wgn", "Alpha");
    BuildWagonTable();
    // This lookup comes before the file is removed, so that the later ones would show a row left
    // over from the filled catalogue.
    ASSERT_EQ(k().catalogueRowOfFile("a.wgn"), 0);
    QFile::remove(dir.native("a.wgn"));
    BuildWagonTable();
    EXPECT_EQ(k().catalogueRowOfFile("a.wgn"), -1);
    EXPECT_EQ(k().catalogueRowOfFile("A.WGN"), -1);
}

} // namespace
