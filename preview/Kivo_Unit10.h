#pragma once
// TForm10, the composition preview window: the preview strip in a view along
// the bottom of the work area, its zoom buttons, its pop-up menu, the click
// and key shortcuts and the copy to the clipboard. A top-level window that
// stays usable beside the modal train editor.
//
// The public members below are what the editor and the main window use; keep
// their names and types.
#include "catalogue/Kivo_List.h"
#include "preview/PreviewStripGui.h"

#include <QByteArray>
#include <QWidget>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QRadioButton;
class QScrollBar;

namespace kivo {

class ScrollBoxWidget;
class WagonImageWidget;

class TForm10 : public QWidget {
    Q_OBJECT
  public:
    explicit TForm10(QWidget *parent = nullptr);
    ~TForm10() override;

    QFrame *SteuerPnl = nullptr;
    QFrame *PictPanel = nullptr;
    ScrollBoxWidget *PictScrlBx = nullptr;
    QFrame *RailPnl2 = nullptr;
    QScrollBar *PictScrlBar = nullptr;
    QLabel *Label1 = nullptr;
    QRadioButton *ForeGrndRdBtn = nullptr;
    QRadioButton *MiddleRdBtn = nullptr;
    QRadioButton *BackGrndRdBtn = nullptr;
    QRadioButton *StretchRdBtn = nullptr;
    QLabel *StretchLbl = nullptr;
    QMenu *PictPopupMnu = nullptr;
    QAction *TrainName = nullptr;
    QAction *N2 = nullptr;
    QAction *ClrSetMnuItem = nullptr;
    QAction *N1 = nullptr;
    QAction *Moveleft1 = nullptr;
    QAction *Moveright1 = nullptr;
    QAction *Remove1 = nullptr;
    QAction *Copy1 = nullptr;
    QAction *TestRun1 = nullptr;

    // The editor's opening: the window's left no further right than the
    // editor's, its width the screen's width - 2 x its left, the zoom button
    // of PreviewZoom checked and the zoom applied.
    void PlaceForEditor(int editorLeft);
    // Left 0, top := work-area height - the window's height (the main
    // window's activation).
    void PlaceAtBottom();
    // The picture background (ErrorColors entry 3) for the view and the strip
    // panel.
    void SetPictureBackground(Colour colour);
    // Runs the zoom of the checked zoom button (after Undo, from the editor).
    // With no button checked the stored level stays and is applied again.
    void ZoomRdBtnClick();

    // Handlers of the window, run as the user's actions run them.
    void SelectPreviewItem(WagonImageWidget *picture);
    void PrvwPictMouseDown(WagonImageWidget *picture);
    void PrvwPictClick(WagonImageWidget *picture);
    void PrvwPictDblClick(WagonImageWidget *picture);
    // x is the mouse position in the picture, -1 for a menu asked for from
    // the keyboard; globalPos is where the menu opens.
    void PrvwPictContextPopup(WagonImageWidget *picture, int x, QPoint globalPos);
    void PictScrlBxMouseDown();
    void PictScrlBxClick();
    void PictPopupMnuPopup();
    void TrainNameClick();
    void ClrSetMnuItemClick();
    void Moveleft1Click();
    void Moveright1Click();
    void Remove1Click();
    void Copy1Click();
    void TestRun1Click();
    void ZoomTrkBarChange();
    // The composition onto the clipboard as one picture (nothing while the
    // composition is empty).
    void Copy();

    // Held-key state (a key pressed in the window and not yet released).
    bool KeyHeld = false;
    int HeldKey = 0;
    int MoveLeftKey = 0;
    int MoveRightKey = 0;
    int DeleteKey = 0;
    int CopyKey = 0;

    // The strip (PreviewStripGui.h works on it).
    PreviewStripState strip;
    // A new, hidden strip panel "PictPanel2" in the view at 0,0, 185 x 95.
    QFrame *newStripPanel();
    // The rail "RailPnl" along the bottom row of a strip panel.
    QFrame *newRail(QFrame *panel);
    // Connects a strip picture's mouse events to the window's handlers.
    void attachPicture(WagonImageWidget *picture);
    // The disabled placeholder bar below the view instead of the view's own.
    void setPlaceholderShown(bool shown);

  protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void showEvent(QShowEvent *e) override;

  private:
    // The width along the bottom for a window whose frame starts at left.
    void fitWidth(int left);
    void FormActivate();
    void TakeTexts();
    void FormDeactivate();
    void FormResize();
    void FormClose();
    // Gives whether the key was taken (Ctrl+Tab, Ctrl+C).
    bool FormKeyDown(QKeyEvent *e);
    void FormKeyUp(QKeyEvent *e);
    void HeightRule();
    void restoreEditor();
    void releaseHeldKey() { KeyHeld = false; }
    bool held(int key) const { return KeyHeld && key != 0 && HeldKey == key; }
    void DeferredDelete();
    // The composition position (from 1) of a picture's name; 0 when it lies
    // outside the composition.
    int positionOf(const WagonImageWidget *picture) const;
    void placeItemDialog(WagonImageWidget *picture, int x);
    void layoutView();
    void layoutControls();
    void setTrainNameCaption(const QByteArray &caption);

    QByteArray trainNameCaption_;
    QMetaObject::Connection focusConnection_;
};

} // namespace kivo
