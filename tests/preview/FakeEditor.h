/*
 * Implements the editor interface over real Qt widgets, so that the preview can be driven without
 * the real editor. The constructor registers the object as the current composition editor, and the
 * preview's calls then arrive here. Each change of the list either updates the strip through
 * UpdatePreviewPicture, when the preview box is checked, or clears PreviewBuilt to mark the strip
 * as out of date. Moves and removals call the strip before the list changes, an addition after it.
 * Counters and copies of values let a test see which handlers ran.
 */
#pragma once
// A small stand-in for the train editor: the lists, the check box and the
// buttons the preview reaches, with Add, Remove, Move left and Move right
// calling the strip as the editor does (before or after the list changes),
// and a record of the handlers the preview ran.
#include "catalogue/Kivo_List.h"
#include "catalogue/ListHelpersGui.h"
#include "platform/Ansi.h"
#include "platform/HandlerGui.h"
#include "preview/CompositionEditorGui.h"
#include "preview/PreviewStripGui.h"

#include <QAction>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QWidget>

namespace kivo::test {

class FakeEditor : public QWidget, public CompositionEditor {
  public:
    FakeEditor() {
        setObjectName("Form7");
        resize(700, 400);
        ListBox1 = new QListWidget(this);
        ListBox1->setObjectName("ListBox1");
        ListBox1->setGeometry(10, 10, 200, 300);
        ListBox2 = new QListWidget(this);
        ListBox2->setObjectName("ListBox2");
        ListBox2->setGeometry(300, 10, 200, 300);
        PreviewChkBx = new QCheckBox("Preview", this);
        PreviewChkBx->setGeometry(10, 320, 100, 20);
        UpSpdBtn = new QPushButton("Up", this);
        UpSpdBtn->setGeometry(220, 40, 60, 25);
        DownSpdBtn = new QPushButton("Down", this);
        DownSpdBtn->setGeometry(220, 70, 60, 25);
        RemSpdBtn = new QPushButton("Remove", this);
        RemSpdBtn->setGeometry(220, 100, 60, 25);
        TrainNameAct = new QAction(this);
        connectHandler(PreviewChkBx, &QCheckBox::toggled, this, &FakeEditor::previewToggled);
        connectHandler(UpSpdBtn, &QPushButton::clicked, this, &FakeEditor::UpSpdBtnClick);
        connectHandler(DownSpdBtn, &QPushButton::clicked, this, &FakeEditor::DownSpdBtnClick);
        connectHandler(RemSpdBtn, &QPushButton::clicked, this, &FakeEditor::RemSpdBtnClick);
        // Registered once all the widgets exist, since the accessors hand them out.
        setCompositionEditor(this);
        updateButtons();
    }
    ~FakeEditor() override {
        // Unregisters only itself: an editor made later may have taken the place already.
        if (compositionEditor() == this)
            setCompositionEditor(nullptr);
    }

    QWidget *editorWindow() override { return this; }
    QListWidget *compositionList() override { return ListBox2; }
    QListWidget *availableList() override { return ListBox1; }
    bool savedTrainSelected() const override { return trainSelected; }
    QCheckBox *previewCheckBox() override { return PreviewChkBx; }
    QAbstractButton *moveLeftButton() override { return UpSpdBtn; }
    QAbstractButton *moveRightButton() override { return DownSpdBtn; }
    QAbstractButton *removeButton() override { return RemSpdBtn; }
    QAction *trainNameItem() override { return TrainNameAct; }
    const WagonInfo &popupItemInfo() const override { return PopupItemInfo; }
    QByteArray popupItemDescription() const override { return PopupDescription; }

