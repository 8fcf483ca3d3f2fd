#include "editor/Kivo_Unit7.h"

#include "catalogue/Forms.h"
#include "catalogue/Kivo_List.h"
#include "catalogue/PictureAreaWidget.h"
#include "catalogue/ScrollBoxWidget.h"
#include "catalogue/TextHelpers.h"
#include "catalogue/WagonImageWidget.h"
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

// The client area of the window at its smallest (640 x 480 outside, the
// frame of a sizeable window taken off).
constexpr int kClientWidth = 632;
constexpr int kClientHeight = 446;
constexpr int kFrameHeight = 34;

template <class W> W *place(W *w, const char *name, int left, int top, int width, int height) {
    w->setObjectName(QLatin1String(name));
    w->setGeometry(left, top, width, height);
    return w;
}

QLabel *label(QWidget *parent, const char *name, int left, int top) {
    auto *l = place(new QLabel(parent), name, left, top, 60, 13);
    l->setTextFormat(Qt::PlainText);
    return l;
}

// A glyph of a picture button: an arrow or a cross, the disabled state
// greyed by the style.
QIcon glyph(int kind) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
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
        p.setPen(QPen(QColor(176, 0, 0), 3));
        p.drawLine(4, 4, 12, 12);
        p.drawLine(12, 4, 4, 12);
        return QIcon(pm);
    }
    p.drawPolygon(arrow);
    return QIcon(pm);
}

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
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(Qt::black);
        p.setPen(Qt::NoPen);
        p.drawEllipse(rect().adjusted(0, 0, -1, -1));
    }
};

QColor toQColor(Colour c) { return PictureAreaWidget::toQColor(c); }

void setTextColour(QWidget *w, Colour c) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, toQColor(c));
    w->setPalette(p);
}

} // namespace

TForm7::TForm7(QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
    forms().Form7 = this;
    setObjectName(QStringLiteral("Form7"));
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPixelSize(11);
    setFont(f);
    setSizeGripEnabled(false);
    buildControls();
    buildProperties();
    buildMenus();
    connectHandlers();
    // FormCreate.
    setMinimumSize(kClientWidth, kClientHeight);
    resize(kClientWidth, kClientHeight);
    InitialSizePending = true;
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    setCompositionEditor(this);
    ClearTrain();
}

TForm7::~TForm7() {
    if (compositionEditor() == this)
        setCompositionEditor(nullptr);
    if (forms().Form7 == this)
        forms().Form7 = nullptr;
}

