#include "preview/Kivo_Unit10.h"

#include "catalogue/Forms.h"
#include "catalogue/ScrollBoxWidget.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QScrollBar>

// The window's controls without their layout or behaviour yet; the editor can
// show, hide, place and colour it.
namespace kivo {

TForm10::TForm10(QWidget *parent) : QWidget(parent, Qt::Window) {
    setObjectName("Form10");
    forms().Form10 = this;
    SteuerPnl = new QFrame(this);
    PictPanel = new QFrame(SteuerPnl);
    PictScrlBx = new ScrollBoxWidget(PictPanel);
    RailPnl2 = new QFrame(PictScrlBx->canvas());
    PictScrlBar = new QScrollBar(Qt::Horizontal, PictPanel);
    Label1 = new QLabel(SteuerPnl);
    ForeGrndRdBtn = new QRadioButton(SteuerPnl);
    MiddleRdBtn = new QRadioButton(SteuerPnl);
    BackGrndRdBtn = new QRadioButton(SteuerPnl);
    StretchRdBtn = new QRadioButton(SteuerPnl);
    StretchLbl = new QLabel(SteuerPnl);
    PictPopupMnu = new QMenu(this);
    TrainName = PictPopupMnu->addAction(QString());
    ClrSetMnuItem = PictPopupMnu->addAction(QString());
    Moveleft1 = PictPopupMnu->addAction(QString());
    Moveright1 = PictPopupMnu->addAction(QString());
    Remove1 = PictPopupMnu->addAction(QString());
    Copy1 = PictPopupMnu->addAction(QString());
}

TForm10::~TForm10() {
    if (forms().Form10 == this)
        forms().Form10 = nullptr;
}

void TForm10::PlaceForEditor(int) {}
void TForm10::PlaceAtBottom() {}
void TForm10::SetPictureBackground(Colour) {}
void TForm10::ZoomRdBtnClick() {}

} // namespace kivo
