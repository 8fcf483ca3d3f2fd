#pragma once
// TForm7, the train editor: the available wagons beside the composition of
// one train, its properties, its comment, the picture area, the saved trains
// of the chosen train directory and the commands that edit, save, name and
// remove trains. The train exists only as these controls and its files.
//
// The window opens, closes and takes its texts in Kivo_Unit7.cpp, its
// controls are laid out in EditorLayoutGui.cpp; composition editing is in
// EditorCompositionGui.cpp, saving, naming and removing in
// EditorSavingGui.cpp, the properties in EditorPropertiesGui.cpp, the menus,
// accelerator buttons and list drawing in EditorMenusGui.cpp.
#include "catalogue/WagonInfo.h"
#include "preview/CompositionEditorGui.h"

#include <QByteArray>
#include <QDialog>
#include <QHash>

#include <cstdint>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class QToolButton;

namespace kivo {

class EditorDrag;
class LanguagePass;
class PictureAreaWidget;
class ScrollBoxWidget;
class WagonImageWidget;

class TForm7 : public QDialog, public CompositionEditor {
    Q_OBJECT
  public:
    explicit TForm7(QWidget *parent = nullptr);
    ~TForm7() override;

    // Controls, named as their objectName.
    QLabel *AvailCompItemsLbl = nullptr;
    QListWidget *ListBox1 = nullptr;
    QToolButton *AddSpdBtn = nullptr;
    QToolButton *RemSpdBtn = nullptr;
    QLabel *CurrTrnCompLbl = nullptr;
    QListWidget *ListBox2 = nullptr;
    QToolButton *UpSpdBtn = nullptr;
    QToolButton *DownSpdBtn = nullptr;
    QLabel *ErrorLbl2 = nullptr;
    // What to do first, over the empty picture area while no train is
    // chosen or begun.
    QLabel *StartHintLbl = nullptr;
    QLabel *PropertLbl = nullptr;
    QFrame *PropertPnl = nullptr;
    QLabel *DirectLbl = nullptr;
    QCheckBox *PersonChkBx = nullptr;
    QCheckBox *SpecialChkBx = nullptr;
    QCheckBox *TrainsChkBx = nullptr;
    QCheckBox *AtRearChkBxPerson = nullptr;
    QCheckBox *InFrontChkBxPerson = nullptr;
    QCheckBox *ToLeftChkBxPerson = nullptr;
    QCheckBox *ToRightChkBxPerson = nullptr;
    QCheckBox *AtRearChkBxSpecial = nullptr;
    QCheckBox *InFrontChkBxSpecial = nullptr;
    QCheckBox *ToLeftChkBxSpecial = nullptr;
    QCheckBox *ToRightChkBxSpecial = nullptr;
    QCheckBox *AtRearChkBx = nullptr;
    QCheckBox *InFrontChkBx = nullptr;
    QCheckBox *ToLeftChkBx = nullptr;
    QCheckBox *ToRightChkBx = nullptr;
    QLineEdit *SpeedEditPerson = nullptr;
    QLineEdit *SpeedEditSpecial = nullptr;
    QLineEdit *SpeedEdit = nullptr;
    QLabel *TrainCanLbl = nullptr;
    QLabel *AtRearLbl = nullptr;
    QLabel *InFrontLbl = nullptr;
    QLabel *ToLeftLbl = nullptr;
    QLabel *ToRightLbl = nullptr;
    QLabel *SpeedL = nullptr;
    PictureAreaWidget *PictPnl = nullptr;
    ScrollBoxWidget *PictScrlBx = nullptr;
    WagonImageWidget *Image1 = nullptr;
    QLabel *ErrorLbl = nullptr;
    QScrollBar *PictScrlBar = nullptr;
    QFrame *ShapeListBx1 = nullptr;
    QFrame *ShapeListBx2 = nullptr;
    QLabel *CommentLbl = nullptr;
    QPlainTextEdit *CommentMemo = nullptr;
    QLabel *SavedTrainsLbl = nullptr;
    QComboBox *TrainsCmbBox = nullptr;
    QLabel *inDirLbl = nullptr;
    QComboBox *DirCmbBox = nullptr;
    QCheckBox *PreviewChkBx = nullptr;
    QPushButton *HelpBtn = nullptr;
    QPushButton *RemoveBtn = nullptr;
    QPushButton *NewBtn = nullptr;
    QPushButton *UndoBtn = nullptr;
    QPushButton *SaveAsBtn = nullptr;
    QPushButton *OKBtn = nullptr;
    QFrame *HideBtnsPnl = nullptr;
    QPushButton *ListBox1BitBtn = nullptr;
    QPushButton *ListBox2BitBtn = nullptr;
    QPushButton *SpeedLBitBtn = nullptr;
    QPushButton *CommentBitBtn = nullptr;
    QPushButton *TrainsBitBtn = nullptr;
    QPushButton *inDirBitBtn = nullptr;
    WagonImageWidget *Image2 = nullptr;
    QListWidget *ErrorItemsListBox = nullptr;
    QListWidget *ListBox1DF = nullptr;
    QListWidget *ZListBox2 = nullptr;
    QMenu *LB2PopupMenu = nullptr;
    QAction *TrainName0 = nullptr;
    QAction *ClrSetMnuItem = nullptr;
    QAction *Moveleft1 = nullptr;
    QAction *Moveright1 = nullptr;
    QAction *Remove1 = nullptr;
    QAction *TestRun1 = nullptr;
    QMenu *PopupMenu2 = nullptr;
    QAction *TrainName2 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *TrainName = nullptr;
    QAction *N2 = nullptr;
    QAction *ClrSetMnuItem1 = nullptr;

