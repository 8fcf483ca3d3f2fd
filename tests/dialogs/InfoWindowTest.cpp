// The train and wagon information window: the road from the main window, the
// texts and facts, the marking of equal names with its warning, stretching
// with its percentage, "Show all", pictures that do not load, an empty
// catalogue, the resize rules and the colour settings from the pop-up menu.
#include "catalogue/PictureAreaWidget.h"
#include "catalogue/ScrollBoxWidget.h"
#include "catalogue/WagonImageWidget.h"
#include "dialogs/Kivo_Unit11.h"
#include "dialogs/Kivo_Unit5.h"
#include "dialogs/MarkerShapeWidget.h"
#include "tests/dialogs/DialogsFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

using namespace kivo;
using namespace kivo::test;

namespace {

// Drives the train and wagon information window through a temporary installation and checks what
// it displays, which settings it changes and when it warns. A test first writes its wagon files,
// then calls start(), which loads the settings and builds the catalogue from those files, and then
// open(), which shows the window without a modal loop. Files added after start() are not in the
// catalogue until it is built again. The helpers click rows and read back the chosen file, the
// error label, the recorded message boxes and the painted pixels. The window is kept between calls
// of open(), so a test can compare one showing with the next.
class InfoWindowTest : public DialogsFixture {
  protected:
    // start() is left to each test, because the wagon files have to exist before the catalogue is
    // built from them.
    void SetUp() override {
        DialogsFixture::SetUp();
        k().settings = ProgramSettings();
    }
    // Both dialogs are destroyed before the base class destroys the main window.
    void TearDown() override {
        form.reset();
        colours.reset();
        DialogsFixture::TearDown();
    }

    // Needs start() to have run, so that the settings and the language are loaded. The colour
    // dialog is made along with the window because the pop-up menu test expects a TForm11 to open.
    void create() {
        form = std::make_unique<TForm5>();
        colours = std::make_unique<TForm11>();
    }
    // What the main window does, then the showing without a modal loop.
    void open() {
        // A second call in the same test shows the same window again, so anything left over from
        // the previous showing would be noticed. ResizeRules calls create() itself to check the
        // position before the first showing.
        if (!form)
            create();
        form->Prepare();
        form->show();
        // The opening goes on after show() returns, so the checks wait for OpeningDone() and then
        // for the activation. An ASSERT that fails here leaves only this helper; the calling test
        // goes on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->OpeningDone(); }));
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    QListWidget *list() const { return form->ListBox1; }
    // The row is scrolled into view first, since the rectangle of a row out of view lies outside
    // the viewport and the click would miss it. The check on the current row catches a click that
    // landed elsewhere.
    void clickRow(int row) {
        list()->scrollToItem(list()->item(row));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(list()->item(row)).center());
        ASSERT_EQ(list()->currentRow(), row);
    }
    // Reads the file name from the current item of ListBox1DF. Unlike the vehicle name, it tells
    // two vehicles with equal names apart. Without a current item the result is empty.
    QString shownFile() const {
        return form->ListBox1DF->currentItem() ? form->ListBox1DF->currentItem()->text() : QString();
    }
    // Asks for isHidden() and not isVisible(), so the answer depends on the label's own state and
    // not on whether the window around it is on the screen.
    bool errorShown() const { return !form->ErrorLbl->isHidden(); }
    // Counts boxes of the information kind with exactly this text since the start of the test,
    // over all showings. Each match adds 1, as the condition is used as a number.
    int informationBoxes(const QString &text) const {
        int n = 0;
        for (const RecordedMessage &m : boxes.boxes)
            n += m.kind == RecordedMessage::Information && m.text == text;
        return n;
    }
    // Looks for one pixel of exactly colour c in the row. Smoothed edges of letters are blends and
    // do not count, so a fully covered pixel is needed. The row must be in view; the right side is
    // cut at the image because an item can be wider than the viewport.
    static bool rowHolds(QListWidget *l, const QImage &img, int row, QColor c) {
        const QRect r = l->visualItemRect(l->item(row));
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right() && x < img.width(); ++x)
                if (img.pixelColor(x, y) == c)
                    return true;
        return false;
    }

