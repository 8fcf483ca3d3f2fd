#pragma once
// TForm10, the composition preview window: the preview strip in a view along
// the bottom of the work area, its zoom buttons, its pop-up menu, the click
// and key shortcuts and the copy to the clipboard. A top-level window that
// stays usable beside the modal train editor.
//
// The public members below are what the editor and the main window use; keep
// their names and types.
#include "catalogue/Kivo_List.h"

#include <QWidget>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QRadioButton;
class QScrollBar;

namespace kivo {

class ScrollBoxWidget;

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
    QAction *ClrSetMnuItem = nullptr;
    QAction *Moveleft1 = nullptr;
    QAction *Moveright1 = nullptr;
    QAction *Remove1 = nullptr;
    QAction *Copy1 = nullptr;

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
    void ZoomRdBtnClick();
};

} // namespace kivo