    // The train in the editor.
    QByteArray CurrentTrainName;
    QByteArray CurrentTrainPath;
    bool CompositionChanged = false;
    bool PropertiesChanged = false;
    int ErrorCount = 0;
    QByteArray ShownErrorMark = "X";
    WagonInfo AvailableItemInfo, CompositionItemInfo, PopupItemInfo;
    QByteArray AvailableDescription, CompositionDescription, PopupDescription;
    // The window.
    bool OpenPending = true;
    bool InitialSizePending = true;
    // The speed fields' check.
    QByteArray LastValidSpeed, LastValidSpeedSpecial;
    int SavedCaret = 0, SavedSelLength = 0;
    bool Rejected = false;

    // Composition editing.
    void ClearTrain();
    void LoadTrain(bool RebuildPreview);
    void LeaveTrain();
    void UpdateEditControls();
    void UpdateErrorMarks();
    void MarkCompositionChanged();
    void MarkPropertiesChanged();
    void UpdatePictureHint();
    void AddSpdBtnClick();
    void RemSpdBtnClick() override;
    void UpSpdBtnClick() override;
    void DownSpdBtnClick() override;
    void ListBox1Click();
    void ListBox2Click() override;
    void TrainsCmbBoxSelect();
    void DirCmbBoxSelect();
    void DirCmbBoxCloseUp();
    void UndoBtnClick();
    void NewBtnClick();
    // Edits by dragging (EditorDragGui.cpp), each one edit through the
    // operations of the buttons; a drop that would change nothing does
    // nothing. at is a gap of the composition, 0 .. its count.
    void DropAvailableItem(int availableRow, int at);
    void DropCompositionItem(int from, int at);
    void DropOutCompositionItem(int from);
    // The composition as it stands, played by the screensaver's scene in a
    // window of its own (EditorTestRunGui.cpp); an empty train, or one that
    // may run on no track or in no direction, says why instead.
    void TestRunClick() override;
    // Saving, naming, removing.
    void SaveTrain(const QByteArray &name);
    void DeleteTrainFiles();
    int AskTrainName(const QByteArray &initialName, bool newTrainMode);
    void SaveAsBtnClick();
    void RemoveBtnClick();
    // Properties.
    void ToRightChkBxClick();
    void TrainsChkBxClick();
    void SpecialChkBxClick();
    void SpeedEditChange();
    void SpeedEditSpecialChange();
    void SpeedLClick();
    // The window.
    void FormActivate();
    void FormClose();
    void FormResize();
    void ArrangeLowerControls();
    void OKBtnClick();
    void HelpBtnClick();
    void MinimizeForm7();
    void RestoreForm7();
    void ListBox1ContextPopup(const QPoint &pos);
    void ListBox2ContextPopup(const QPoint &pos);
    void PictScrlBxContextPopup(const QPoint &pos);
    void ErrorLbl2ContextPopup(const QPoint &pos);
    void TrainNameClick();
    void TrainName0Click();
    void TrainName2Click();
    void ClrSetMnuItemClick() override;
    void ListBox1BitBtnClick();
    void ListBox2BitBtnClick();
    void SpeedLBitBtnClick();
    void CommentBitBtnClick();
    void TrainsBitBtnClick();
    void inDirBitBtnClick();
    // The main window's activation: the editor's left edge, directly above
    // the preview window, or at the top when there is no room.
    void PlaceAbovePreview(int previewTop);

    // The train file's lines of the comment: the field's lines as it shows
    // them at its width.
    QList<QByteArray> commentLines() const;
    // The catalogue position of a wagon name: the first available item equal
    // to it, case counted; -1 when none. From an index built at each opening.
    int catalogueIndexOf(const QByteArray &name);
    // The same for a name as a list shows it, without converting it when it
    // is one of the available items' texts.
    int catalogueIndexOfText(const QString &text);
    // The mark of composition item i ("E" or empty).
    QByteArray markOf(int i) const;

