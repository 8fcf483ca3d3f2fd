#pragma once
// What the preview strip and the preview window need of the train editor.
// The editor (TForm7) implements this and registers itself with
// setCompositionEditor() when it is created; the preview side reaches the
// editor only through it, so each side can be tested with the other's fake.
#include "catalogue/WagonInfo.h"

#include <QByteArray>

class QAbstractButton;
class QAction;
class QCheckBox;
class QListWidget;
class QWidget;

namespace kivo {

class CompositionEditor {
  public:
    virtual ~CompositionEditor() = default;

    virtual QWidget *editorWindow() = 0;                 // the editor's own window
    virtual QListWidget *compositionList() = 0;          // ListBox2: the composition, one item per wagon
    virtual QListWidget *availableList() = 0;            // ListBox1: every catalogue row in catalogue order
    virtual bool savedTrainSelected() const = 0;         // TrainsCmbBox shows a saved train
    virtual QCheckBox *previewCheckBox() = 0;            // PreviewChkBx
    virtual QAbstractButton *moveLeftButton() = 0;       // UpSpdBtn
    virtual QAbstractButton *moveRightButton() = 0;      // DownSpdBtn
    virtual QAbstractButton *removeButton() = 0;         // RemSpdBtn
    virtual QAction *trainNameItem() = 0;                // the menu item TrainName (caption: item last shown)
    virtual const WagonInfo &popupItemInfo() const = 0;  // PopupItemInfo
    virtual QByteArray popupItemDescription() const = 0; // its description text, CR LF lines

    // The editor's handlers, run as if the user had used the editor's control.
    virtual void UpSpdBtnClick() = 0;      // move the selected item left
    virtual void DownSpdBtnClick() = 0;    // move the selected item right
    virtual void RemSpdBtnClick() = 0;     // remove the selected item
    virtual void ListBox2Click() = 0;      // the selection of ListBox2 was changed by the user
    virtual void ClrSetMnuItemClick() = 0; // colour settings on row kivo().ColourItemToSelect
    virtual void TestRunClick() = 0;       // the composition played in a window of its own
};

// The editor in force; null while none exists.
CompositionEditor *compositionEditor();
void setCompositionEditor(CompositionEditor *editor);

} // namespace kivo
