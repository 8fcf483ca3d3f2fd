// The editor window's controls at their design places, its menus and the
// connections of its handlers.
#include "editor/Kivo_Unit7.h"

#include "catalogue/Forms.h"
#include "catalogue/Kivo_List.h"
#include "catalogue/PictureAreaWidget.h"
#include "catalogue/ScrollBoxWidget.h"
#include "catalogue/TextHelpers.h"
#include "catalogue/WagonImageWidget.h"
#include "editor/AnsiTextEditWidget.h"
#include "editor/EditorGui.h"
#include "editor/EditorListsGui.h"
#include "platform/Ansi.h"
#include "platform/HandlerGui.h"
#include "platform/Help.h"
#include "preview/Kivo_Unit10.h"
#include "preview/PreviewStripGui.h"
#include "settings/Kivo_Unit2.h"
#include "settings/Language.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>

namespace kivo {
namespace {

// Returns the widget under its own type, so that creating, naming and placing a control fit in one
// assignment to a member. The position is relative to the widget's parent.
template <class W> W *place(W *w, const char *name, int left, int top, int width, int height) {
    w->setObjectName(QLatin1String(name));
    w->setGeometry(left, top, width, height);
    return w;
}

// The label starts without text. Plain text format keeps a caption that looks like markup from
// being rendered as rich text.
QLabel *label(QWidget *parent, const char *name, int left, int top) {
    auto *l = place(new QLabel(parent), name, left, top, 60, 13);
    l->setTextFormat(Qt::PlainText);
    return l;
}

// A glyph of a picture button: an arrow or a cross, the disabled state
// greyed by the style.
QIcon glyph(int kind) {
    QPixmap pm(16, 16);
    // A new pixmap has undefined content, so it has to be cleared before the shape is drawn over
    // it.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The brush matters to the arrows alone, which are filled without an outline; the cross is
    // made of lines and takes its red from the pen set in its own case.
    p.setBrush(kind == 1 ? QColor(176, 0, 0) : QColor(0, 96, 0));
    QPolygonF arrow;
    switch (kind) {
    case 0: // add: to the right, into the composition
    case 3: // move right
        arrow << QPointF(3, 3) << QPointF(13, 8) << QPointF(3, 13);
        break;
    case 2: // move left
        arrow << QPointF(13, 3) << QPointF(3, 8) << QPointF(13, 13);
        break;
    default: // remove: a cross
        // The pen was switched off above, and lines drawn without one would not show. This case
        // returns on its own because arrow is still empty here.
        p.setPen(QPen(QColor(176, 0, 0), 3));
        p.drawLine(4, 4, 12, 12);
        p.drawLine(12, 4, 4, 12);
        return QIcon(pm);
    }
    p.drawPolygon(arrow);
    return QIcon(pm);
}

// The caption's "&" makes its letter the shortcut: "&A" is Alt+A. The style has to be set as well,
// since a tool button by default shows its icon without the text.
QToolButton *pictureButton(QWidget *parent, const char *name, const char *caption, int left, int top, int kind) {
    auto *b = place(new QToolButton(parent), name, left, top, 25, 41);
    b->setText(QLatin1String(caption));
    b->setIcon(glyph(kind));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    return b;
}

// A round marker beside a list.
class ShapeWidget : public QFrame {
  public:
    using QFrame::QFrame;

  protected:
    // The base class's paintEvent is not called, so no frame is drawn. The circle is kept one
    // pixel short on the right and bottom: a 7 by 7 widget gives a 6 by 6 ellipse, whose smoothed
    // edge is not cut off.
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(Qt::black);
        p.setPen(Qt::NoPen);
        p.drawEllipse(rect().adjusted(0, 0, -1, -1));
    }
};

} // namespace