void TForm7::buildControls() {
    AvailCompItemsLbl = label(this, "AvailCompItemsLbl", 8, 3);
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
    ErrorLbl2->setContextMenuPolicy(Qt::CustomContextMenu);
    PropertLbl = label(this, "PropertLbl", 360, 3);
    PropertPnl = place(new QFrame(this), "PropertPnl", 360, 20, 265, 179);
    PropertPnl->setFrameStyle(QFrame::Panel | QFrame::Raised);

    PictPnl = new PictureAreaWidget(this);
    PictPnl->setGeometry(151, 207, 474, 113);
    PictScrlBx = PictPnl->box();
    Image1 = PictPnl->image();
    ErrorLbl = PictPnl->errorLabel();
    PictScrlBar = PictPnl->placeholder();
    PictScrlBx->setContextMenuPolicy(Qt::CustomContextMenu);
    PictScrlBx->setAttribute(Qt::WA_OpaquePaintEvent, false);

    ShapeListBx1 = place(new ShapeWidget(this), "ShapeListBx1", 142, 260, 7, 7);
    ShapeListBx2 = place(new ShapeWidget(this), "ShapeListBx2", 247, 200, 7, 7);
    CommentLbl = label(this, "CommentLbl", 151, 323);
    CommentMemo = place(new QPlainTextEdit(this), "CommentMemo", 151, 339, 474, 44);
    CommentMemo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    CommentMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    CommentMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    CommentMemo->setTabChangesFocus(true);
    SavedTrainsLbl = label(this, "SavedTrainsLbl", 152, 387);
    TrainsCmbBox = place(new QComboBox(this), "TrainsCmbBox", 151, 403, 130, 21);
    inDirLbl = label(this, "inDirLbl", 288, 387);
    DirCmbBox = place(new QComboBox(this), "DirCmbBox", 288, 403, 65, 21);
    DirCmbBox->addItems({QStringLiteral("Trains"), QStringLiteral("Special"), QStringLiteral("Person")});
    for (QComboBox *c : {TrainsCmbBox, DirCmbBox}) {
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
    for (QPushButton *b : {HelpBtn, RemoveBtn, NewBtn, UndoBtn, SaveAsBtn})
        b->setAutoDefault(false);
    OKBtn->setAutoDefault(false);
    OKBtn->setDefault(true);

    // The accelerator buttons, behind an empty panel that hides them: they
    // stay visible to the keyboard, out of the user's sight and tab order.
    const char *accel[] = {"ListBox1BitBtn", "ListBox2BitBtn", "SpeedLBitBtn",
                           "CommentBitBtn",  "TrainsBitBtn",   "inDirBitBtn"};
    QPushButton **accelBtn[] = {&ListBox1BitBtn, &ListBox2BitBtn, &SpeedLBitBtn,
                                &CommentBitBtn,  &TrainsBitBtn,   &inDirBitBtn};
    for (int i = 0; i < 6; ++i) {
        *accelBtn[i] = place(new QPushButton(this), accel[i], 142 + (i % 3) * 13, 126 + (i / 3) * 13, 12, 12);
        (*accelBtn[i])->setFocusPolicy(Qt::NoFocus);
        (*accelBtn[i])->setAutoDefault(false);
    }
    HideBtnsPnl = place(new QFrame(this), "HideBtnsPnl", 142, 126, 41, 75);
    HideBtnsPnl->setAutoFillBackground(true);
    HideBtnsPnl->raise();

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
        l->setItemDelegate(new EditorListDelegate(this, l));
        l->setUniformItemSizes(true);
        l->setSelectionMode(QAbstractItemView::SingleSelection);
        l->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        l->setContextMenuPolicy(Qt::CustomContextMenu);
        l->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
}

void TForm7::buildProperties() {
    QFrame *p = PropertPnl;
    DirectLbl = label(p, "DirectLbl", 124, 3);
    PersonChkBx = place(new QCheckBox(QStringLiteral("&Person"), p), "PersonChkBx", 128, 17, 100, 17);
    SpecialChkBx = place(new QCheckBox(QStringLiteral("&Special"), p), "SpecialChkBx", 128, 33, 100, 17);
    TrainsChkBx = place(new QCheckBox(QStringLiteral("&Trains"), p), "TrainsChkBx", 128, 49, 100, 17);
    TrainCanLbl = label(p, "TrainCanLbl", 123, 65);
    const char *rowCaption[] = {" &1", " &2", " &3", " &4"};
    const int rowY[] = {81, 97, 113, 129};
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
    for (QCheckBox *b : {AtRearChkBxPerson, InFrontChkBxPerson, ToLeftChkBxPerson, ToRightChkBxPerson, InFrontChkBx})
        b->setEnabled(false);
    AtRearLbl = label(p, "AtRearLbl", 123, 81);
    InFrontLbl = label(p, "InFrontLbl", 123, 97);
    ToLeftLbl = label(p, "ToLeftLbl", 123, 113);
    ToRightLbl = label(p, "ToRightLbl", 123, 129);
    SpeedEditPerson = place(new QLineEdit(p), "SpeedEditPerson", 8, 150, 34, 21);
    SpeedEditSpecial = place(new QLineEdit(p), "SpeedEditSpecial", 48, 150, 34, 21);
    SpeedEdit = place(new QLineEdit(p), "SpeedEdit", 88, 150, 34, 21);
    for (QLineEdit *e : {SpeedEditPerson, SpeedEditSpecial, SpeedEdit})
        e->setMaxLength(3);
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
        l->setAutoFillBackground(true);
        QPalette pal = l->palette();
        pal.setColor(QPalette::Window, Qt::black);
        l->setPalette(pal);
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

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    TrainName2 = PopupMenu2->addAction(QString());
    TrainName2->setObjectName(QStringLiteral("TrainName2"));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    TrainName = PopupMenu1->addAction(QString());
    TrainName->setObjectName(QStringLiteral("TrainName"));
    N2 = PopupMenu1->addSeparator();
    N2->setObjectName(QStringLiteral("N2"));
    ClrSetMnuItem1 = PopupMenu1->addAction(QString());
    ClrSetMnuItem1->setObjectName(QStringLiteral("ClrSetMnuItem1"));
}

void TForm7::connectHandlers() {
    connectHandler(AddSpdBtn, &QToolButton::clicked, this, &TForm7::AddSpdBtnClick);
    connectHandler(RemSpdBtn, &QToolButton::clicked, this, &TForm7::RemSpdBtnClick);
    connectHandler(UpSpdBtn, &QToolButton::clicked, this, &TForm7::UpSpdBtnClick);
    connectHandler(DownSpdBtn, &QToolButton::clicked, this, &TForm7::DownSpdBtnClick);
    connectHandler(ListBox1, &QListWidget::itemDoubleClicked, this, &TForm7::AddSpdBtnClick);
    connectHandler(ListBox2, &QListWidget::itemDoubleClicked, this, &TForm7::RemSpdBtnClick);
    // A list's click handler runs on the user's selection only: mouse and
    // keyboard go through these, a selection made by the program does not.
    connectHandler(static_cast<EditorListWidget *>(ListBox1), &EditorListWidget::userSelected, this,
                   &TForm7::ListBox1Click);
    connectHandler(static_cast<EditorListWidget *>(ListBox2), &EditorListWidget::userSelected, this,
                   &TForm7::ListBox2Click);
    connectHandler(Remove1, &QAction::triggered, this, &TForm7::RemSpdBtnClick);
    connectHandler(Moveleft1, &QAction::triggered, this, &TForm7::UpSpdBtnClick);
    connectHandler(Moveright1, &QAction::triggered, this, &TForm7::DownSpdBtnClick);
    connectHandler(TrainsCmbBox, &QComboBox::activated, this, &TForm7::TrainsCmbBoxSelect);
    connectHandler(DirCmbBox, &QComboBox::activated, this, &TForm7::DirCmbBoxCloseUp);
    connectHandler(UndoBtn, &QPushButton::clicked, this, &TForm7::UndoBtnClick);
    connectHandler(NewBtn, &QPushButton::clicked, this, &TForm7::NewBtnClick);
    connectHandler(SaveAsBtn, &QPushButton::clicked, this, &TForm7::SaveAsBtnClick);
    connectHandler(RemoveBtn, &QPushButton::clicked, this, &TForm7::RemoveBtnClick);
    connectHandler(OKBtn, &QPushButton::clicked, this, &TForm7::OKBtnClick);
    connectHandler(HelpBtn, &QPushButton::clicked, this, &TForm7::HelpBtnClick);
    connectHandler(TrainsChkBx, &QCheckBox::toggled, this, &TForm7::TrainsChkBxClick);
    connectHandler(SpecialChkBx, &QCheckBox::toggled, this, &TForm7::SpecialChkBxClick);
    for (QCheckBox *b : {PersonChkBx, AtRearChkBxPerson, InFrontChkBxPerson, ToLeftChkBxPerson, ToRightChkBxPerson,
                         AtRearChkBxSpecial, InFrontChkBxSpecial, ToLeftChkBxSpecial, ToRightChkBxSpecial, AtRearChkBx,
                         InFrontChkBx, ToLeftChkBx, ToRightChkBx})
        connectHandler(b, &QCheckBox::toggled, this, &TForm7::ToRightChkBxClick);
    connectHandler(CommentMemo, &QPlainTextEdit::textChanged, this, &TForm7::ToRightChkBxClick);
    // The caret of a speed field is kept wherever the user puts it, so that a
    // refused keystroke leaves the field as it was, caret included.
    for (QLineEdit *e : {SpeedEdit, SpeedEditSpecial}) {
        QObject::connect(e, &QLineEdit::cursorPositionChanged, this, [this, e] { saveSpeedCaret(e); });
        QObject::connect(e, &QLineEdit::selectionChanged, this, [this, e] { saveSpeedCaret(e); });
    }
    connectHandler(SpeedEdit, &QLineEdit::textChanged, this, &TForm7::SpeedEditChange);
    connectHandler(SpeedEditSpecial, &QLineEdit::textChanged, this, &TForm7::SpeedEditSpecialChange);
    QObject::connect(PreviewChkBx, &QCheckBox::toggled, this, [] { guarded([] { PreviewChkBxClick(); }); });
    connectHandler(TrainName, &QAction::triggered, this, &TForm7::TrainNameClick);
    connectHandler(TrainName0, &QAction::triggered, this, &TForm7::TrainName0Click);
    connectHandler(TrainName2, &QAction::triggered, this, &TForm7::TrainName2Click);
    connectHandler(ClrSetMnuItem, &QAction::triggered, this, &TForm7::ClrSetMnuItemClick);
    connectHandler(ClrSetMnuItem1, &QAction::triggered, this, &TForm7::ClrSetMnuItemClick);
    connectHandler(ListBox1BitBtn, &QPushButton::clicked, this, &TForm7::ListBox1BitBtnClick);
    connectHandler(ListBox2BitBtn, &QPushButton::clicked, this, &TForm7::ListBox2BitBtnClick);
    connectHandler(SpeedLBitBtn, &QPushButton::clicked, this, &TForm7::SpeedLBitBtnClick);
    connectHandler(CommentBitBtn, &QPushButton::clicked, this, &TForm7::CommentBitBtnClick);
    connectHandler(TrainsBitBtn, &QPushButton::clicked, this, &TForm7::TrainsBitBtnClick);
    connectHandler(inDirBitBtn, &QPushButton::clicked, this, &TForm7::inDirBitBtnClick);
    QObject::connect(ListBox1, &QWidget::customContextMenuRequested, this,
                     [this](const QPoint &p) { guarded([&] { ListBox1ContextPopup(p); }); });
    QObject::connect(ListBox2, &QWidget::customContextMenuRequested, this,
                     [this](const QPoint &p) { guarded([&] { ListBox2ContextPopup(p); }); });
    QObject::connect(PictScrlBx, &QWidget::customContextMenuRequested, this,
                     [this](const QPoint &p) { guarded([&] { PictScrlBxContextPopup(p); }); });
    QObject::connect(ErrorLbl2, &QWidget::customContextMenuRequested, this,
                     [this](const QPoint &p) { guarded([&] { ErrorLbl2ContextPopup(p); }); });
}

bool TForm7::savedTrainSelected() const { return TrainsCmbBox->currentIndex() >= 0; }
QAbstractButton *TForm7::moveLeftButton() { return UpSpdBtn; }
QAbstractButton *TForm7::moveRightButton() { return DownSpdBtn; }
QAbstractButton *TForm7::removeButton() { return RemSpdBtn; }

void TForm7::readTexts() {
    const KivoList &k = kivo();
    const LanguagePass t(k.LanguageFile(), k.settings.CurrentLanguage);
    auto set = [&](QLabel *l, const char *key, const char *def, const QByteArray &after = {}) {
        l->setText(fromAnsi(t.text(key, def) + after));
    };
    texts_.caption = t.text("Form7.Caption", "Train editor");
    texts_.caption2 = " - " + t.text("Form7.Caption2", " - current train:") + " ";
    set(AvailCompItemsLbl, "Form7.AvailCompItemsLbl.Caption", "Available composition items:");
    set(CurrTrnCompLbl, "Form7.CurrTrnCompLbl.Caption", "Current train composition:");
    set(PropertLbl, "Form7.PropertLbl.Caption", "Directories and Train properties");
    set(CommentLbl, "Form7.CommentLbl.Caption", "Comment");
    set(SavedTrainsLbl, "Form7.SavedTrainsLbl.Caption", "Saved trains");
    set(inDirLbl, "Form7.inDirLbl.Caption", "in directory");
    inDirLbl->move(t.number("Form7.inDirLbl.Left", 288), inDirLbl->y());
    PreviewChkBx->setText(fromAnsi(t.text("Form7.PreviewChkBx.Caption", "Train Composition Previe&w")));
    PreviewChkBx->resize(std::max(t.number("Form7.PreviewChkBx.Width", 130), PreviewChkBx->sizeHint().width()),
                         PreviewChkBx->height());
    HelpBtn->setText(fromAnsi(t.text("Form7.HelpBtn.Caption", "&Help")));
    RemoveBtn->setText(fromAnsi(t.text("Form7.RemoveBtn.Caption", "Re&move")));
    NewBtn->setText(fromAnsi(t.text("Form7.NewBtn.Caption", "&New")));
    SaveAsBtn->setText(fromAnsi(t.text("Form7.SaveAsBtn.Caption", "&Save as")));
    UndoBtn->setText(fromAnsi(t.text("Form7.UndoBtn.Caption", "&Undo")));
    set(DirectLbl, "Form7.DirectLbl.Caption", "Directory");
    set(TrainCanLbl, "Form7.TrainCanLbl.Caption", "Train can move", " ...");
    // The rows' numbers stand before the labels; the check boxes carry the
    // hot keys, so the labels show the digit plainly.
    AtRearLbl->setText(QStringLiteral("1 ... ") + fromAnsi(t.text("Form7.AtRearLbl.Caption", "at the rear")));
    InFrontLbl->setText(QStringLiteral("2 ... ") + fromAnsi(t.text("Form7.InFrontLbl.Caption", "in front")));
    ToLeftLbl->setText(QStringLiteral("3 ... ") + fromAnsi(t.text("Form7.ToLeftLbl.Caption", "to left")));
    ToRightLbl->setText(QStringLiteral("4 ... ") + fromAnsi(t.text("Form7.ToRightLbl.Caption", "to right")));
    set(SpeedL, "Form7.SpeedL.Caption", "Speed at the rear (max. 350)");
    SpeedL->resize(t.number("Form7.SpeedL.Width", 102), SpeedL->height());
    texts_.msg1 = t.text("Form7.msg1", "No train selected!");
    texts_.msg2_line1 = t.text("Form7.msg2_line1", "Are you sure you want to remove the current train");
    texts_.msg2_line2 = t.text("Form7.msg2_line2", "from the checked directories");
    texts_.msg3_line1 = t.text("Form7.msg3_line1", "Trains with \"Train can move to right\" not checked");
    texts_.msg3_line2 = t.text("Form7.msg3_line2", "will not be saved into the Person directoriy!");
    texts_.msg4 = t.text("Form7.msg4", "This wagon cannot be put into a train: its name holds \"=\" or begins with \"*\".");
    texts_.zerrlbl2 = t.text("Form7.zerrlbl2", "Errors");
    texts_.picturFile = k.errmsg(4);
    const QString colour = fromAnsi(t.text("Form7.ClrSetMnuItem.Caption", "Color settings"));
    ClrSetMnuItem->setText(colour);
    ClrSetMnuItem1->setText(colour);
    Moveleft1->setText(fromAnsi(t.text("Form10.Moveleft1.Caption", "Move &left")));
    Moveright1->setText(fromAnsi(t.text("Form10.Moveright1.Caption", "Move &right")));
    Remove1->setText(fromAnsi(t.text("Form10.Remove1.Caption", "&Delete")));

    // The layout was made for the narrow Windows dialog font: a text that
    // needs more room grows its control into the free room beside it.
    for (QLabel *l : {AvailCompItemsLbl, CurrTrnCompLbl, PropertLbl, CommentLbl, SavedTrainsLbl, inDirLbl, DirectLbl,
                      TrainCanLbl, AtRearLbl, InFrontLbl, ToLeftLbl, ToRightLbl})
        l->resize(l->sizeHint().width(), 13);
    const int speedRoom = PropertPnl->width() - SpeedL->x() - 2;
    if (SpeedL->heightForWidth(SpeedL->width()) > SpeedL->height())
        SpeedL->resize(std::max(SpeedL->width(), std::min(speedRoom, SpeedL->sizeHint().width())), SpeedL->height());
    SpeedL->resize(SpeedL->width(), std::max(25, SpeedL->heightForWidth(SpeedL->width())));
    auto widest = [](std::initializer_list<QPushButton *> buttons) {
        int w = 75;
        for (QPushButton *b : buttons)
            w = std::max(w, b->sizeHint().width());
        for (QPushButton *b : buttons)
            b->resize(w, b->height());
    };
    widest({HelpBtn, UndoBtn});
    widest({RemoveBtn, SaveAsBtn});
    widest({NewBtn, OKBtn});
    FormResize();
}

void TForm7::applyColours() {
    const auto &c = kivo().settings.ErrorColors;
    setTextColour(ErrorLbl2, c[2]);
    PictPnl->setErrorColour(c[4]);
    PictPnl->setBackgroundColour(c[3]);
    if (TForm10 *p = forms().Form10)
        p->SetPictureBackground(c[3]);
    ErrorLbl2->update();
    ErrorLbl->update();
    PictScrlBx->update();
    ListBox1->viewport()->update();
    ListBox2->viewport()->update();
}

void TForm7::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    if (OpenPending)
        guarded([&] { FormActivate(); });
}