    std::unique_ptr<TForm5> form;
    std::unique_ptr<TForm11> colours;
};

} // namespace

TEST_F(InfoWindowTest, OpensFromTheMainWindowWithItsTextsAndFacts) {
    // In the description, "#9" stands for a tab, so "Length#9 18 m" is expected in the memo as
    // "Length", a tab and " 18 m".
    wagon("alpha.wgn", "Alpha", "ALPHA.BMP", Loco | Goods, plainPicture(100, 40), {"Express loco", "Length#9 18 m"});
    wagon("beta.wgn", "Beta", "BETA.BMP", Pass | Hidden);
    start("Deutsch", "Stretch=1\r\nShowAll=0\r\n");
    create();
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    bool checked = false;
    // Has to be queued before the click on AbouttrnsBtn: that click enters the modal loop and
    // returns only when the window is closed, which the click on OK at the end of this function
    // does.
    whenOpen<TForm5>([&](TForm5 *w) {
        QTest::qWaitFor([&] { return w->OpeningDone(); });
        checked = true;
        EXPECT_FALSE(main->isVisible()) << "the main window is hidden";
        EXPECT_EQ(w->windowTitle(), "Zuginformationen");
        EXPECT_EQ(w->Label1->text(), QString::fromUtf8("Wählen Sie einen Zug oder Wagen:"));
        EXPECT_GE(w->Label1->width(), w->Label1->sizeHint().width());
        EXPECT_EQ(w->ShowAllChkBx->text(), "&Alle zeigen");
        // The picture box is 359 x 95 inside and the picture 100 x 40. The width would allow 359%,
        // the height 95 / 40 = 237.5%; the smaller one counts and its fraction is cut off, giving
        // 237.
        EXPECT_EQ(w->StretchChkBx->text(), "&Strecken (237%)");
        EXPECT_GE(w->StretchChkBx->width(), w->StretchChkBx->sizeHint().width());
        EXPECT_EQ(w->ClrSetMnuItem1->text(), "Farbeinstellungen");
        EXPECT_TRUE(w->StretchChkBx->isChecked());
        EXPECT_FALSE(w->ShowAllChkBx->isChecked());
        EXPECT_EQ(w->ListBox1->count(), 1) << "the hidden wagon is not listed";
        EXPECT_EQ(w->ListBox1->currentRow(), 0);
        EXPECT_TRUE(w->ListBox1->hasFocus());
        EXPECT_EQ(w->WagonNameLbl->text(), "Wagenname: Alpha");
        EXPECT_EQ(w->DescrFNameLbl->text(), "Wagenbeschreibung: alpha.wgn");
        EXPECT_EQ(w->PictFNameLbl->text(), "Bilddatei: ALPHA.BMP, 100 x 40 x 24 bpp");
        EXPECT_EQ(w->Image1->toolTip(), "Bilddatei: ALPHA.BMP, 100 x 40 x 24 bpp");
        EXPECT_EQ(w->KommMemo1->toPlainText(), "Express loco\nLength\t 18 m");
        // Same order as the labels below: locomotive, passenger, goods, hidden. Alpha was written
        // with Loco | Goods, so the first and third are lit.
        const bool lit[] = {true, false, true, false};
        const QLabel *flags[] = {w->LocomotiefLbl, w->PassagierLbl, w->GoederenLbl, w->DontShowLbl};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(flags[i]->isEnabled(), lit[i]) << i;
        // Show all lists the hidden one and the setting follows the box.
        QTest::mouseClick(w->ShowAllChkBx, Qt::LeftButton);
        EXPECT_TRUE(k().settings.ShowAllWagons);
        EXPECT_EQ(w->ListBox1->count(), 2);
        QTest::mouseClick(w->OKBtn, Qt::LeftButton);
    });
    QTest::mouseClick(main->AbouttrnsBtn, Qt::LeftButton);
    // Without this flag the test would pass its inner checks simply by never running them.
    EXPECT_TRUE(checked);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(main->isVisible()) << "the main window is back";
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(InfoWindowTest, MarksARepeatedNameAndWarnsOncePerShowing) {
    // The list is sorted by name, so Alpha, though written last, is row 0. The two equal names
    // follow as rows 1 and 2, and the lower-case one is row 3.
    wagon("tank1.wgn", "Tankwagen", "T1.BMP");
    wagon("tank2.wgn", "Tankwagen", "T2.BMP");
    wagon("tank3.wgn", "tankwagen", "T3.BMP");
    wagon("alpha.wgn", "Alpha", "A.BMP");
    start();
    // Set after start(), which loads the settings and would replace them. Red is in the lowest
    // byte and blue in the third. Entry 0 colours a marked row that is not selected, entry 1 a
    // marked row that is.
    k().settings.ErrorColors[0] = 0x0000C8; // red 200
    k().settings.ErrorColors[1] = 0xC80000; // blue 200
    const QColor marked(200, 0, 0), markedSelected(0, 0, 200);
    open();
    EXPECT_EQ(informationBoxes("There are duplicate wagon names!"), 1);
    // The total is checked as well, so a box of another kind or with another text would also fail.
    EXPECT_EQ(boxes.boxes.size(), 1u);
    QImage img = list()->viewport()->grab().toImage();
    EXPECT_TRUE(rowHolds(list(), img, 2, marked)) << "the second of two equal names";
    EXPECT_FALSE(rowHolds(list(), img, 1, marked)) << "the first looks normal";
    EXPECT_FALSE(rowHolds(list(), img, 3, marked)) << "a name that differs in case";
    clickRow(2);
    img = list()->viewport()->grab().toImage();
    EXPECT_TRUE(rowHolds(list(), img, 2, markedSelected));
    EXPECT_EQ(shownFile(), "tank2.wgn");

    // Another activation, real and sent: no second warning, the choice stays.
    QDialog other;
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    other.hide();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QEvent activate(QEvent::WindowActivate);
    // The window is already active at this point, so this event arrives without any real change of
    // activation.
    QApplication::sendEvent(form.get(), &activate);
    EXPECT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(list()->currentRow(), 2);
    EXPECT_EQ(shownFile(), "tank2.wgn");

    // The next showing warns again.
    form->accept();
    // The same window is shown again; the selection starts over at row 0 although row 2 was chosen
    // before.
    open();
    EXPECT_EQ(informationBoxes("There are duplicate wagon names!"), 2);
    EXPECT_EQ(list()->currentRow(), 0);
}

// Only the rows in view are looked at: equal names further down are found
// when they come into view, whichever way the list gets there.
TEST_F(InfoWindowTest, EqualNamesOutOfViewAreFoundWhenTheyComeIntoView) {
    for (int i = 0; i < 59; ++i) {
        // Two digits make the order of the text the order of the numbers: "Coach 05" comes before
        // "Coach 10". The 59 coaches fill rows 0 to 58 until the twin moves those after 45 down by
        // one, which makes 60 rows.
        const QByteArray n = QByteArray::number(i).rightJustified(2, '0');
        wagon("c" + n + ".wgn", "Coach " + n, "C.BMP");
    }
    wagon("twin.wgn", "Coach 45", "C.BMP"); // rows 45 and 46
    start();
    open();
    EXPECT_EQ(informationBoxes("There are duplicate wagon names!"), 0) << "the pair is out of view";
    EXPECT_FALSE(k().DuplicateNamesSeen);
    // The row under the lowest pixel of the viewport, even if it is only partly visible. If the
    // rows did not reach that far down, the result would be -1 and the next check would stop the
    // test.
    const int lastInView = list()->indexAt(QPoint(0, list()->viewport()->height() - 1)).row();
    ASSERT_GT(lastInView, 0);
    ASSERT_LT(lastInView, 45);
    // Down to the last row in view and one beyond it: still out of view.
    for (int row = 1; row <= lastInView + 1; ++row)
        QTest::keyClick(list(), Qt::Key_Down);
    ASSERT_EQ(list()->currentRow(), lastInView + 1);
    EXPECT_FALSE(k().DuplicateNamesSeen);
    // The end of the list brings the pair into view.
    QTest::keyClick(list(), Qt::Key_End);
    ASSERT_EQ(list()->currentRow(), 59);
    // The pair is noticed as soon as it is painted, but noticing it only sets this flag; the
    // message belongs to the opening.
    EXPECT_TRUE(k().DuplicateNamesSeen);
    EXPECT_EQ(informationBoxes("There are duplicate wagon names!"), 0) << "only an opening warns";
    // The next opening, with the pair in view at the bottom, warns.
    form->accept();
    open();
    EXPECT_EQ(informationBoxes("There are duplicate wagon names!"), 1);
}

TEST_F(InfoWindowTest, StretchShowsItsPercentage) {
    wagon("long.wgn", "Long coach", "LONG.BMP", Pass, plainPicture(500, 40));
    start("English", "Stretch=1\r\n");
    open();
    EXPECT_EQ(form->PictScrlBx->clientWidth(), 359);
    // The width limits here: 359 / 500 = 71.8%, cut to 71.
    EXPECT_EQ(form->StretchChkBx->text(), "&Stretch (71%)");
    // The height becomes 40 * 359 / 500 = 28.72, cut to 28. The picture stands on the lower edge
    // of the box, so its top is at 95 - 28 = 67. At natural size below, it is 95 - 40 = 55.
    EXPECT_EQ(form->Image1->geometry(), QRect(0, 67, 359, 28));
    QTest::mouseClick(form->StretchChkBx, Qt::LeftButton);
    EXPECT_FALSE(k().settings.StretchPictures);
    EXPECT_EQ(form->StretchChkBx->text(), "&Stretch");
    EXPECT_EQ(k().ZoomPercent, 100);
    EXPECT_EQ(form->Image1->geometry(), QRect(0, 55, 500, 40));
    // At natural size the picture is 500 wide in a box of 359, so it has to be scrolled.
    EXPECT_TRUE(form->PictScrlBx->horizontalBarShown());
    EXPECT_TRUE(form->PictScrlBar->isHidden());
    EXPECT_EQ(form->PictPnl->height(), 113);
    // The click on the check box must not keep the focus there, so that the arrow keys still move
    // through the list.
    EXPECT_TRUE(list()->hasFocus());
}

TEST_F(InfoWindowTest, ShowAllOffKeepsTheVehicleOrTakesTheNextVisibleOne) {
    wagon("alpha.wgn", "Alpha", "A.BMP");
    wagon("beta.wgn", "Beta", "B.BMP", Goods | Hidden);
    wagon("tank1.wgn", "Tankwagen", "T1.BMP");
    wagon("tank2.wgn", "Tankwagen", "T2.BMP");
    wagon("zeta.wgn", "Zeta", "Z.BMP", Goods | Hidden);
    start();
    struct Case {
        int chosenRow; // with all shown: Alpha, Beta, Tankwagen, Tankwagen, Zeta
        const char *file;
        int row; // after switching off: Alpha, Tankwagen, Tankwagen
        const char *shown;
    } cases[] = {
        {0, "alpha.wgn", 0, "alpha.wgn"},
        {1, "beta.wgn", 1, "tank1.wgn"},  // hidden: the next visible one
        {3, "tank2.wgn", 2, "tank2.wgn"}, // kept by its file, not by its name
        {4, "zeta.wgn", 2, "tank2.wgn"},  // hidden and the last: the last one
    };
    for (const Case &c : cases) {
        // Set again in every round, because the click on the check box below has switched the
        // setting off.
        k().settings.ShowAllWagons = true;
        open();
        ASSERT_EQ(list()->count(), 5);
        clickRow(c.chosenRow);
        ASSERT_EQ(shownFile(), c.file);
        // A vehicle that stays shown is not read again.
        builder->addWagon("alpha.wgn", "NAAM=Alpha\r\nBITMAP=A.BMP\r\n*Changed on disk\r\n");
        // Taken after the opening, which has already warned once. Switching the box fills the list
        // anew with the equal names in view, so exactly one more message is expected.
        const std::size_t before = boxes.boxes.size();
        QTest::mouseClick(form->ShowAllChkBx, Qt::LeftButton);
        EXPECT_FALSE(k().settings.ShowAllWagons);
        EXPECT_EQ(list()->count(), 3);
        EXPECT_EQ(list()->currentRow(), c.row) << c.file;
        EXPECT_EQ(shownFile(), c.shown) << c.file;
        EXPECT_EQ(form->DescrFNameLbl->text(), QString("Wagon description: ") + c.shown);
        EXPECT_EQ(boxes.boxes.size(), before + 1) << "the equal names are reported again";
        // Only the first case can reveal a second reading: alpha.wgn is on display when its file
        // changes, and its old text must stay. The other vehicles have "First line" as their own
        // text.
        EXPECT_EQ(form->KommMemo1->toPlainText(), "First line") << c.file;
        form->accept();
    }
    // Switching it on keeps the second of the two equal names.
    open();
    ASSERT_EQ(list()->count(), 3);
    clickRow(2);
    QTest::mouseClick(form->ShowAllChkBx, Qt::LeftButton);
    EXPECT_EQ(list()->count(), 5);
    // Row 2 of the short list is tank2.wgn; with Beta back in front of it, the same file is row 3.
    EXPECT_EQ(list()->currentRow(), 3);
    EXPECT_EQ(shownFile(), "tank2.wgn");
}

TEST_F(InfoWindowTest, PicturesThatDoNotLoadShowTheErrorTextAndKeepTheBand) {
    wagon("alpha.wgn", "Alpha", "ALPHA.BMP", Goods, plainPicture(600, 40));
    wagon("beta.wgn", "Beta", "BETA.BMP", Goods, QImage());
    // The content begins with the mark of a GIF file in spite of its .BMP name, so the file is
    // found but refused for its format.
    builder->addPictureFile("BETA.BMP", QByteArray("GIF89a") + QByteArray(100, '\0'));
    wagon("delta.wgn", "Delta", "DELTA.BMP", Goods, QImage()); // no picture file
    wagon("gamma.wgn", "Gamma", "GAMMA.BMP", Goods, QImage());
    builder->addPictureFile("GAMMA.BMP", QByteArray()); // an empty picture
    start();
    open();
    // Only the wagon-file report on the missing picture came before.
    const std::size_t reported = boxes.boxes.size();
    ASSERT_EQ(shownFile(), "alpha.wgn");
    EXPECT_TRUE(form->Image1->shown());
    // The picture is 600 wide, more than the 359 of the box. The error shown next therefore
    // replaces a picture that had a scroll bar.
    EXPECT_TRUE(form->PictScrlBx->horizontalBarShown());
    // The second round reaches the error again after a picture has been shown in between, so both
    // changes, picture to error and back, are covered.
    for (int round = 0; round < 2; ++round) {
        clickRow(1); // the foreign format
        EXPECT_FALSE(form->Image1->shown()) << "no picture of the previous vehicle";
        EXPECT_TRUE(errorShown());
        EXPECT_EQ(form->ErrorLbl->text(), "Picture file BETA.BMP is not a Windows bitmap!");
        // The text ends after the comma, as there is no size to report for a picture that did not
        // load.
        EXPECT_EQ(form->PictFNameLbl->text(), "Picture file: BETA.BMP, ");
        EXPECT_EQ(form->KommMemo1->toPlainText(), "First line");
        EXPECT_EQ(boxes.boxes.size(), reported) << "no error report";
        // The band keeps its height at every resize.
        for (int w : {600, 650, 540}) {
            form->resize(w, 400);
            EXPECT_EQ(form->PictPnl->height(), 113) << w;
            EXPECT_EQ(form->PictScrlBx->clientHeight(), 95) << w;
        }
        clickRow(0);
        EXPECT_TRUE(form->Image1->shown());
    }
    clickRow(2); // a missing picture
    EXPECT_EQ(form->ErrorLbl->text(), "Picture file DELTA.BMP not found!");
    QTest::mouseClick(form->StretchChkBx, Qt::LeftButton);
    EXPECT_EQ(form->StretchChkBx->text(), "&Stretch") << "no percentage over an error";
    clickRow(0);
    // The window was last resized to 540, which makes the box 540 - 162 = 378 wide. The picture is
    // 600 wide, so the fit is 63%; 100 would mean it was not fitted after the error.
    EXPECT_NE(form->StretchChkBx->text(), "&Stretch (100%)");
    // A picture of 0 x 0 offers no ratio to calculate. It counts as loaded, without an error text,
    // and shows 100%.
    clickRow(3); // the empty picture is at its natural scale
    EXPECT_FALSE(errorShown());
    EXPECT_EQ(form->PictFNameLbl->text(), "Picture file: GAMMA.BMP, 0 x 0");
    EXPECT_EQ(form->StretchChkBx->text(), "&Stretch (100%)");
}

TEST_F(InfoWindowTest, AnEmptyCatalogueShowsNothing) {
    wagon("alpha.wgn", "Alpha", "ALPHA.BMP", Loco);
    start();
    open();
    // The first showing must really display a picture and facts, because the second one has to
    // clear them from the same window.
    ASSERT_TRUE(form->Image1->shown());
    form->accept();
    for (const QString &f : {"alpha.wgn", "ALPHA.BMP"})
        ASSERT_TRUE(QFile::remove(builder->path("Kivo/Trains/" + f)));
    // Deleting the files alone does not change the catalogue in memory; it has to be built again
    // to become empty.
    BuildWagonTable();
    ASSERT_EQ(k().WagonCount, 0);
    open();
    EXPECT_EQ(list()->count(), 0);
    EXPECT_FALSE(form->Image1->shown());
    EXPECT_FALSE(errorShown());
    EXPECT_EQ(form->KommMemo1->toPlainText(), "");
    EXPECT_EQ(form->WagonNameLbl->text(), "Wagon name: ");
    EXPECT_EQ(form->DescrFNameLbl->text(), "Wagon description: ");
    EXPECT_EQ(form->PictFNameLbl->text(), "Picture file: ");
    EXPECT_FALSE(form->LocomotiefLbl->isEnabled());
    EXPECT_EQ(form->StretchChkBx->text(), "&Stretch");
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(InfoWindowTest, ResizeRules) {
    wagon("alpha.wgn", "Alpha", "ALPHA.BMP", Loco, plainPicture(100, 40));
    start();
    create();
    // Created centred in the screen's work area.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(form->pos(), QPoint(area.left() + (area.width() - 521) / 2, area.top() + (area.height() - 328) / 2));
    open();
    EXPECT_EQ(form->minimumSize(), QSize(521, 328));
    // The first size is the minimum and also the starting size, so it checks the layout before any
    // growth.
    for (QSize size : {QSize(521, 328), QSize(640, 420), QSize(900, 700)}) {
        form->resize(size);
        const int cw = size.width(), ch = size.height();
        EXPECT_EQ(form->PictPnl->width(), cw - 160);
        // Extra height goes to the list and the memo panel, while the controls below them only
        // move down. At 640 x 420 the list is 356 high and KommPnl is 480 x 189.
        EXPECT_EQ(list()->height(), ch - 64);
        EXPECT_EQ(form->KommPnl->size(), QSize(cw - 160, ch - 231));
        EXPECT_EQ(form->Kommpnl2->size(), QSize(cw - 169, ch - 233));
        EXPECT_EQ(form->PropertyPnl->y(), ch - 80);
        EXPECT_EQ(form->OKBtn->y(), ch - 32);
        EXPECT_EQ(form->PictScrlBx->width(), cw - 162);
        EXPECT_EQ(form->StretchChkBx->y(), ch - 38);
        EXPECT_EQ(form->ShowAllChkBx->y(), ch - 22);
        EXPECT_EQ(form->PropertyPnl->width(), cw - 249);
        EXPECT_EQ(form->HorLine1Pnl->width(), cw - 266);
        EXPECT_EQ(form->OKBtn->geometry().right() + 1, form->KommPnl->geometry().right() + 1);
        // The picture is fitted anew: centred in the wider box.
        EXPECT_EQ(form->Image1->x(), (cw - 162 - 100) / 2);
        EXPECT_EQ(form->PictPnl->height(), 113);
    }
}

TEST_F(InfoWindowTest, ColourSettingsFromThePopupMenuChangeThePictureBackground) {
    wagon("alpha.wgn", "Alpha", "ALPHA.BMP");
    wagon("beta.wgn", "Beta", "BETA.BMP");
    start();
    open();
    clickRow(1);
    // The pop-up menu of the picture box.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(20, 20));
    QApplication::sendEvent(form->PictScrlBx, &menu);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->PopupMenu1->isVisible(); }));
    // The menu is closed again and its entry triggered directly below, so the test does not depend
    // on where the entry is drawn.
    form->PopupMenu1->hide();
    bool shown = false;
    // Two modal loops are nested. This function runs inside the loop of the colour dialog, and the
    // inner one is queued before ChangeBtn is clicked and runs inside the chooser's loop.
    // Accepting the chooser lets that click return, and OK then ends the dialog and lets trigger()
    // return.
    whenOpen<TForm11>([&](TForm11 *c) {
        QTest::qWaitFor([&] { return c->OpeningDone(); });
        shown = true;
        // The menu entry opens the dialog at row 5, the entry whose colour is kept in
        // ErrorColors[3], the picture background checked below.
        EXPECT_EQ(c->ListBox1->currentRow(), 5);
        EXPECT_TRUE(c->Shape[5]->isVisible());
        whenOpen<QColorDialog>([](QColorDialog *d) {
            d->setCurrentColor(QColor(0, 0, 255));
            d->accept();
        });
        QTest::mouseClick(c->ChangeBtn, Qt::LeftButton);
        QTest::mouseClick(c->OKBtn, Qt::LeftButton);
    });
    form->ClrSetMnuItem1->trigger();
    EXPECT_TRUE(shown);
    EXPECT_EQ(k().settings.ErrorColors[3], 0xFF0000u);
    EXPECT_EQ(form->PictScrlBx->backgroundColour(), QColor(0, 0, 255));
    EXPECT_EQ(list()->currentRow(), 1) << "the choice is kept";
    EXPECT_EQ(shownFile(), "beta.wgn");
}

