// The shared list and text operations and the showing of one vehicle in a
// picture area.
#include "WagonDirFixture.h"

#include "catalogue/ListHelpersGui.h"
#include "catalogue/PictureAreaWidget.h"
#include "catalogue/TextHelpers.h"
#include "catalogue/WagonImageWidget.h"
#include "platform/Ansi.h"
#include "tests/support/ByteLists.h"
#include "tools/fixtures/BmpWriter.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <gtest/gtest.h>

using namespace kivo;
using kivo::test::L;

// The result is two bytes, an ampersand and the letter. A caption with no mark gives its first
// letter, and so does one whose mark is at the very end, as in "Save&". In "a&&b" the byte after
// the first mark is itself an ampersand and is taken as the letter. An empty caption gives two
// blanks, not an empty text.
TEST(HotKeyOf, TakesTheMarkedLetterOrTheFirstOne) {
    struct Case {
        QByteArray caption, hotKey;
    } cases[] = {
        {"Sho&w all", "&w"}, {"Select item:", "&S"}, {"&Cancel", "&C"}, {"", "  "},
        {"Save&", "&S"},     {"a&&b", "&&"},         {"&", "&&"},       {"\xC4nderung", "&\xC4"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HotKeyOf(c.caption), c.hotKey) << c.caption.toStdString();
}

// A kept line ends in CR LF, the last one too, so a list of nothing but empty lines gives an empty
// text and not a lone line break.
TEST(MemoToText, DropsEmptyLinesAndTurnsTabsIntoBlanks) {
    EXPECT_EQ(MemoToText(QList<QByteArray>{"a", "", "b\tc"}), "a\r\nb c\r\n");
    EXPECT_EQ(MemoToText(QList<QByteArray>{}), "");
    EXPECT_EQ(MemoToText(QList<QByteArray>{"", ""}), "");
    // The overload for one text splits at CR LF, at LF and at CR alone. Emptiness is judged
    // without trimming: a line holding just a tab is kept and becomes one blank.
    struct Case {
        QByteArray text, result;
    } cases[] = {
        {"", ""},
        {"a\r\n\r\nb\tc", "a\r\nb c\r\n"},
        {"a\n\nb\tc\n", "a\r\nb c\r\n"},
        {"a\rb\r\rc", "a\r\nb\r\nc\r\n"},
        {"\t", " \r\n"},
        {"\r\n", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MemoToText(c.text), c.result) << c.text.toStdString();
}

// The memo holds Unicode and the result is in single bytes: the UTF-8 pair C3 A4 comes out as the
// one byte E4.
TEST(MemoToText, OfAMemo) {
    QPlainTextEdit memo;
    memo.setPlainText(QString::fromUtf8("a\n\nb\tc \xC3\xA4"));
    EXPECT_EQ(MemoToText(&memo), "a\r\nb c \xE4\r\n");
    memo.clear();
    EXPECT_EQ(MemoToText(&memo), "");
}

// The first of equal items wins, a trailing blank makes a text different, and -1 stands for not
// found.
TEST(FindExactItem, CountsCase) {
    // The last entry is written in two pieces because a hex escape takes as many hex digits as
    // follow: in one piece, the "be" of "bergang" would be read as part of the number.
    struct Case {
        QList<QByteArray> list;
        QByteArray text;
        int position;
    } cases[] = {
        {{}, "ABC", -1},
        {{"Abc", "ABC"}, "ABC", 1},
        {{"Abc", "ABC"}, "abc", -1},
        {{"x", "y", "y"}, "y", 1},
        {{"Tank wagen"}, "Tank wagen ", -1},
        {{"\xDC"
          "bergang"},
         "\xDC"
         "bergang",
         0},
    };
    // The same table runs through both overloads. The widget gets its items in Unicode while the
    // text searched for stays in single bytes, so the last case also checks the conversion between
    // them.
    for (const Case &c : cases) {
        EXPECT_EQ(FindExactItem(c.list, c.text), c.position) << c.text.toStdString();
        QListWidget widget;
        for (const QByteArray &item : c.list)
            widget.addItem(fromAnsi(item));
        EXPECT_EQ(FindExactItem(&widget, c.text), c.position) << c.text.toStdString();
    }
}

// The ending is matched without regard to case and cut from the name shown. For "d.Trn.trn" more
// than the last ending goes, which leaves "d".
TEST(ListTrainFiles, ListsTheTrainsOfTheCurrentDirectory) {
    test::WagonDirFixture dir;
    QDir(dir.tmp.path()).mkpath("Kivo/Special");
    // Opening for writing creates the empty file, and the temporary object closes it at the end of
    // the statement. "c.txt" is there to be left out by the mask.
    for (const char *name : {"b.trn", "A.TRN", "c.txt", "d.Trn.trn"})
        QFile(dir.tmp.path() + "/Kivo/Special/" + name).open(QIODevice::WriteOnly);
    QFile(dir.tmp.path() + "/Kivo/Trains/elsewhere.trn").open(QIODevice::WriteOnly);
    dir.k().CurrentTrainDir = "Special";
    QComboBox box;
    // An item from before must be gone afterwards, so the box has to be emptied before it is
    // filled.
    box.addItem("left over");
    ListTrainFiles(&box);
    QStringList items;
    for (int i = 0; i < box.count(); ++i)
        items << box.itemText(i);
    EXPECT_EQ(items, QStringList({"A", "b", "d"}));
    // The directory is kept with a backslash, although the files above were made with forward
    // slashes.
    EXPECT_EQ(dir.k().FileListBox1.Directory, dir.k().start.DataDir + "\\Special");
    EXPECT_EQ(dir.k().FileListBox1.Mask, "*.trn");
}

namespace {

// A catalogue whose rows are the given wagons, each with a wagon file and,
// unless asked otherwise, a picture of 100 x 40.
class ShowTest : public ::testing::Test {
  protected:
    // Adds one wagon at the same position in the table and in both list boxes, so the first call
    // gives position 0, the next 1. With writeFile or writePicture false the row is still added
    // and just the file is left out, which is how the tests get a missing one.
    void addWagon(const QByteArray &name, const QByteArray &file, const QByteArray &bitmap, bool dontShow = false,
                  bool writeFile = true, bool writePicture = true) {
        WagonRecord r;
        r.Info.Name = name;
        r.Info.Bitmap = bitmap;
        r.Info.FileName = file;
        r.Info.DontShow = dontShow;
        r.Info.Goederen = true;
        // Lines starting with an asterisk are the description and the others are settings. The
        // DONTSHOW line stands between two description lines, so the two kinds may be mixed.
        if (writeFile)
            dir.write(fromAnsi(file), "NAAM=" + name + "\r\nBITMAP=" + bitmap + "\r\nGOEDEREN=1\r\n*First line\r\n" +
                                          (dontShow ? "DONTSHOW=1\r\n" : "") + "*Length#9 24 m\r\n");
        if (writePicture) {
            QImage img(100, 40, QImage::Format_RGB32);
            img.fill(qRgb(10, 20, 30));
            dir.write(fromAnsi(bitmap), fixtures::writeBmp(img, {8}));
        }
        k().WagonTable.push_back(r);
        // The count is a field of its own with 16 bits and has to be brought in line after a row
        // is added.
        k().WagonCount = std::uint16_t(k().WagonTable.size());
        k().WagonListBox.append(name);
        k().DescrListBox.append(file);
    }

    // The functions under test are handed no catalogue, so what a test sets here is what they work
    // on.
    KivoList &k() { return dir.k(); }

    void show(int index) { ShowWagon(&area, area.errorLabel(), &memo, index, info); }

    // The area is not opened as a window, so isVisible() would be false whatever happened.
    // isVisibleTo() asks whether the label would show if the area did.
    bool errorShown() const { return area.errorLabel()->isVisibleTo(&area); }
    QString errorText() const { return area.errorLabel()->text(); }
    bool pictureShown() const { return area.image()->shown(); }

    // Members are built in this order and destroyed in reverse, so the folder and the catalogue
    // exist before the picture area and outlast it.
    test::WagonDirFixture dir;
    PictureAreaWidget area;
    QPlainTextEdit memo;
    WagonInfo info;
};

} // namespace

// Both lists stay in step, the same row meaning the same wagon. With Beta left out, Gamma is row 1
// of the lists but position 2 of the catalogue, so a row must not be used as a position.
TEST_F(ShowTest, FillWagonListsLeavesOutHiddenWagonsUnlessAllAreShown) {
    addWagon("Alpha", "alpha.wgn", "a.bmp");
    addWagon("Beta", "beta.wgn", "b.bmp", true);
    addWagon("Gamma", "gamma.wgn", "g.bmp");
    QListWidget names, files;
    names.addItem("left over");
    FillWagonLists(&names, &files, false);
    EXPECT_EQ(listItems(&names), QList<QByteArray>({"Alpha", "Gamma"}));
    EXPECT_EQ(listItems(&files), QList<QByteArray>({"alpha.wgn", "gamma.wgn"}));
    FillWagonLists(&names, &files, true);
    EXPECT_EQ(listItems(&names), QList<QByteArray>({"Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(listItems(&files), QList<QByteArray>({"alpha.wgn", "beta.wgn", "gamma.wgn"}));
}

TEST_F(ShowTest, ShownWagonHasPictureDescriptionAndFacts) {
    addWagon("Alpha", "alpha.wgn", "a.bmp");
    memo.setPlainText("old");
    // Hidden beforehand, so that the check further down proves that showing the wagon brings it
    // back.
    area.placeholder()->hide();
    show(0);
    EXPECT_TRUE(pictureShown());
    EXPECT_FALSE(errorShown());
    // Centred and standing on the lower edge of a band of 359 x 95: (359 - 100) / 2 = 129 and 95 -
    // 40 = 55.
    EXPECT_EQ(area.image()->geometry(), QRect(129, 55, 100, 40)); // fitted
    EXPECT_TRUE(area.placeholder()->isVisibleTo(&area));
    // The asterisks are gone, "#9" has become a tab and the blank after it stays. None of the
    // settings lines reaches the memo.
    EXPECT_EQ(memo.toPlainText(), "First line\nLength\t 24 m");
    EXPECT_EQ(memo.textCursor().position(), 0);
    EXPECT_EQ(info.Name, "Alpha");
    EXPECT_TRUE(info.Goederen);
    EXPECT_EQ(info.PictureFacts, "100 x 40 x 8 bpp");
}

TEST_F(ShowTest, ErrorTextsInTheCurrentLanguage) {
    k().errmsgLines[3] = "Bilddatei";
    k().errmsgLines[4] = "nicht gefunden!";
    k().errmsgLines[6] = "Fehlende Wagenbeschreibung!";
    k().errmsgLines[7] = "Wagenbeschreibung";
    k().errmsgPictureFaults = {"ist zu gro\xdf!", "ist kein Windows-Bitmap!", "ist unvollst\xe4ndig!", "unlesbar!"};
    addWagon("Alpha", "alpha.wgn", "a.bmp", false, true, false); // no picture
    addWagon("Beta", "beta.wgn", "b.bmp", false, false, true);   // no wagon file
    addWagon("Gamma", "gamma.wgn", "g.bmp");
    // Written after addWagon, because it replaces the good picture stored there under the same
    // name. The same holds for the two pictures below.
    dir.write("g.bmp", QByteArray("GIF89a") + QByteArray(100, '\0')); // a foreign format
    addWagon("Kappa", "kappa.wgn", "k.bmp");
    dir.write("k.bmp", fixtures::writeBmp(QImage(30, 20, QImage::Format_RGB32), {24}).chopped(7)); // cut short
    addWagon("Lambda", "lambda.wgn", "l.bmp");
    QByteArray huge = fixtures::writeBmp(QImage(4, 4, QImage::Format_RGB32), {24});
    // The width of a bitmap stands in bytes 18 to 21, lowest byte first, so 0x02 in the last one
    // means 2 x 16,777,216.
    huge[18] = 0, huge[19] = 0, huge[20] = 0, huge[21] = char(0x02); // 33,554,432 pixels wide
    dir.write("l.bmp", huge);
    // Indexes 0 to 4 are the wagons in the order they were added. Both negative ones clear the
    // picture, but -1 reports a missing description while -2 leaves the area without a message.
    struct Case {
        int index;
        QString text;
        bool shown;
    } cases[] = {
        {0, "Bilddatei a.bmp nicht gefunden!", true},
        {1, "Wagenbeschreibung beta.wgn nicht gefunden!", true},
        {2, "Bilddatei g.bmp ist kein Windows-Bitmap!", true},
        {3, "Bilddatei k.bmp ist unvollst\u00e4ndig!", true},
        {4, "Bilddatei l.bmp ist zu gro\u00df!", true},
        {-1, "Fehlende Wagenbeschreibung!", true},
        {-2, "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        // Shown again before the call, so that a picture still hidden from the case before cannot
        // pass the check.
        area.image()->show();
        show(c.index);
        EXPECT_EQ(errorShown(), c.shown);
        EXPECT_EQ(errorText(), c.text);
        EXPECT_FALSE(pictureShown());
        EXPECT_FALSE(area.placeholder()->isVisibleTo(&area));
    }
}

TEST_F(ShowTest, APictureLongerThanAnyScreenIsShown) {
    // As long as a short train: the strip and the screensaver draw it.
    QImage img(20000, 60, QImage::Format_RGB32);
    img.fill(qRgb(0, 255, 0));
    // The last mark is at 20 x 997 = 19940, close to the right end. Finding it in the drawn
    // picture proves that the far end was not cut off.
    for (int x = 0; x < img.width(); x += 997)
        img.setPixel(x, 30, qRgb(200, 10, 10));
    addWagon("Long", "long.wgn", "huge.bmp");
    dir.write("huge.bmp", fixtures::writeBmp(img, {24}));
    show(0);
    EXPECT_FALSE(errorShown()) << errorText().toStdString();
    ASSERT_TRUE(pictureShown());
    EXPECT_EQ(info.PictureFacts, "20000 x 60 x 24 bpp");
    EXPECT_EQ(area.image()->pictureWidth(), 20000);
    const QImage drawn = area.image()->pixmap().toImage();
    // Setting the alpha bits makes the comparison one of colour alone.
    EXPECT_EQ(drawn.pixel(19940, 30) | 0xFF000000u, qRgb(200, 10, 10));
}

TEST_F(ShowTest, CatalogueItemIsShownOnceUntilACompositionItemIsShown) {
    addWagon("Alpha", "alpha.wgn", "a.bmp");
    addWagon("Beta", "beta.wgn", "b.bmp");
    // The second name is in capitals, unlike the catalogue's, and is still found at position 1.
    const QList<QByteArray> files{"alpha.wgn", "BETA.WGN"};
    // With -1 the first choice cannot be taken for a repeat of the wagon shown last.
    k().LastShownWagon = -1;
    ShowCatalogueItem(files, 1, &area, area.errorLabel(), &memo, info);
    EXPECT_EQ(k().LastShownWagon, 1);
    // Showing an item of one kind sets the other kind's marker to -2, which is no row. -1 would
    // not do, since it is the row of a list with nothing selected.
    EXPECT_EQ(k().ShownCompositionIndex, -2);
    EXPECT_EQ(info.Name, "Beta");
    EXPECT_TRUE(pictureShown());

    // The picture vanishes; choosing the same item again does not look.
    ASSERT_TRUE(QFile::remove(dir.native("b.bmp")));
    ShowCatalogueItem(files, 1, &area, area.errorLabel(), &memo, info);
    EXPECT_TRUE(pictureShown());
    EXPECT_FALSE(errorShown());

    // A composition item in between makes the next choice show it anew.
    ShowCompositionItem(QList<QByteArray>{"Alpha"}, 0, k().WagonListBox, &area, area.errorLabel(), &memo, info);
    EXPECT_EQ(k().LastShownWagon, -2);
    EXPECT_EQ(k().ShownCompositionIndex, 0);
    EXPECT_EQ(info.Name, "Alpha");
    ShowCatalogueItem(files, 1, &area, area.errorLabel(), &memo, info);
    EXPECT_FALSE(pictureShown());
    // The file was removed above, so this message proves that the disk was looked at again.
    EXPECT_EQ(errorText(), "Picture file b.bmp not found!");
}

// The text of the composition item is looked up in the list of available wagons, and a name not
// found there is reported as a missing description. With no row selected the area is cleared
// without a message.
TEST_F(ShowTest, CompositionItems) {
    addWagon("Alpha", "alpha.wgn", "a.bmp");
    QListWidget composition, available;
    composition.addItems({"Alpha", "alpha", "Gone"});
    available.addItems({"Alpha"});
    struct Case {
        int row;
        bool picture;
        QString error;
        bool errorVisible;
    } cases[] = {
        {0, true, "", false},
        {1, false, "Missing or invalid wagon description!", true}, // case counts
        {2, false, "Missing or invalid wagon description!", true},
        {-1, false, "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        composition.setCurrentRow(c.row);
        ShowCompositionItem(&composition, &available, &area, area.errorLabel(), &memo, info);
        EXPECT_EQ(k().ShownCompositionIndex, c.row);
        EXPECT_EQ(k().LastShownWagon, -2);
        EXPECT_EQ(pictureShown(), c.picture);
        EXPECT_EQ(errorShown(), c.errorVisible);
        // For the wagon that is shown the label is hidden, so its text is of no interest.
        if (c.errorVisible || c.row < 0) {
            EXPECT_EQ(errorText(), c.error);
        }
    }
}

TEST_F(ShowTest, CatalogueListWidgetUsesItsSelectedRow) {
    addWagon("Alpha", "alpha.wgn", "a.bmp");
    addWagon("Beta", "beta.wgn", "b.bmp");
    QListWidget names, files;
    FillWagonLists(&names, &files, true);
    // Reset so that the first choice is not taken for one already shown.
    k().LastShownWagon = -1;
    files.setCurrentRow(0);
    ShowCatalogueItem(&files, &area, area.errorLabel(), &memo, info);
    EXPECT_EQ(info.Name, "Alpha");
    files.setCurrentRow(1);
    ShowCatalogueItem(&files, &area, area.errorLabel(), &memo, info);
    EXPECT_EQ(info.Name, "Beta");
    EXPECT_EQ(k().LastShownWagon, 1);
}

// Two wagon files whose names differ only in case, as Linux allows: each
// list item shows its own file's details; a name that matches neither
// exactly finds the first one without regard to case.
TEST_F(ShowTest, FilesWhoseNamesDifferOnlyInCaseShowTheirOwnDetails) {
    addWagon("Lower", "coach.wgn", "lower.bmp");
    addWagon("Upper", "COACH.wgn", "upper.bmp");
    const QList<QByteArray> files{"coach.wgn", "COACH.wgn", "Coach.WGN"};
    // The third name matches neither file exactly and so gives position 0. The last case returns
    // to position 1 after the other file was shown, to prove that nothing is carried over.
    struct Case {
        int selected;
        int position;
        QByteArray name;
    } cases[] = {{1, 1, "Upper"}, {0, 0, "Lower"}, {2, 0, "Lower"}, {1, 1, "Upper"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.selected);
        ShowCatalogueItem(files, c.selected, &area, area.errorLabel(), &memo, info);
        EXPECT_EQ(k().LastShownWagon, c.position);
        EXPECT_EQ(info.Name, c.name);
        // The file name in info is the catalogue's spelling, not that of the list item:
        // "Coach.WGN" gives "coach.wgn".
        EXPECT_EQ(info.FileName, files[c.position]);
        EXPECT_TRUE(pictureShown());
        // Selections 0 and 2 follow each other and both lead to position 0. Without the reset the
        // second would count as already shown and would not be looked up.
        k().LastShownWagon = -1;
    }
    // The exact "a" at 2 wins over the "A" before it. "B" has no exact match and falls back to the
    // "b" at 0.
    EXPECT_EQ(FindFileItem(L({"b", "A", "a"}), "a"), 2);
    EXPECT_EQ(FindFileItem(L({"b", "A", "a"}), "B"), 0);
    EXPECT_EQ(FindFileItem(L({"b", "A", "a"}), "c"), -1);
}
