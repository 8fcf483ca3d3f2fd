// The editor's pop-up menus, the item information and colour settings they
// open, and the hidden accelerator buttons.
#include "editor/Kivo_Unit7.h"
#include "preview/TestRunGui.h"

#include "catalogue/Forms.h"
#include "catalogue/Kivo_List.h"
#include "catalogue/PictureAreaWidget.h"
#include "catalogue/ScrollBoxWidget.h"
#include "catalogue/TextHelpers.h"
#include "dialogs/Kivo_Unit11.h"
#include "dialogs/Kivo_Unit13.h"
#include "editor/EditorGui.h"
#include "platform/Ansi.h"
#include "platform/HotKeysGui.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include <set>

namespace kivo {
namespace {

// The letter of a caption's hot key ("&" before it, "&&" not counted); 0 when
// there is none.
QChar hotLetter(const QString &caption) {
    // Upper case makes "&s" and "&S" count as the same key when letters are compared.
    const qsizetype at = hotKeyPosition(caption);
    return at < 0 ? QChar() : caption[at].toUpper();
}

} // namespace

// Works in two passes: first it collects the letters already in use, then it hands out what is
// left to the accelerator buttons.
void TForm7::setAcceleratorCaptions() {
    // The letters that the visible command buttons and check boxes carry win;
    // an accelerator button that would share one gets none.
    std::set<char16_t> taken;
    for (QAbstractButton *b : findChildren<QAbstractButton *>()) {
        // isHidden tells of the button's own state, not of whether the window is on screen, so the
        // result is the same before the form is shown.
        if (b->isHidden() || b->parentWidget() == nullptr)
            continue;
        // The accelerator buttons are left out here, otherwise the captions from an earlier call
        // would block their own letters.
        if (b == ListBox1BitBtn || b == ListBox2BitBtn || b == SpeedLBitBtn || b == CommentBitBtn ||
            b == TrainsBitBtn || b == inDirBitBtn)
            continue;
        const QChar c = hotLetter(b->text());
        if (!c.isNull())
            taken.insert(c.unicode());
    }
    // The order is a priority: when two labels give the same letter, the earlier pair keeps it and
    // the later button is left without text.
    const std::pair<QPushButton *, QLabel *> accel[] = {
        {ListBox1BitBtn, AvailCompItemsLbl}, {ListBox2BitBtn, CurrTrnCompLbl}, {SpeedLBitBtn, SpeedL},
        {CommentBitBtn, CommentLbl},         {TrainsBitBtn, SavedTrainsLbl},   {inDirBitBtn, inDirLbl}};
    for (const auto &[button, lbl] : accel) {
        const QString caption = fromAnsi(HotKeyOf(toAnsi(lbl->text())));
        const QChar c = hotLetter(caption);
        if (c.isNull() || c.isSpace() || taken.count(c.unicode())) {
            button->setText(QString());
            continue;
        }
        taken.insert(c.unicode());
        button->setText(caption);
    }
}

void TForm7::setShapes(bool composition) {
    ShapeListBx2->setVisible(composition);
    ShapeListBx1->setVisible(!composition);
}

void TForm7::ListBox1BitBtnClick() {
    if (!ListBox1->isEnabled())
        return;
    setShapes(false);
    // A list without a selection gets its first row, so that the keyboard has a place to start; an
    // empty list only takes the focus.
    if (selectedRow(ListBox1) < 0 && ListBox1->count() > 0)
        selectRow(ListBox1, 0);
    ListBox1->setFocus();
}

void TForm7::ListBox2BitBtnClick() {
    if (ListBox2->isEnabled())
        ListBox2->setFocus();
    // The composition's shapes appear even when the list is disabled and cannot take the focus,
    // whereas ListBox1BitBtnClick does nothing at all in that case.
    setShapes(true);
}

void TForm7::SpeedLBitBtnClick() { SpeedLClick(); }

void TForm7::CommentBitBtnClick() {
    if (CommentMemo->isEnabled())
        CommentMemo->setFocus();
}

void TForm7::TrainsBitBtnClick() { TrainsCmbBox->setFocus(); }
void TForm7::inDirBitBtnClick() { DirCmbBox->setFocus(); }

// The arguments come as top, then left, the reverse of the x, y order that move takes.
void TForm7::placeItemInfo(int top, int left) {
    if (TForm13 *d = forms().Form13)
        d->move(left, top);
}

void TForm7::ListBox2ContextPopup(const QPoint &pos) {
    const int sel = selectedRow(ListBox2);
    if (sel >= 0) {
        const QByteArray name = toAnsi(ListBox2->item(sel)->text());
        setMenuName(TrainName0, name);
        TrainName0->setEnabled(kivo().WagonListBox.contains(name));
        // Kept until ClrSetMnuItemClick passes it to the colour dialog, so each context menu has
        // to set it before it opens.
        kivo().ColourItemToSelect = markOf(sel) == "E" ? 3 : 2;
    } else {
        TrainName0->setText(QString());
        kivo().ColourItemToSelect = 2;
    }
    // With no item selected the menu names no wagon.
    TrainName0->setVisible(sel >= 0);
    // The menu entries copy the state of the matching buttons, so the menu offers no move or
    // removal that the buttons refuse.
    Moveleft1->setEnabled(UpSpdBtn->isEnabled());
    Moveright1->setEnabled(DownSpdBtn->isEnabled());
    Remove1->setEnabled(RemSpdBtn->isEnabled());
    TestRun1->setVisible(testRunAvailable());
    // The dialog is only prepared and placed here; it opens when openItemInfo runs for the name
    // entry.
    if (TForm13 *d = forms().Form13) {
        d->ItemInfo = CompositionItemInfo;
        d->SetDescription(CompositionDescription);
        const QRect e = frameGeometry();
        // The frame height less the client height stands for the title bar and borders. With a
        // frame at y 100 and 630 high, a client height of 600, the list at 50, a click at 200 and
        // a dialog 150 high, the top is 630 + 50 + 100 + 200 - 600 - 150 = 230. The dialog's
        // bottom is then at 380, level with the click, and its left side is at the list's right
        // edge.
        placeItemInfo(e.height() + ListBox2->y() + e.y() + pos.y() - height() - d->frameGeometry().height(),
                      ListBox2->x() + e.x() + ListBox2->width());
    }
    LB2PopupMenu->popup(ListBox2->viewport()->mapToGlobal(pos));
}

void TForm7::ListBox1ContextPopup(const QPoint &pos) {
    const int sel = selectedRow(ListBox1);
    // Without a selected row this menu does not open, unlike the one of ListBox2, which opens
    // without a name.
    if (sel < 0)
        return;
    setMenuName(TrainName2, toAnsi(ListBox1->item(sel)->text()));
    if (TForm13 *d = forms().Form13) {
        d->ItemInfo = AvailableItemInfo;
        d->SetDescription(AvailableDescription);
        const QRect e = frameGeometry();
        placeItemInfo(e.height() + ListBox1->y() + e.y() + pos.y() - height() - d->frameGeometry().height(),
                      ListBox1->x() + e.x() + ListBox1->width());
    }
    PopupMenu2->popup(ListBox1->viewport()->mapToGlobal(pos));
}

void TForm7::PictScrlBxContextPopup(const QPoint &pos) {
    const bool named = !TrainName->text().isEmpty();
    TrainName->setVisible(named);
    N2->setVisible(named);
    kivo().ColourItemToSelect = 5;
    if (TForm13 *d = forms().Form13) {
        const QRect e = frameGeometry();
        const QSize ds = d->frameGeometry().size();
        // Four fifths of the dialog lie inside the editor's right edge: with that edge at 1000 and
        // a dialog 400 wide, left is 1000 - 320 = 680 and 80 pixels stick out.
        placeItemInfo(e.height() + PictPnl->y() + e.y() - height() - ds.height(),
                      e.x() + e.width() - ds.width() * 4 / 5);
        d->ItemInfo = PopupItemInfo;
        d->SetDescription(PopupDescription);
    }
    PopupMenu1->popup(PictScrlBx->mapToGlobal(pos));
}

void TForm7::ErrorLbl2ContextPopup(const QPoint &pos) {
    // PopupMenu1 is shared with PictScrlBxContextPopup, which sets the visibility of both entries
    // again each time it opens the menu.
    TrainName->setVisible(false);
    N2->setVisible(false);
    kivo().ColourItemToSelect = 4;
    PopupMenu1->popup(ErrorLbl2->mapToGlobal(pos));
}

void TForm7::openItemInfo(const QByteArray &name) {
    if (TForm13 *d = forms().Form13) {
        d->ItemName = name;
        d->exec();
    }
}

// The name is read back from the menu entry and not from a list, so the dialog is about the item
// the menu showed.
void TForm7::TrainNameClick() { openItemInfo(menuName(TrainName)); }
void TForm7::TrainName0Click() { openItemInfo(menuName(TrainName0)); }
void TForm7::TrainName2Click() { openItemInfo(menuName(TrainName2)); }

void TForm7::ClrSetMnuItemClick() {
    TForm11 *d = forms().Form11;
    if (!d)
        return;
    d->SelectEntry(kivo().ColourItemToSelect);
    if (d->exec() == QDialog::Accepted) {
        // The delegate looks up the error colours on every paint, so a repaint is enough to show
        // new ones.
        ListBox2->viewport()->update();
        applyColours();
    }
}

} // namespace kivo