    // CompositionEditor.
    QWidget *editorWindow() override { return this; }
    QListWidget *compositionList() override { return ListBox2; }
    QListWidget *availableList() override { return ListBox1; }
    bool savedTrainSelected() const override;
    QCheckBox *previewCheckBox() override { return PreviewChkBx; }
    QAbstractButton *moveLeftButton() override;
    QAbstractButton *moveRightButton() override;
    QAbstractButton *removeButton() override;
    QAction *trainNameItem() override { return TrainName; }
    const WagonInfo &popupItemInfo() const override { return PopupItemInfo; }
    QByteArray popupItemDescription() const override { return PopupDescription; }

    void done(int r) override;

  protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void changeEvent(QEvent *e) override;

  private:
    void buildControls();
    void buildProperties();
    void buildMenus();
    void connectHandlers();
    void readTexts();
    void applyColours();
    void setAcceleratorCaptions();
    void setCaptionForTrain(bool withPosition);
    void setSpeedFieldEnabled(QLineEdit *field, bool enabled);
    void speedChange(QLineEdit *field, QByteArray &lastValid);
    void saveSpeedCaret(QLineEdit *field);
    void showCompositionSafely();
    void showPictureError(const WagonInfo &shown);
    void moveItem(int from, int to);
    // Add's edit, with the new item at position at of the composition
    // (0 .. its count; else at the end, as the button puts it).
    void addSelectedWagon(int at);
    // Whether the picture of catalogue position p loads; watched, when
    // given, tells whether the answer came through the watched wagon
    // directory of a marks pass (or needed no file).
    bool catalogueLoads(int p, bool *watched = nullptr) const;
    // The marks are found again for every row at the next check.
    void forgetMarks();
    // Row i leaves the composition: its mark leaves the count.
    void forgetRow(int i);
    void selectDirInBox(const QByteArray &dir);
    void showCatalogueSafely();
    void rebuildNameIndex();
    void decideDuplicateWarning();
    void updateStartHint();
    // Shows the warning over the editor once the editor has been drawn.
    void warnWhenDrawn(const QString &text);
    void readTestRunTexts(const LanguagePass &t);
    void putTrainBoxBack();
    void putDirBoxBack();
    void selectTrainInList(const QByteArray &name);
    void openItemInfo(const QByteArray &name);
    bool availableItemFits(int row) const;
    void placeItemInfo(int top, int left);
    void setShapes(bool composition);
    bool FormKeyDown(QKeyEvent *e);

    // Texts of the language taken at each opening.
    struct Texts {
        QByteArray caption = "Train editor", caption2 = " -  - current train: ";
        QByteArray msg1, msg2_line1, msg2_line2, msg3_line1, msg3_line2, msg4, zerrlbl2 = "Errors";
        QByteArray picturFile = "Picture file";
        QByteArray testRunEmpty, testRunNoTrack, testRunNoDirection;
    } texts_;
    QString pendingWarning_;
    bool drawnSinceShown_ = false;
    QByteArray hintName_;
    QPlainTextEdit *availableMemo_ = nullptr;   // description of the available item shown
    QPlainTextEdit *compositionMemo_ = nullptr; // description of the composition item shown
    QHash<QByteArray, int> nameIndex_;
    QHash<QString, int> textIndex_; // each available item's text: its name's catalogue position
    // The picture file of each catalogue position: Windows-style and native.
    struct PicturePath {
        QByteArray bitmap, path, native, base;
    };
    mutable std::vector<PicturePath> picturePaths_;
    // While the marks are recomputed: WagonDir open for fstatat, else -1.
    mutable int wagonDirFd_ = -1;
    mutable QByteArray wagonDirNative_;
    int nameIndexRows_ = -1;
    std::vector<QMetaObject::Connection> availableListWatch_;
    // What the marks rest on since the last check of every row.
    struct Marks {
        bool current = false;          // every row's mark stands (the rows changed only by the edits)
        std::uint64_t generation = 0;  // the picture cache's pass of that check
        QByteArray wagonDir;           // the wagon directory then (native)
        int rows = 0;                  // rows checked, still in the list
        int errors = 0;                // of them marked
        std::vector<int> added;        // rows added since, not checked yet
        bool lastCheckPartial = false; // the last check looked at the added rows only
    } marks_;
    bool closing_ = false;
    bool inSpeedChange_ = false;
    bool wasMinimised_ = false;
    EditorDrag *drag_ = nullptr;

    friend class EditorListDelegate;
};

} // namespace kivo