bool TForm7::event(QEvent *e) {
    const bool r = QDialog::event(e);
    if (e->type() == QEvent::WindowActivate)
        guarded([&] { applyColours(); });
    return r;
}

void TForm7::FormActivate() {
    KivoList &k = kivo();
    // 1.
    if (QWidget *main = static_cast<QWidget *>(forms().Form2))
        main->hide();
    // 3., 4.
    readTexts();
    setAcceleratorCaptions();
    rebuildNameIndex();
    // 5.
    if (InitialSizePending) {
        resize(kClientWidth, kClientHeight);
        int top = 0;
        if (QScreen *s = screen()) {
            const int previewHeight = forms().Form10 ? static_cast<QWidget *>(forms().Form10)->frameGeometry().height() : 0;
            top = std::max(0, s->availableGeometry().height() - kClientHeight - kFrameHeight - previewHeight);
        }
        move(x(), top);
        InitialSizePending = false;
    }
    // 6.
    DirCmbBox->setCurrentIndex(0);
    DirCmbBoxSelect();
    // 7.
    setWindowTitle(fromAnsi(texts_.caption));
    OpenPending = false;
    // 8.
    PreviewChkBx->setChecked(k.settings.CompositionPreviewOn);
    // 9.
    TForm10 *preview = forms().Form10;
    if (!k.PreviewWindowPlaced) {
        k.PreviewWindowPlaced = true;
        if (preview)
            preview->PlaceForEditor(x());
    }
    // 10.
    if (preview)
        preview->setVisible(PreviewChkBx->isChecked());
    DirCmbBox->setFocus();
    // 11.
    ShapeListBx1->setVisible(ListBox1->isEnabled());
    ShapeListBx2->setVisible(ListBox2->isEnabled());
    applyColours();
    // 12.
    decideDuplicateWarning();
    if (k.DuplicateNamesSeen)
        messages().information(fromAnsi(k.errmsg(11) + "\n" + k.errmsg(12) + "\n" + k.errmsg(13)));
}