// Has to run first of the four methods here: buildProperties fills the PropertPnl made in this
// one, and connectHandlers needs the controls and menu actions of all three build methods. The
// controls are children of the window or of a panel in it, so Qt deletes them with their parent.
// The order of creation is also the default tab order and the stacking order, later ones on top.
void TForm7::buildControls() {
    AvailCompItemsLbl = label(this, "AvailCompItemsLbl", 8, 3);
    // Both lists must really be EditorListWidget objects: connectHandlers casts them to that type
    // without a check to reach userSelected.
    ListBox1 = place(new EditorListWidget(this), "ListBox1", 7, 20, 132, 425);
    AddSpdBtn = pictureButton(this, "AddSpdBtn", "&A", 149, 32, 0);
    RemSpdBtn = pictureButton(this, "RemSpdBtn", "&D", 149, 80, 1);
    CurrTrnCompLbl = label(this, "CurrTrnCompLbl", 184, 3);
    ListBox2 = place(new EditorListWidget(this), "ListBox2", 184, 20, 132, 179);
    UpSpdBtn = pictureButton(this, "UpSpdBtn", "&L", 325, 32, 2);
    DownSpdBtn = pictureButton(this, "DownSpdBtn", "&R", 325, 80, 3);
    ErrorLbl2 = place(new QLabel(this), "ErrorLbl2", 322, 168, 32, 26);
    ErrorLbl2->setWordWrap(true);
    ErrorLbl2->setTextFormat(Qt::PlainText);
    // Without this policy the label would not emit customContextMenuRequested, and the connection
    // to ErrorLbl2ContextPopup would stay silent. The same holds for PictScrlBx and the two lists
    // below.
    ErrorLbl2->setContextMenuPolicy(Qt::CustomContextMenu);
    PropertLbl = label(this, "PropertLbl", 360, 3);
    PropertPnl = place(new QFrame(this), "PropertPnl", 360, 20, 265, 179);
    PropertPnl->setFrameStyle(QFrame::Panel | QFrame::Raised);

    PictPnl = new PictureAreaWidget(this);
    PictPnl->setGeometry(151, 207, 474, 113);
    // These members point to parts that PictPnl hands out, so the panel has to be created before
    // them.
    PictScrlBx = PictPnl->box();
    Image1 = PictPnl->image();
    ErrorLbl = PictPnl->errorLabel();
    PictScrlBar = PictPnl->placeholder();
    StartHintLbl = new QLabel(PictPnl);
    StartHintLbl->setObjectName("StartHintLbl");
    StartHintLbl->setAlignment(Qt::AlignCenter);
    // Leaves a border of one pixel all round: with the panel at 474 by 113 the hint is 472 by 111.
    // It reads the panel's size, so it must come after the panel's setGeometry.
    StartHintLbl->setGeometry(1, 1, PictPnl->width() - 2, PictPnl->height() - 2);
    PictScrlBx->setContextMenuPolicy(Qt::CustomContextMenu);
    // With this attribute off, Qt fills in the background before the widget paints, so its paint
    // event need not cover every pixel.
    PictScrlBx->setAttribute(Qt::WA_OpaquePaintEvent, false);

    // The marks sit just outside their lists. ListBox1 ends at x = 7 + 132 = 139, and its mark
    // starts at 142; ListBox2 ends at y = 20 + 179 = 199, and its mark starts at 200, near the
    // middle of the list's width. Moving a list means moving its mark too.
    ShapeListBx1 = place(new ShapeWidget(this), "ShapeListBx1", 142, 260, 7, 7);
    ShapeListBx2 = place(new ShapeWidget(this), "ShapeListBx2", 247, 200, 7, 7);
    CommentLbl = label(this, "CommentLbl", 151, 323);
    CommentMemo = place(new AnsiTextEdit(this), "CommentMemo", 151, 339, 474, 44);
    CommentMemo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // A scroll bar that is always there keeps the wrapping width constant, so lines do not break
    // anew once the text outgrows the field. Wrapped text needs no horizontal bar.
    CommentMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    CommentMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves on to the next control instead of putting a tab character into the comment.
    CommentMemo->setTabChangesFocus(true);
    SavedTrainsLbl = label(this, "SavedTrainsLbl", 152, 387);
    TrainsCmbBox = place(new QComboBox(this), "TrainsCmbBox", 151, 403, 130, 21);
    inDirLbl = label(this, "inDirLbl", 288, 387);
    DirCmbBox = place(new QComboBox(this), "DirCmbBox", 288, 403, 65, 21);
    // The index follows this order: 0 is Trains, 1 is Special, 2 is Person. The directory boxes in
    // buildProperties stand the other way round, Person at the top.
    DirCmbBox->addItems({QStringLiteral("Trains"), QStringLiteral("Special"), QStringLiteral("Person")});
    for (QComboBox *c : {TrainsCmbBox, DirCmbBox}) {
        // A combo box by default also takes the focus from the mouse wheel; this leaves Tab and
        // clicking.
        c->setFocusPolicy(Qt::StrongFocus);
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    }
    PreviewChkBx = place(new QCheckBox(this), "PreviewChkBx", 152, 430, 145, 17);
    HelpBtn = place(new QPushButton(this), "HelpBtn", 384, 391, 75, 25);
    RemoveBtn = place(new QPushButton(this), "RemoveBtn", 467, 391, 75, 25);
    NewBtn = place(new QPushButton(this), "NewBtn", 550, 391, 75, 25);
    UndoBtn = place(new QPushButton(this), "UndoBtn", 384, 423, 75, 25);
    SaveAsBtn = place(new QPushButton(this), "SaveAsBtn", 467, 422, 75, 25);
    OKBtn = place(new QPushButton(QStringLiteral("&OK"), this), "OKBtn", 550, 422, 75, 25);
    // In a dialog, an auto-default button becomes the default one while it has the focus and so
    // takes the Enter key. With that off for all six, OKBtn remains the default.
    for (QPushButton *b : {HelpBtn, RemoveBtn, NewBtn, UndoBtn, SaveAsBtn})
        b->setAutoDefault(false);
    OKBtn->setAutoDefault(false);
    OKBtn->setDefault(true);

    // The accelerator buttons, behind an empty panel that hides them: they
    // stay visible to the keyboard, out of the user's sight and tab order.
    const char *accel[] = {"ListBox1BitBtn", "ListBox2BitBtn", "SpeedLBitBtn",
                           "CommentBitBtn",  "TrainsBitBtn",   "inDirBitBtn"};
    // Runs parallel to accel: entry i there is the object name of the button whose member entry i
    // here points to. Both must keep the same order and length, and the loop's limit of 6 must
    // match.
    QPushButton **accelBtn[] = {&ListBox1BitBtn, &ListBox2BitBtn, &SpeedLBitBtn,
                                &CommentBitBtn,  &TrainsBitBtn,   &inDirBitBtn};
    // Two rows of three, 13 pixels apart: i = 4 lands at x = 142 + 13 = 155 and y = 126 + 13 =
    // 139. The last column ends at x = 180 and the second row at y = 151, both within the panel
    // that goes over them.
    for (int i = 0; i < 6; ++i) {
        *accelBtn[i] = place(new QPushButton(this), accel[i], 142 + (i % 3) * 13, 126 + (i / 3) * 13, 12, 12);
        (*accelBtn[i])->setFocusPolicy(Qt::NoFocus);
        (*accelBtn[i])->setAutoDefault(false);
    }
    HideBtnsPnl = place(new QFrame(this), "HideBtnsPnl", 142, 126, 41, 75);
    // A child widget without a filled background lets what is under it show through, and the
    // buttons would be seen.
    HideBtnsPnl->setAutoFillBackground(true);
    // The panel spans x 142 to 183 and y 126 to 201. That lies between the add and remove buttons,
    // which end at y = 121, and ListBox2, which starts at x = 184, so being on top it covers none
    // of them.
    HideBtnsPnl->raise();

    // From here on come widgets that serve as storage rather than display. Each needs its own
    // hide(): a child that was not hidden explicitly would appear, at the window's top left
    // corner, when the window is shown.
    availableMemo_ = new QPlainTextEdit(this);
    availableMemo_->hide();
    compositionMemo_ = new QPlainTextEdit(this);
    compositionMemo_->hide();
    Image2 = new WagonImageWidget(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->hide();
    ErrorItemsListBox = new QListWidget(this);
    ErrorItemsListBox->setObjectName(QStringLiteral("ErrorItemsListBox"));
    ErrorItemsListBox->hide();
    ListBox1DF = new QListWidget(this);
    ListBox1DF->setObjectName(QStringLiteral("ListBox1DF"));
    ListBox1DF->hide();
    ZListBox2 = new QListWidget(this);
    ZListBox2->setObjectName(QStringLiteral("ZListBox2"));
    ZListBox2->hide();

    for (QListWidget *l : {ListBox1, ListBox2}) {
        // Each list gets its own delegate, as Qt advises against sharing one between views.
        // setItemDelegate does not take ownership of it.
        l->setItemDelegate(new EditorListDelegate(this, l));
        // Qt then measures one item and uses its size for the rest, which keeps long lists quick
        // to lay out. The delegate must therefore give every row the same size.
        l->setUniformItemSizes(true);
        // selectedRow and selectRow in EditorGui work with one row at a time and rely on this
        // mode.
        l->setSelectionMode(QAbstractItemView::SingleSelection);
        l->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        l->setContextMenuPolicy(Qt::CustomContextMenu);
        // No click or key opens an editor on a row; a double click is taken for adding or removing
        // a wagon.
        l->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
}

// Fills the panel with a grid: columns at x = 8, 48 and 88 for Person, Special and Trains, and
// four rows for at rear, in front, to left and to right. Coordinates are relative to PropertPnl.
// The handlers are not connected yet, so checking a box here does not run them.
void TForm7::buildProperties() {
    QFrame *p = PropertPnl;
    DirectLbl = label(p, "DirectLbl", 124, 3);
    PersonChkBx = place(new QCheckBox(QStringLiteral("&Person"), p), "PersonChkBx", 128, 17, 100, 17);
    SpecialChkBx = place(new QCheckBox(QStringLiteral("&Special"), p), "SpecialChkBx", 128, 33, 100, 17);
    TrainsChkBx = place(new QCheckBox(QStringLiteral("&Trains"), p), "TrainsChkBx", 128, 49, 100, 17);
    TrainCanLbl = label(p, "TrainCanLbl", 123, 65);
    // The boxes of a row share one mnemonic, its digit. Where more than one of them is enabled,
    // Alt with that digit is ambiguous, and Qt moves the focus among them instead of toggling one.
    const char *rowCaption[] = {" &1", " &2", " &3", " &4"};
    const int rowY[] = {81, 97, 113, 129};
    // Addresses of the members, so the loop below can store the new boxes in them. The three
    // arrays, the three of names and the row labels share one order; a swap in just one would tie
    // a box to the wrong row or name.
    QCheckBox **person[] = {&AtRearChkBxPerson, &InFrontChkBxPerson, &ToLeftChkBxPerson, &ToRightChkBxPerson};
    QCheckBox **special[] = {&AtRearChkBxSpecial, &InFrontChkBxSpecial, &ToLeftChkBxSpecial, &ToRightChkBxSpecial};
    QCheckBox **trains[] = {&AtRearChkBx, &InFrontChkBx, &ToLeftChkBx, &ToRightChkBx};
    const char *personName[] = {"AtRearChkBxPerson", "InFrontChkBxPerson", "ToLeftChkBxPerson", "ToRightChkBxPerson"};
    const char *specialName[] = {"AtRearChkBxSpecial", "InFrontChkBxSpecial", "ToLeftChkBxSpecial",
                                 "ToRightChkBxSpecial"};
    const char *trainsName[] = {"AtRearChkBx", "InFrontChkBx", "ToLeftChkBx", "ToRightChkBx"};
    for (int r = 0; r < 4; ++r) {
        *person[r] = place(new QCheckBox(QLatin1String(rowCaption[r]), p), personName[r], 8, rowY[r], 38, 17);
        *special[r] = place(new QCheckBox(QLatin1String(rowCaption[r]), p), specialName[r], 48, rowY[r], 38, 17);
        *trains[r] = place(new QCheckBox(QLatin1String(rowCaption[r]), p), trainsName[r], 88, rowY[r], 38, 17);
    }
    // The fixed values of Person and of Trains' "in front".
    InFrontChkBxPerson->setChecked(true);
    ToRightChkBxPerson->setChecked(true);
    InFrontChkBx->setChecked(true);
    // Disabling comes on top of the checks above, so the user sees Person's values but cannot
    // change them: at rear and to left off, in front and to right on.
    for (QCheckBox *b : {AtRearChkBxPerson, InFrontChkBxPerson, ToLeftChkBxPerson, ToRightChkBxPerson, InFrontChkBx})
        b->setEnabled(false);
    AtRearLbl = label(p, "AtRearLbl", 123, 81);
    InFrontLbl = label(p, "InFrontLbl", 123, 97);
    ToLeftLbl = label(p, "ToLeftLbl", 123, 113);
    ToRightLbl = label(p, "ToRightLbl", 123, 129);
    SpeedEditPerson = place(new QLineEdit(p), "SpeedEditPerson", 8, 150, 34, 21);
    SpeedEditSpecial = place(new QLineEdit(p), "SpeedEditSpecial", 48, 150, 34, 21);
    SpeedEdit = place(new QLineEdit(p), "SpeedEdit", 88, 150, 34, 21);
    // Three characters at most, so a speed written in digits cannot exceed 999.
    for (QLineEdit *e : {SpeedEditPerson, SpeedEditSpecial, SpeedEdit})
        e->setMaxLength(3);
    // Person's speed is fixed like its boxes, which is why connectHandlers leaves this field out.
    SpeedEditPerson->setEnabled(false);
    SpeedL = place(new QLabel(p), "SpeedL", 123, 148, 102, 25);
    SpeedL->setWordWrap(true);
    SpeedL->setTextFormat(Qt::PlainText);

    // Thin black lines from each directory box down to its column, and from
    // each row of boxes to its label.
    auto line = [p](int x, int y, int w, int h) {
        auto *l = new QFrame(p);
        l->setObjectName(QStringLiteral("Line"));
        l->setGeometry(x, y, w, h);
        // The frame draws no border by default, so the line is the background itself: it needs
        // both the fill and the black window colour.
        l->setAutoFillBackground(true);
        QPalette pal = l->palette();
        pal.setColor(QPalette::Window, Qt::black);
        l->setPalette(pal);
        // Puts the line beneath the boxes and labels, which then cover the part that runs into
        // them.
        l->lower();
    };
    const int colX[] = {8 + 6, 48 + 6, 88 + 6};
    const int dirY[] = {17 + 8, 33 + 8, 49 + 8};
    for (int c = 0; c < 3; ++c) {
        line(colX[c], dirY[c], 128 - colX[c], 1);
        line(colX[c], dirY[c], 1, 81 - dirY[c]);
    }
    for (int r = 0; r < 4; ++r)
        line(88 + 38, rowY[r] + 8, 123 - 88 - 38, 1);
}

// The actions are made without text, and menuName gives an empty name for an item in that state.
// The window owns the menus, and each menu the actions it adds.
void TForm7::buildMenus() {
    LB2PopupMenu = new QMenu(this);
    LB2PopupMenu->setObjectName(QStringLiteral("LB2PopupMenu"));
    TrainName0 = LB2PopupMenu->addAction(QString());
    TrainName0->setObjectName(QStringLiteral("TrainName0"));
    LB2PopupMenu->addSeparator();
    ClrSetMnuItem = LB2PopupMenu->addAction(QString());
    ClrSetMnuItem->setObjectName(QStringLiteral("ClrSetMnuItem"));
    LB2PopupMenu->addSeparator();
    Moveleft1 = LB2PopupMenu->addAction(QString());
    Moveleft1->setObjectName(QStringLiteral("Moveleft1"));
    Moveright1 = LB2PopupMenu->addAction(QString());
    Moveright1->setObjectName(QStringLiteral("Moveright1"));
    Remove1 = LB2PopupMenu->addAction(QString());
    Remove1->setObjectName(QStringLiteral("Remove1"));
    TestRun1 = LB2PopupMenu->addAction(QString());
    TestRun1->setObjectName(QStringLiteral("TestRun1"));

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    TrainName2 = PopupMenu2->addAction(QString());
    TrainName2->setObjectName(QStringLiteral("TrainName2"));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    TrainName = PopupMenu1->addAction(QString());
    TrainName->setObjectName(QStringLiteral("TrainName"));
    // Unlike the separators of LB2PopupMenu, this one is kept in a member, so it can be reached
    // after the menu is built.
    N2 = PopupMenu1->addSeparator();
    N2->setObjectName(QStringLiteral("N2"));
    ClrSetMnuItem1 = PopupMenu1->addAction(QString());
    ClrSetMnuItem1->setObjectName(QStringLiteral("ClrSetMnuItem1"));
}

// Several ways to the same edit share one handler: RemSpdBtnClick serves the button, a double
// click in ListBox2 and the menu's Remove1, and DropOutCompositionItem calls it too. A change to
// such a handler shows in all of them.
void TForm7::connectHandlers() {
    connectHandler(AddSpdBtn, &QToolButton::clicked, this, &TForm7::AddSpdBtnClick);
    connectHandler(RemSpdBtn, &QToolButton::clicked, this, &TForm7::RemSpdBtnClick);
    connectHandler(UpSpdBtn, &QToolButton::clicked, this, &TForm7::UpSpdBtnClick);
    connectHandler(DownSpdBtn, &QToolButton::clicked, this, &TForm7::DownSpdBtnClick);
    connectHandler(ListBox1, &QListWidget::itemDoubleClicked, this, &TForm7::AddSpdBtnClick);
    connectHandler(ListBox2, &QListWidget::itemDoubleClicked, this, &TForm7::RemSpdBtnClick);
    // The index of the available names follows every change of their list
    // (until the window goes: the list empties itself as it is destroyed).
    auto stale = [this] { nameIndexRows_ = -1; };
    const QAbstractItemModel *available = ListBox1->model();
    // The connections are kept so that they can be cut before the list goes. Having the window as
    // context is not enough for that: Qt deletes child widgets in the base class's destructor,
    // when the window's own members are already gone, and stale would then write to one of them.
    availableListWatch_ = {QObject::connect(available, &QAbstractItemModel::rowsInserted, this, stale),
                           QObject::connect(available, &QAbstractItemModel::rowsRemoved, this, stale),
                           QObject::connect(available, &QAbstractItemModel::modelReset, this, stale),
                           QObject::connect(available, &QAbstractItemModel::dataChanged, this, stale)};
    // A list's click handler runs on the user's selection only: mouse and
    // keyboard go through these, a selection made by the program does not.
    connectHandler(static_cast<EditorListWidget *>(ListBox1), &EditorListWidget::userSelected, this,
                   &TForm7::ListBox1Click);
    connectHandler(static_cast<EditorListWidget *>(ListBox2), &EditorListWidget::userSelected, this,
                   &TForm7::ListBox2Click);
    connectHandler(Remove1, &QAction::triggered, this, &TForm7::RemSpdBtnClick);
    connectHandler(TestRun1, &QAction::triggered, this, &TForm7::TestRunClick);
    // Left in the train is up in the list: the Up button carries the left arrow and the Down
    // button the right one.
    connectHandler(Moveleft1, &QAction::triggered, this, &TForm7::UpSpdBtnClick);
    connectHandler(Moveright1, &QAction::triggered, this, &TForm7::DownSpdBtnClick);
    // activated comes from the user's choice alone; setting the index in code does not emit it, so
    // the program can change either combo box without running these handlers.
    connectHandler(TrainsCmbBox, &QComboBox::activated, this, &TForm7::TrainsCmbBoxSelect);
    connectHandler(DirCmbBox, &QComboBox::activated, this, &TForm7::DirCmbBoxCloseUp);
    connectHandler(UndoBtn, &QPushButton::clicked, this, &TForm7::UndoBtnClick);
    connectHandler(NewBtn, &QPushButton::clicked, this, &TForm7::NewBtnClick);
    connectHandler(SaveAsBtn, &QPushButton::clicked, this, &TForm7::SaveAsBtnClick);
    connectHandler(RemoveBtn, &QPushButton::clicked, this, &TForm7::RemoveBtnClick);
    connectHandler(OKBtn, &QPushButton::clicked, this, &TForm7::OKBtnClick);
    connectHandler(HelpBtn, &QPushButton::clicked, this, &TForm7::HelpBtnClick);
    // toggled, unlike clicked, also fires when code changes a box with setChecked. These handlers
    // must therefore expect to run while the program fills in a train's properties, though not
    // when a box is set to the state it already has.
    connectHandler(TrainsChkBx, &QCheckBox::toggled, this, &TForm7::TrainsChkBxClick);
    connectHandler(SpecialChkBx, &QCheckBox::toggled, this, &TForm7::SpecialChkBxClick);
    for (QCheckBox *b : {PersonChkBx, AtRearChkBxPerson, InFrontChkBxPerson, ToLeftChkBxPerson, ToRightChkBxPerson,
                         AtRearChkBxSpecial, InFrontChkBxSpecial, ToLeftChkBxSpecial, ToRightChkBxSpecial, AtRearChkBx,
                         InFrontChkBx, ToLeftChkBx, ToRightChkBx})
        connectHandler(b, &QCheckBox::toggled, this, &TForm7::ToRightChkBxClick);
    // Likewise fires when the program replaces the text, not just on typing.
    connectHandler(CommentMemo, &QPlainTextEdit::textChanged, this, &TForm7::ToRightChkBxClick);
    // The caret of a speed field is kept wherever the user puts it, so that a
    // refused keystroke leaves the field as it was, caret included.
    for (QLineEdit *e : {SpeedEdit, SpeedEditSpecial}) {
        // The field is captured by value, since the loop variable no longer exists when the signal
        // comes. Both signals are needed because a selection can change while the caret stays, as
        // when it is cleared in place.
        QObject::connect(e, &QLineEdit::cursorPositionChanged, this, [this, e] { saveSpeedCaret(e); });
        QObject::connect(e, &QLineEdit::selectionChanged, this, [this, e] { saveSpeedCaret(e); });
    }
    connectHandler(SpeedEdit, &QLineEdit::textChanged, this, &TForm7::SpeedEditChange);
    connectHandler(SpeedEditSpecial, &QLineEdit::textChanged, this, &TForm7::SpeedEditSpecialChange);
    // PreviewChkBxClick is called without an object, hence the lambda instead of a member pointer;
    // the window is passed as context so that the connection ends with it.
    QObject::connect(PreviewChkBx, &QCheckBox::toggled, this, [] { guarded([] { PreviewChkBxClick(); }); });
    connectHandler(TrainName, &QAction::triggered, this, &TForm7::TrainNameClick);
    connectHandler(TrainName0, &QAction::triggered, this, &TForm7::TrainName0Click);
    connectHandler(TrainName2, &QAction::triggered, this, &TForm7::TrainName2Click);
    connectHandler(ClrSetMnuItem, &QAction::triggered, this, &TForm7::ClrSetMnuItemClick);
    connectHandler(ClrSetMnuItem1, &QAction::triggered, this, &TForm7::ClrSetMnuItemClick);
    // HideBtnsPnl keeps the mouse away from these six buttons, so the user sets off their clicks
    // from the keyboard.
    connectHandler(ListBox1BitBtn, &QPushButton::clicked, this, &TForm7::ListBox1BitBtnClick);
    connectHandler(ListBox2BitBtn, &QPushButton::clicked, this, &TForm7::ListBox2BitBtnClick);
    connectHandler(SpeedLBitBtn, &QPushButton::clicked, this, &TForm7::SpeedLBitBtnClick);
    connectHandler(CommentBitBtn, &QPushButton::clicked, this, &TForm7::CommentBitBtnClick);
    connectHandler(TrainsBitBtn, &QPushButton::clicked, this, &TForm7::TrainsBitBtnClick);
    connectHandler(inDirBitBtn, &QPushButton::clicked, this, &TForm7::inDirBitBtnClick);
    // For a list, Qt gives this position in the coordinates of its viewport, not of the list
    // widget itself; mapping it to the screen has to start from the viewport.
    QObject::connect(ListBox1, &QWidget::customContextMenuRequested, this,
                     [this](const QPoint &p) { guarded([&] { ListBox1ContextPopup(p); }); });
    QObject::connect(ListBox2, &QWidget::customContextMenuRequested, this,
                     [this](const QPoint &p) { guarded([&] { ListBox2ContextPopup(p); }); });
    QObject::connect(PictScrlBx, &QWidget::customContextMenuRequested, this,
                     [this](const QPoint &p) { guarded([&] { PictScrlBxContextPopup(p); }); });
    QObject::connect(ErrorLbl2, &QWidget::customContextMenuRequested, this,
                     [this](const QPoint &p) { guarded([&] { ErrorLbl2ContextPopup(p); }); });
}

} // namespace kivo