TEST_F(InfoWindowTest, StandsForTheApplicationWhileOpenAndEnterCloses) {
    wagon("alpha.wgn", "Alpha", "ALPHA.BMP");
    start();
    open();
    // The application coming back restores the minimized window.
    form->setWindowState(Qt::WindowMinimized);
    ASSERT_TRUE(form->isMinimized());
    // The signal is emitted by hand, so the test needs no real switch between programs.
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_FALSE(form->isMinimized());
    // Enter presses OK also while the list has the focus.
    ASSERT_TRUE(list()->hasFocus());
    QTest::keyClick(list(), Qt::Key_Enter);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Accepted);
    // Once closed, the application's events are no longer its own.
    form->setWindowState(Qt::WindowMinimized);
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    // The window must stay minimised: the same signal that restored it above has no effect after
    // closing.
    EXPECT_TRUE(form->windowState() & Qt::WindowMinimized);
}

namespace {

TEST_F(InfoWindowTest, WagonFilesWhoseNamesDifferOnlyInCaseShowTheirOwnVehicle) {
    wagon("case1.wgn", "N lower-case file", "lower.BMP", Goods, plainPicture(60, 30), {"Told by the lower one"});
    // This needs a file system that distinguishes case; on another one this file would replace the
    // first. The names, texts and picture widths all differ, so a mix-up shows in each of them.
    wagon("CASE1.wgn", "O upper-case file", "UPPER.BMP", Pass, plainPicture(90, 20), {"Told by the upper one"});
    start();
    struct Shown {
        const char *file, *name, *text;
        int width;
    };
    const Shown lower{"case1.wgn", "N lower-case file", "Told by the lower one", 60};
    const Shown upper{"CASE1.wgn", "O upper-case file", "Told by the upper one", 90};
    auto expectShown = [&](const Shown &s) {
        EXPECT_EQ(shownFile(), s.file);
        EXPECT_TRUE(form->WagonNameLbl->text().endsWith(QLatin1String(s.name)))
            << form->WagonNameLbl->text().toStdString();
        EXPECT_TRUE(form->DescrFNameLbl->text().endsWith(QLatin1String(s.file)));
        EXPECT_EQ(form->KommMemo1->toPlainText(), s.text);
        EXPECT_EQ(form->Image1->pictureWidth(), s.width);
    };
    for (const bool showAllFirst : {true, false}) {
        SCOPED_TRACE(showAllFirst);
        // No wagon is hidden, so the list has two rows either way. The two rounds differ only in
        // the direction in which the box is switched.
        k().settings.ShowAllWagons = showAllFirst;
        open();
        ASSERT_EQ(list()->count(), 2);
        // Each vehicle is reached from the other one, and the row ends with the upper one, which
        // the check after the switch relies on.
        for (const Shown *s : {&upper, &lower, &upper}) {
            const int row = list()->row(list()->findItems(QLatin1String(s->name), Qt::MatchExactly).value(0));
            clickRow(row);
            expectShown(*s);
        }
        // Show all, toggled, keeps the vehicle chosen.
        QTest::mouseClick(form->ShowAllChkBx, Qt::LeftButton);
        expectShown(upper);
        form->accept();
    }
}

} // namespace

