// TForm10's commands: what a click, a double click, a held letter, the
// pop-up menu and the copy do with the picture or the view they were used on.
#include "preview/Kivo_Unit10.h"
#include "preview/TestRunGui.h"

#include "catalogue/Forms.h"
#include "catalogue/ScrollBoxWidget.h"
#include "catalogue/WagonImageWidget.h"
#include "dialogs/Kivo_Unit13.h"
#include "platform/Ansi.h"
#include "platform/WindowPlacementGui.h"
#include "preview/CompositionEditorGui.h"
#include "preview/Kivo_Unit12.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>

namespace kivo {

void TForm10::setTrainNameCaption(const QByteArray &caption) {
    trainNameCaption_ = caption;
    TrainName->setText(fromAnsi(caption));
}

int TForm10::positionOf(const WagonImageWidget *picture) const {
    CompositionEditor *ed = compositionEditor();
    // Only the pictures of the strip in force: one of a strip that is being
    // let go may still see the end of a click.
    if (!ed || !picture || !strip.panel || picture->parentWidget() != strip.panel)
        return 0;
    const QString name = picture->objectName();
    if (!name.startsWith(QLatin1String("WagonPict")))
        return 0;
    bool ok = false;
    const int n = name.mid(9).toInt(&ok);
    return ok && n >= 1 && n <= ed->compositionList()->count() ? n : 0;
}

void TForm10::SelectPreviewItem(WagonImageWidget *picture) {
    // A picture of a strip that no longer follows the list (its position is
    // outside the composition) selects nothing.
    const int n = positionOf(picture);
    if (n == 0)
        return;
    CompositionEditor *ed = compositionEditor();
    QListWidget *list = ed->compositionList();
    Remove1->setEnabled(true);
    const QByteArray text = toAnsi(list->item(n - 1)->text());
    setTrainNameCaption(text);
    ed->trainNameItem()->setText(fromAnsi(text));
    list->setCurrentRow(n - 1);
    ed->ListBox2Click();
    if (forms().Form13)
        forms().Form13->ItemInfo = ed->popupItemInfo();
}

void TForm10::PrvwPictMouseDown(WagonImageWidget *picture) {
    if (!held(CopyKey))
        SelectPreviewItem(picture);
}

void TForm10::PrvwPictClick(WagonImageWidget *picture) {
    if (positionOf(picture) == 0)
        return;
    if (!held(CopyKey))
        SelectPreviewItem(picture);
    if (!KeyHeld)
        return;
    CompositionEditor *ed = compositionEditor();
    if (!ed)
        return;
    if (held(MoveLeftKey)) {
        if (ed->moveLeftButton()->isEnabled())
            Moveleft1Click();
    } else if (held(MoveRightKey)) {
        if (ed->moveRightButton()->isEnabled())
            Moveright1Click();
    } else if (held(DeleteKey)) {
        DeferredDelete();
    } else if (held(CopyKey)) {
        Copy();
    }
}

void TForm10::PrvwPictDblClick(WagonImageWidget *picture) {
    if (positionOf(picture) == 0)
        return;
    // The second press of a double click is a mouse-down too.
    PrvwPictMouseDown(picture);
    DeferredDelete();
}

void TForm10::PrvwPictContextPopup(WagonImageWidget *picture, int x, QPoint globalPos) {
    CompositionEditor *ed = compositionEditor();
    if (ed) {
        Moveleft1->setEnabled(ed->moveLeftButton()->isEnabled());
        Moveright1->setEnabled(ed->moveRightButton()->isEnabled());
    }
    placeItemDialog(picture, x);
    PictPopupMnu->popup(globalPos);
}

void TForm10::placeItemDialog(WagonImageWidget *picture, int x) {
    TForm13 *dlg = forms().Form13;
    if (!dlg)
        return;
    const QRect f = outerGeometry(this);
    const QRect d = outerGeometry(dlg);
    if (x == -1 || !picture || !strip.panel) {
        moveFrameTo(dlg, QPoint(f.left() + (f.width() - d.width()) / 2, f.top() - d.height()));
        return;
    }
    // The frame terms come to the caption bar's height (top) and one side
    // border's width (left): the dialog ends just above the view, its right
    // edge one OK-button width right of the mouse pointer.
    const int top = f.top() + (f.height() - height()) - (f.width() - width()) + SteuerPnl->y() + PictPanel->y() +
                    PictScrlBx->y() + strip.panel->y() - d.height();
    const int left = f.left() + (f.width() - width()) / 2 + SteuerPnl->x() + PictPanel->x() + PictScrlBx->x() +
                     PictScrlBx->canvas()->x() + strip.panel->x() + picture->x() + x + dlg->OKBtn->width() - d.width();
    moveFrameTo(dlg, QPoint(left, top));
}

void TForm10::DeferredDelete() {
    CompositionEditor *ed = compositionEditor();
    if (!ed)
        return;
    // The target goes with the request; it is dropped when the composition
    // has changed before it runs.
    QListWidget *list = ed->compositionList();
    const int row = list->currentRow();
    const int count = list->count();
    const QString name = row >= 0 && list->item(row) ? list->item(row)->text() : QString();
    QPointer<QAbstractButton> button = ed->removeButton();
    QMetaObject::invokeMethod(
        this,
        [row, count, name, button] {
            CompositionEditor *ed = compositionEditor();
            if (!ed || !button || ed->removeButton() != button)
                return;
            QListWidget *list = ed->compositionList();
            if (list->count() != count || list->currentRow() != row ||
                (row >= 0 && (!list->item(row) || list->item(row)->text() != name)))
                return;
            // A press and a release one pixel inside the editor's Remove
            // button: the button takes them as the user's click, and ignores
            // them while it is disabled.
            const QPoint at(1, 1);
            QMouseEvent press(QEvent::MouseButtonPress, at, button->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            QApplication::sendEvent(button, &press);
            if (!button)
                return;
            QMouseEvent release(QEvent::MouseButtonRelease, at, button->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                                Qt::NoModifier);
            QApplication::sendEvent(button, &release);
        },
        Qt::QueuedConnection);
}

void TForm10::PictScrlBxMouseDown() {
    setTrainNameCaption(QByteArray());
    Moveleft1->setEnabled(false);
    Moveright1->setEnabled(false);
    Remove1->setEnabled(false);
    CompositionEditor *ed = compositionEditor();
    Copy1->setEnabled(ed && ed->compositionList()->count() > 0);
}

void TForm10::PictScrlBxClick() {
    if (held(CopyKey))
        Copy();
}

void TForm10::PictPopupMnuPopup() {
    // A menu takes the keyboard: no key counts as held any more.
    releaseHeldKey();
    const bool named = !trainNameCaption_.isEmpty();
    TrainName->setVisible(named);
    N2->setVisible(named);
    // The commands follow the state at the time the menu opens, not the one
    // a mouse-down on the view left behind before the train was loaded.
    CompositionEditor *ed = compositionEditor();
    const bool items = ed && ed->compositionList()->count() > 0;
    Copy1->setEnabled(items);
    TestRun1->setVisible(testRunAvailable());
    if (!items) {
        Moveleft1->setEnabled(false);
        Moveright1->setEnabled(false);
        Remove1->setEnabled(false);
    }
}

void TForm10::TrainNameClick() {
    TForm13 *dlg = forms().Form13;
    if (!dlg)
        return;
    releaseHeldKey();
    dlg->ItemName = trainNameCaption_;
    if (CompositionEditor *ed = compositionEditor())
        dlg->SetDescription(ed->popupItemDescription());
    dlg->exec();
}

void TForm10::ClrSetMnuItemClick() {
    releaseHeldKey();
    kivo().ColourItemToSelect = 5;
    if (CompositionEditor *ed = compositionEditor())
        ed->ClrSetMnuItemClick();
}

void TForm10::Moveleft1Click() {
    CompositionEditor *ed = compositionEditor();
    if (ed && ed->moveLeftButton()->isEnabled())
        ed->UpSpdBtnClick();
}

void TForm10::Moveright1Click() {
    CompositionEditor *ed = compositionEditor();
    if (ed && ed->moveRightButton()->isEnabled())
        ed->DownSpdBtnClick();
}

void TForm10::Remove1Click() {
    if (CompositionEditor *ed = compositionEditor())
        ed->RemSpdBtnClick();
}

void TForm10::Copy1Click() { Copy(); }

void TForm10::TestRun1Click() {
    if (CompositionEditor *ed = compositionEditor())
        ed->TestRunClick();
}

void TForm10::Copy() {
    CompositionEditor *ed = compositionEditor();
    if (!ed || ed->compositionList()->count() < 1)
        return;
    if (TForm12 *copy = forms().Form12)
        copy->CopyComposition();
}

} // namespace kivo
