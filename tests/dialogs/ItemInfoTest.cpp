// The item information dialog: caption, description, file names and facts,
// the four flags, keeping the dialog on the screen, and the resize rules.
#include "dialogs/Kivo_Unit13.h"
#include "tests/dialogs/DialogsFixture.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

using namespace kivo;
using namespace kivo::test;

namespace {

// Drives one dialog through its public fields and widgets: open() fills it, places it, shows it
// and goes on once the opening steps are over and the window is active. The tests then read the
// widgets directly. Where a test loops over cases it reopens the same dialog object, so nothing of
// the case before may remain. The resize test opens the window once and changes only its size.
class ItemInfoTest : public DialogsFixture {
  protected:
    // Fills and places the dialog as a caller does, shows it and waits for
    // its opening steps.
    void open(const WagonInfo &info, const QByteArray &name, const QByteArray &description, QPoint at = {40, 30}) {
        dialog.ItemInfo = info;
        dialog.SetDescription(description);
        dialog.ItemName = name;
        dialog.move(at);
        dialog.show();
        // A failed ASSERT leaves only open(), not the test that called it, so the checks after the
        // call still run.
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.OpeningDone(); }));
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }
    TForm13 dialog;
};

// Name gets a text that no expectation contains, so a caption taken from it instead of from
// ItemName would fail.
WagonInfo info(const char *file, const char *bitmap, const char *facts, bool loco, bool pass, bool goods, bool hidden) {
    WagonInfo i;
    i.Name = "unused name";
    i.FileName = file;
    i.Bitmap = bitmap;
    i.PictureFacts = facts;
    i.Locomotief = loco;
    i.Passagier = pass;
    i.Goederen = goods;
    i.DontShow = hidden;
    return i;
}

} // namespace