void TForm7::decideDuplicateWarning() {
    // The rows in view at opening, as the list shows them.
    const int rowHeight = EditorListDelegate::kRowHeight;
    const int top = ListBox1->verticalScrollBar()->value();
    const int inView = ListBox1->viewport()->height() / rowHeight + 1;
    const int last = std::min(ListBox1->count() - 1, top + inView - 1);
    for (int i = std::max(1, top); i <= last; ++i)
        if (ListBox1->item(i)->text() == ListBox1->item(i - 1)->text())
            kivo().DuplicateNamesSeen = true;
}

void TForm7::FormClose() {
    // A train that cannot be written keeps the editor open with it; the
    // failure is reported by the caller's boundary.
    LeaveTrain();
    ClearTrain();
    OpenPending = true;
    if (QWidget *preview = static_cast<QWidget *>(forms().Form10); preview && preview->isVisible())
        preview->hide();
}

void TForm7::done(int r) {
    if (closing_)
        return;
    closing_ = true;
    const bool left = guarded([&] { FormClose(); });
    closing_ = false;
    if (!left)
        return;
    QDialog::done(r);
    if (QWidget *main = static_cast<QWidget *>(forms().Form2))
        main->show();
}

void TForm7::OKBtnClick() { done(QDialog::Accepted); }