namespace {

TEST_F(InfoWindowTest, OpenedAfterTheEditorShowedAVehicleItShowsTheSelectedOne) {
    wagon("alpha.wgn", "Alpha", "ALPHA.BMP", Goods, plainPicture(70, 30), {"Alpha's own text"});
    wagon("beta.wgn", "Beta", "BETA.BMP", Pass, plainPicture(80, 35), {"Beta's own text"});
    start();
    // The editor's picture area showed each catalogue position last.
    for (int shownByTheEditor : {0, 1}) {
        SCOPED_TRACE(shownByTheEditor);
        // Position 0 is the vehicle the window is about to select. If the window took it as
        // already on display, a new window would stay blank; position 1 covers a different
        // vehicle.
        k().LastShownWagon = shownByTheEditor;
        open();
        ASSERT_EQ(list()->currentRow(), 0);
        EXPECT_EQ(shownFile(), "alpha.wgn");
        EXPECT_TRUE(form->Image1->shown());
        EXPECT_EQ(form->Image1->pictureWidth(), 70);
        EXPECT_EQ(form->KommMemo1->toPlainText(), "Alpha's own text");
        EXPECT_EQ(form->WagonNameLbl->text(), "Wagon name: Alpha");
        EXPECT_EQ(form->PictFNameLbl->text(), "Picture file: ALPHA.BMP, 70 x 30 x 24 bpp");
        form->accept();
    }
}

TEST_F(InfoWindowTest, ShowAllToggledAfterADuplicatePairWasScrolledAwayDoesNotWarnAgain) {
    wagon("aa1.wgn", "Aardvark", "AA1.BMP");
    wagon("aa2.wgn", "Aardvark", "AA2.BMP");
    // Forty more names push the list to 42 rows, with the pair in rows 0 and 1, far from the last
    // row.
    for (int i = 0; i < 40; ++i)
        wagon("w" + QByteArray::number(10 + i) + ".wgn", "Wagon " + QByteArray::number(10 + i), "W.BMP");
    start();
    k().settings.ShowAllWagons = true;
    open();
    EXPECT_EQ(informationBoxes("There are duplicate wagon names!"), 1);
    clickRow(list()->count() - 1);
    ASSERT_GT(list()->verticalScrollBar()->value(), 2) << "the pair is out of view";
    // Switches the box off and on again. No wagon is hidden, so the count stays the same and the
    // last row stays selected. With the pair out of view, refilling the list adds no message.
    for (int toggle = 0; toggle < 2; ++toggle) {
        QTest::mouseClick(form->ShowAllChkBx, Qt::LeftButton);
        EXPECT_EQ(list()->currentRow(), list()->count() - 1);
        EXPECT_EQ(informationBoxes("There are duplicate wagon names!"), 1) << toggle;
    }
}

TEST_F(InfoWindowTest, MinimisingTheWindowMinimisesTheProgram) {
    wagon("alpha.wgn", "Alpha", "ALPHA.BMP");
    start();
    open();
    QWidget other; // another window of the program
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    // Another program taken to the front: nothing is minimised.
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_FALSE(other.isMinimized());
    EXPECT_FALSE(form->isMinimized());
    // The window minimised by the user: the program goes with it.
    form->setWindowState(Qt::WindowMinimized);
    // The same signal as before; only the minimised state of the window is different now.
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_TRUE(other.isMinimized());
    form->accept();
}

} // namespace