TEST_F(ItemInfoTest, ShowsCaptionFileNamesFactsAndFlags) {
    start("Deutsch");
    struct Case {
        WagonInfo info;
        QByteArray name;
        QString caption, descr, pict;
        // In the order of the label array in the loop. The two cases hold opposite values, so each
        // label is seen both enabled and disabled.
        bool flags[4];
    } cases[] = {
        {info("tank01.wgn", "TANK01.BMP", "120 x 60 x 24 bpp", false, false, true, false),
         "Tankwagen",
         QString::fromUtf8("Informationen über Tankwagen"),
         "Wagenbeschreibung: tank01.wgn",
         "Bilddatei: TANK01.BMP, 120 x 60 x 24 bpp",
         {false, false, true, false}},
        // Without a picture name the comma stays.
        {info("loc7.wgn", "", "", true, true, false, true),
         "Lok 7",
         QString::fromUtf8("Informationen über Lok 7"),
         "Wagenbeschreibung: loc7.wgn",
         "Bilddatei: , ",
         {true, true, false, true}},
    };
    for (const Case &c : cases) {
        open(c.info, c.name, "Line one\r\nLine two\r\n");
        EXPECT_EQ(dialog.windowTitle(), c.caption);
        EXPECT_EQ(dialog.DescrFNameLbl->text(), c.descr);
        EXPECT_EQ(dialog.PictFNameLbl->text(), c.pict);
        EXPECT_GE(dialog.PictFNameLbl->width(), dialog.PictFNameLbl->sizeHint().width()) << "text cut off";
        const QLabel *flags[] = {dialog.LocomotiefLbl, dialog.PassagierLbl, dialog.GoederenLbl, dialog.DontShowLbl};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(flags[i]->isEnabled(), c.flags[i]) << flags[i]->text().toStdString();
        // The CRLF line ends come back as single line feeds, and the last one leaves no empty
        // third line.
        EXPECT_EQ(dialog.KommMemo1->toPlainText(), "Line one\nLine two");
        EXPECT_EQ(dialog.ChangeBtn->text(), QString::fromUtf8("Ändern"));
        EXPECT_FALSE(dialog.ChangeBtn->isVisible());
        // Has to be checked before the focus is moved to the memo below.
        EXPECT_TRUE(dialog.OKBtn->hasFocus());
        // Enter closes it, also from the memo.
        dialog.KommMemo1->setFocus();
        QTest::keyClick(dialog.KommMemo1, Qt::Key_Return);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
}

TEST_F(ItemInfoTest, StaysOnTheScreen) {
    const int screenWidth = dialog.screen()->geometry().width();
    struct Case {
        QPoint placed;
        int left, top; // -1: left where its right edge meets the screen's
    } cases[] = {
        {{30, 20}, 30, 20},
        {{-25, -7}, 0, 0},
        {{screenWidth - 100, 50}, -1, 50},
    };
    for (const Case &c : cases) {
        open(WagonInfo(), "x", "", c.placed);
        const QRect frame = dialog.frameGeometry();
        // With a screen 1280 wide and a frame 378 wide, the third case asks for x = 1180 and must
        // end at 1280 - 378 = 902, with its top still at 50.
        EXPECT_EQ(frame.topLeft(), QPoint(c.left < 0 ? screenWidth - frame.width() : c.left, c.top));
        // Hides the dialog, because show() does nothing on a window that is still visible.
        dialog.accept();
    }
}

TEST_F(ItemInfoTest, LongDescriptionOpensAtItsFirstLine) {
    QByteArray text;
    for (int i = 1; i <= 40; ++i)
        text += "Description line " + QByteArray::number(i) + "\r\n";
    dialog.SetDescription(text);
    // Moves the memo away from its top before the opening, so that the position checked below is
    // not just the one a new memo starts with.
    dialog.KommMemo1->verticalScrollBar()->setValue(dialog.KommMemo1->verticalScrollBar()->maximum());
    open(WagonInfo(), "Coach", text);
    // Proves that the text is longer than the memo; otherwise the value 0 below would say nothing.
    EXPECT_GT(dialog.KommMemo1->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(dialog.KommMemo1->verticalScrollBar()->value(), 0);
    EXPECT_EQ(dialog.KommMemo1->textCursor().position(), 0);
    EXPECT_FALSE(dialog.KommMemo1->textCursor().hasSelection());
}

TEST_F(ItemInfoTest, ResizeRules) {
    open(WagonInfo(), "Coach", "");
    EXPECT_EQ(dialog.minimumSize(), QSize(378, 174));
    struct Case {
        QSize size;
    } cases[] = {{{378, 174}}, {{500, 260}}, {{700, 420}}};
    for (const Case &c : cases) {
        // No case is smaller than the minimum size checked above, since Qt would enlarge it and
        // the sums from c.size would no longer fit.
        dialog.resize(c.size);
        const int cw = c.size.width(), ch = c.size.height();
        EXPECT_EQ(dialog.KommPnl->size(), QSize(cw - 16, ch - 77));
        EXPECT_EQ(dialog.Kommpnl2->size(), QSize(cw - 16 - 9, ch - 77 - 2));
        EXPECT_EQ(dialog.OKBtn->pos(), QPoint(cw - dialog.OKBtn->width() - 8, ch - dialog.OKBtn->height() - 6));
        // The button shares OKBtn's left edge and stands 38 - 6 = 32 pixels above it.
        EXPECT_EQ(dialog.ChangeBtn->pos(), QPoint(dialog.OKBtn->x(), ch - dialog.OKBtn->height() - 38));
        EXPECT_EQ(dialog.PropertyPnl->y(), ch - 62);
        EXPECT_EQ(dialog.PropertyPnl->width(), cw - 105);
        EXPECT_EQ(dialog.HorLine1Pnl->width(), cw - 105 - 17);
    }
    // The designed places.
    dialog.resize(378, 174);
    // Plain numbers check the formulas above: 378 - 76 - 8 = 294 and 174 - 24 - 6 = 144. Coming
    // back from 700 x 420 also shows that growing and shrinking leave no drift.
    EXPECT_EQ(dialog.OKBtn->geometry(), QRect(294, 144, 76, 24));
    EXPECT_EQ(dialog.KommPnl->geometry(), QRect(8, 8, 362, 97));
}