void TForm7::HelpBtnClick() { showHelpTopics(kivo().start.SystemRootDir, kivo().HelpFile); }

void TForm7::keyPressEvent(QKeyEvent *e) {
    // The editor has no Cancel: Escape closes nothing here.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TForm7::eventFilter(QObject *watched, QEvent *e) {
    // A closed drop-down list without the focus ignores the wheel.
    if (e->type() == QEvent::Wheel && (watched == TrainsCmbBox || watched == DirCmbBox) &&
        !static_cast<QWidget *>(watched)->hasFocus())
        return true;
    if (watched == SpeedL && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)) {
        guarded([&] { SpeedLClick(); });
        return true;
    }
    if (e->type() == QEvent::KeyPress && watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == this) {
        bool consumed = false;
        guarded([&] { consumed = FormKeyDown(static_cast<QKeyEvent *>(e)); });
        if (consumed)
            return true;
    }
    return QDialog::eventFilter(watched, e);
}

bool TForm7::FormKeyDown(QKeyEvent *e) {
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    if (ctrl && (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab)) {
        QWidget *preview = static_cast<QWidget *>(forms().Form10);
        if (preview && preview->isVisible() && preview->isEnabled()) {
            preview->raise();
            preview->activateWindow();
            preview->setFocus();
        }
        return true;
    }
    // Enter and keypad Enter press the default button whatever has the focus.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
        !(e->modifiers() & (Qt::AltModifier | Qt::ControlModifier))) {
        if (OKBtn->isEnabled())
            OKBtn->click();
        return true;
    }
    return false;
}