    // The strip is given the left position of the pair that changes places: moving row 2 up passes
    // 1. The call comes first, while the list still has its old order.
    void UpSpdBtnClick() override {
        const int i = ListBox2->currentRow();
        if (i < 1)
            return;
        // Counted after the check above, so a click that cannot move anything leaves the count
        // alone.
        ++moves;
        if (PreviewChkBx->isChecked())
            UpdatePreviewPicture(std::uint16_t(i - 1), 3);
        else
            kivo().PreviewBuilt = false;
        // The item is taken out before the insertion runs. With A B C D and row 2, taking C leaves
        // A B D, and inserting at 1 gives A C B D.
        ListBox2->insertItem(i - 1, ListBox2->takeItem(i));
        ListBox2->setCurrentRow(i - 1);
        updateButtons();
    }
    void DownSpdBtnClick() override {
        const int i = ListBox2->currentRow();
        if (i < 0 || i + 1 >= ListBox2->count())
            return;
        ++moves;
        // Here the moving item is itself the left one of the pair, so its own row is passed.
        if (PreviewChkBx->isChecked())
            UpdatePreviewPicture(std::uint16_t(i), 3);
        else
            kivo().PreviewBuilt = false;
        // The target row counts in the list without the item: from A B C, taking row 0 leaves B C,
        // and inserting at 1 gives B A C.
        ListBox2->insertItem(i + 1, ListBox2->takeItem(i));
        ListBox2->setCurrentRow(i + 1);
        updateButtons();
    }
    void RemSpdBtnClick() override {
        const int i = ListBox2->currentRow();
        if (i < 0)
            return;
        ++removals;
        if (PreviewChkBx->isChecked())
            UpdatePreviewPicture(std::uint16_t(i), 1);
        else
            kivo().PreviewBuilt = false;
        // takeItem gives up the list's ownership, so the item must be deleted here.
        delete ListBox2->takeItem(i);
        // The selection stays on the same row, or moves to the new last one: removing row 3 of
        // four selects row 2. After the only item is removed the result is -1, no selection.
        ListBox2->setCurrentRow(std::min(i, ListBox2->count() - 1));
        updateButtons();
    }
    void ListBox2Click() override {
        ++selections;
        // Needs a current item. The row found in ListBox1 is used as an index into WagonTable, so
        // the two must be filled in the same order. A name that is not found gives an empty
        // WagonInfo.
        const int row = FindExactItem(ListBox1, toAnsi(ListBox2->currentItem()->text()));
        PopupItemInfo = row >= 0 ? kivo().WagonTable[std::size_t(row)].Info : WagonInfo();
        PopupDescription = "About " + PopupItemInfo.Name + "\r\nsecond line";
        updateButtons();
    }
    void TestRunClick() override { ++testRuns; }
    int testRuns = 0;
    void ClrSetMnuItemClick() override {
        ++colourSettings;
        // Copied at the time of the call, so a test sees the value that was set before the handler
        // ran.
        colourItemSeen = kivo().ColourItemToSelect;
    }

    // The editor's Add: the item goes to the end of the list, then the strip.
    void add(const QByteArray &name) {
        ListBox2->addItem(fromAnsi(name));
        if (PreviewChkBx->isChecked())
            UpdatePreviewPicture(std::uint16_t(ListBox2->count() - 1), 2);
        else
            kivo().PreviewBuilt = false;
        // The addition does not move the selection, but a selected last item now has a right
        // neighbour, so the Down button must be enabled.
        updateButtons();
    }
    // A saved train loaded: the composition replaced, the strip built anew.
    void load(const QList<QByteArray> &names) {
        ListBox2->clear();
        for (const QByteArray &n : names)
            ListBox2->addItem(fromAnsi(n));
        trainSelected = true;
        ListBox2->setCurrentRow(names.isEmpty() ? -1 : 0);
        // Cleared whether or not the preview is on; with it off, the strip stays marked as out of
        // date.
        kivo().PreviewBuilt = false;
        if (PreviewChkBx->isChecked())
            BuildPreviewStrip();
        updateButtons();
    }
    void select(int row) {
        ListBox2->setCurrentRow(row);
        updateButtons();
    }
    // The same limits as in the click handlers. With no current row, -1, all three buttons are
    // off; with a single item selected, just Remove is on.
    void updateButtons() {
        const int i = ListBox2->currentRow();
        UpSpdBtn->setEnabled(i > 0);
        DownSpdBtn->setEnabled(i >= 0 && i + 1 < ListBox2->count());
        RemSpdBtn->setEnabled(i >= 0);
    }
    QList<QByteArray> composition() const { return listItems(ListBox2); }

    QListWidget *ListBox1 = nullptr;
    QListWidget *ListBox2 = nullptr;
    QCheckBox *PreviewChkBx = nullptr;
    QPushButton *UpSpdBtn = nullptr;
    QPushButton *DownSpdBtn = nullptr;
    QPushButton *RemSpdBtn = nullptr;
    QAction *TrainNameAct = nullptr;
    WagonInfo PopupItemInfo;
    QByteArray PopupDescription;
    bool trainSelected = false;
    int moves = 0, removals = 0, selections = 0, colourSettings = 0, colourItemSeen = -1;

  private:
    void previewToggled() { PreviewChkBxClick(); }
};

} // namespace kivo::test