void TForm7::resizeEvent(QResizeEvent *e) {
    QDialog::resizeEvent(e);
    guarded([&] { FormResize(); });
}

void TForm7::FormResize() {
    const int cw = width(), ch = height();
    PropertPnl->resize(cw - 367, PropertPnl->height());
    PictPnl->resize(cw - 158, PictPnl->height());
    CommentMemo->resize(PictPnl->width(), CommentMemo->height());
    PictScrlBx->resize(PictPnl->width() - 2, PictScrlBx->height());
    ListBox1->resize(ListBox1->width(), ch - 28);
    CommentMemo->resize(CommentMemo->width(), std::max(0, ch - 409));
    ArrangeLowerControls();
    PictScrlBx->realign();
    PictScrlBar->setVisible(!PictScrlBx->horizontalBarShown());
    if (Image1->shown()) {
        if (PictScrlBar->isVisible())
            Image1->move((PictScrlBx->clientWidth() - Image1->width()) / 2, Image1->y());
        else
            Image1->move(0, Image1->y());
    }
}

void TForm7::ArrangeLowerControls() {
    const int b = CommentMemo->y() + CommentMemo->height();
    const int r = CommentMemo->x() + CommentMemo->width();
    SavedTrainsLbl->move(SavedTrainsLbl->x(), b + 4);
    inDirLbl->move(inDirLbl->x(), b + 4);
    TrainsCmbBox->move(TrainsCmbBox->x(), b + 20);
    DirCmbBox->move(DirCmbBox->x(), b + 20);
    PreviewChkBx->move(PreviewChkBx->x(), b + 47);
    OKBtn->move(r - OKBtn->width(), b + 39);
    NewBtn->move(r - OKBtn->width(), b + 9);
    SaveAsBtn->move(OKBtn->x() - SaveAsBtn->width() - 8, b + 39);
    RemoveBtn->move(OKBtn->x() - SaveAsBtn->width() - 8, b + 9);
    UndoBtn->move(SaveAsBtn->x() - HelpBtn->width() - 8, b + 39);
    HelpBtn->move(SaveAsBtn->x() - HelpBtn->width() - 8, b + 9);
}

void TForm7::PlaceAbovePreview(int previewTop) {
    const int h = frameGeometry().height();
    move(0, previewTop < h ? 0 : previewTop - h);
}

void TForm7::changeEvent(QEvent *e) {
    QDialog::changeEvent(e);
    if (e->type() != QEvent::WindowStateChange)
        return;
    if (isMinimized()) {
        wasMinimised_ = true;
        guarded([&] { MinimizeForm7(); });
    } else if (wasMinimised_) {
        wasMinimised_ = false;
        guarded([&] { RestoreForm7(); });
    }
}

void TForm7::MinimizeForm7() {
    // The whole application goes down with the editor: the preview window
    // beside it too.
    if (QWidget *preview = static_cast<QWidget *>(forms().Form10); preview && preview->isVisible())
        preview->showMinimized();
}

void TForm7::RestoreForm7() {
    setWindowState(windowState() & ~Qt::WindowMinimized);
    if (QWidget *preview = static_cast<QWidget *>(forms().Form10); preview && preview->isMinimized())
        preview->showNormal();
}

} // namespace kivo
