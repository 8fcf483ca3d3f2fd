/*
 * Runs a window that shows a strip of wagon pictures in a scroll view above a row of zoom buttons,
 * with a client area fixed at 144 pixels high. Button, menu and picture signals lead to its
 * handlers, while keys, canvas clicks and context menus arrive through an event filter on the
 * whole application. The zoom level lives in the shared settings: the buttons write it and
 * PlaceForEditor turns it back into a checked button. Each size change goes through FormResize,
 * which lays out the controls before it places the strip. The editor is looked up again at each
 * use, as it may be absent.
 */
#include "preview/Kivo_Unit10.h"

#include "catalogue/Forms.h"
#include "catalogue/PictureAreaWidget.h"
#include "catalogue/ScrollBoxWidget.h"
#include "catalogue/TextHelpers.h"
#include "catalogue/WagonImageWidget.h"
#include "platform/Ansi.h"
#include "platform/HandlerGui.h"
#include "platform/WindowPlacementGui.h"
#include "preview/CompositionEditorGui.h"
#include "settings/Language.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>

#include <algorithm>

namespace kivo {

namespace {

constexpr int kClientHeight = 144;
constexpr int kDesignedWidth = 958;
constexpr int kMinimumWidth = 639;
constexpr int kPictPanelHeight = 113;
constexpr int kZoomRowTop = 120;

// With no window given, this is the available area of the primary screen, whichever screen the
// preview itself is on.
QRect workArea() { return availableArea(nullptr); }

QRect screenRect() {
    const QScreen *s = QGuiApplication::primaryScreen();
    return s ? s->geometry() : QRect(0, 0, 1024, 768);
}

// The character code of a caption's hot-key letter, a-z upper-cased; the
// space bar's code for an empty caption.
int hotKeyCode(const QByteArray &caption) {
    // The letter is read from the second byte of the result, so anything shorter counts as no hot
    // key and gives 32. Only a-z is shifted, 'l' (108) becoming 'L' (76); digits and bytes above
    // 127 pass unchanged, and the unsigned type keeps the latter from turning negative.
    const QByteArray hot = HotKeyOf(caption);
    unsigned char c = hot.size() > 1 ? static_cast<unsigned char>(hot[1]) : ' ';
    if (c >= 'a' && c <= 'z')
        c = static_cast<unsigned char>(c - 'a' + 'A');
    return c;
}

void setPanelColour(QWidget *w, Colour colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, PictureAreaWidget::toQColor(colour));
    w->setPalette(p);
    // A child widget does not paint its own Window colour unless this is set; without it the new
    // palette entry would not show.
    w->setAutoFillBackground(true);
}

// Null while no editor is registered, so callers test the result before they use it.
QWidget *editorWindow() {
    CompositionEditor *ed = compositionEditor();
    return ed ? ed->editorWindow() : nullptr;
}

} // namespace

// Builds the controls first, then sizes and places the window, and only then installs the
// application-wide filter and the focus connection. The window is registered in forms() at the
// start. The flags name no maximise button, which agrees with the fixed height. Width and height
// are settled before the move, because the top edge is worked out from the outer height.
TForm10::TForm10(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
    setObjectName("Form10");
    forms().Form10 = this;
    setWindowTitle(QStringLiteral("Train Composition Preview"));
    setMinimumWidth(kMinimumWidth);
    SteuerPnl = new QFrame(this);
    SteuerPnl->setObjectName("SteuerPnl");
    PictPanel = new QFrame(SteuerPnl);
    PictPanel->setObjectName("PictPanel");
    PictPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    PictPanel->setLineWidth(1);
    setPanelColour(PictPanel, 15138775);
    PictScrlBx = new ScrollBoxWidget(PictPanel);
    PictScrlBx->setObjectName("PictScrlBx");
    PictScrlBx->setBackgroundColour(PictureAreaWidget::toQColor(kivo().settings.ErrorColors[3]));
    PictScrlBx->canvas()->installEventFilter(this);
    PictPanel->installEventFilter(this);
    RailPnl2 = new QFrame(PictScrlBx->canvas());
    RailPnl2->setObjectName("RailPnl2");
    setPanelColour(RailPnl2, 0);
    RailPnl2->setGeometry(0, kStripBaseline - 1, 1078, 1);
    PictScrlBar = new QScrollBar(Qt::Horizontal, PictPanel);
    PictScrlBar->setObjectName("PictScrlBar");
    // This bar scrolls nothing: it is disabled and its range is empty. It only takes up the room
    // of a scroll bar, and setPlaceholderShown switches it.
    PictScrlBar->setEnabled(false);
    PictScrlBar->setPageStep(0);
    PictScrlBar->setRange(0, 0);
    Label1 = new QLabel(QStringLiteral("Zoom:"), SteuerPnl);
    Label1->setObjectName("Label1");
    ForeGrndRdBtn = new QRadioButton(SteuerPnl);
    ForeGrndRdBtn->setObjectName("ForeGrndRdBtn");
    MiddleRdBtn = new QRadioButton(SteuerPnl);
    MiddleRdBtn->setObjectName("MiddleRdBtn");
    BackGrndRdBtn = new QRadioButton(SteuerPnl);
    BackGrndRdBtn->setObjectName("BackGrndRdBtn");
    StretchRdBtn = new QRadioButton(SteuerPnl);
    StretchRdBtn->setObjectName("StretchRdBtn");
    StretchLbl = new QLabel(SteuerPnl);
    StretchLbl->setObjectName("StretchLbl");
    for (QRadioButton *b : {ForeGrndRdBtn, MiddleRdBtn, BackGrndRdBtn, StretchRdBtn}) {
        // The buttons take the focus by the Tab key but not by a mouse click, so a click on one
        // leaves the keyboard where it was.
        b->setFocusPolicy(Qt::TabFocus);
        // The click of the zoom buttons: once for each newly checked button,
        // also when the program checks it.
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            // Going from one button to another toggles both; passing on only the one switched on
            // runs the handler a single time for the change.
            if (on)
                guarded([this] { ZoomRdBtnClick(); });
        });
    }
    PictPopupMnu = new QMenu(this);
    PictPopupMnu->setObjectName("PictPopupMnu");
    TrainName = PictPopupMnu->addAction(QString());
    TrainName->setObjectName("TrainName");
    N2 = PictPopupMnu->addSeparator();
    N2->setObjectName("N2");
    ClrSetMnuItem = PictPopupMnu->addAction(QString());
    ClrSetMnuItem->setObjectName("ClrSetMnuItem");
    N1 = PictPopupMnu->addSeparator();
    N1->setObjectName("N1");
    Moveleft1 = PictPopupMnu->addAction(QString());
    Moveleft1->setObjectName("Moveleft1");
    Moveright1 = PictPopupMnu->addAction(QString());
    Moveright1->setObjectName("Moveright1");
    Remove1 = PictPopupMnu->addAction(QString());
    Remove1->setObjectName("Remove1");
    Copy1 = PictPopupMnu->addAction(QString());
    Copy1->setObjectName("Copy1");
    TestRun1 = PictPopupMnu->addAction(QString());
    TestRun1->setObjectName("TestRun1");
    connectHandler(PictPopupMnu, &QMenu::aboutToShow, this, &TForm10::PictPopupMnuPopup);
    connectHandler(TrainName, &QAction::triggered, this, &TForm10::TrainNameClick);
    connectHandler(ClrSetMnuItem, &QAction::triggered, this, &TForm10::ClrSetMnuItemClick);
    connectHandler(Moveleft1, &QAction::triggered, this, &TForm10::Moveleft1Click);
    connectHandler(Moveright1, &QAction::triggered, this, &TForm10::Moveright1Click);
    connectHandler(Remove1, &QAction::triggered, this, &TForm10::Remove1Click);
    connectHandler(Copy1, &QAction::triggered, this, &TForm10::Copy1Click);
    connectHandler(TestRun1, &QAction::triggered, this, &TForm10::TestRun1Click);
    // The captions the window shows until its first activation.
    Moveleft1->setText(QStringLiteral("Move &left"));
    Moveright1->setText(QStringLiteral("Move &right"));
    Remove1->setText(QStringLiteral("&Delete"));
    Copy1->setText(QStringLiteral("Copy"));
    ClrSetMnuItem->setText(QStringLiteral("Color settings"));
    ForeGrndRdBtn->setText(QStringLiteral("&100% (Fore)"));
    MiddleRdBtn->setText(QStringLiteral("&50% (Middle)"));
    BackGrndRdBtn->setText(QStringLiteral("&25% (Rear)"));
    StretchRdBtn->setText(QStringLiteral("&Stretch"));

    // The strip panel of the design, empty until the first build.
    strip.panel = newStripPanel();
    // newStripPanel hands the panel over hidden, so it has to be shown here.
    strip.panel->show();

    // Creation: along the bottom of the work area, as wide as it.
    const QRect area = workArea();
    resize(std::max(area.width(), kMinimumWidth), kClientHeight);
    // The width is fitted before the height is fixed, and both before the move below, which needs
    // the final outer size.
    fitWidth(area.left());
    HeightRule();
    // With a work area from 0 to 1040 and a title bar of 30, the outer height is 144 + 30 = 174
    // and the frame's top goes to 1040 - 174 = 866.
    moveFrameTo(this, QPoint(area.left(), area.top() + area.height() - outerSize(this).height()));
    // Once the window manager has framed it: along the bottom again, by the
    // frame it has.
    keepPlacedWithFrame(this, [this] {
        // Uses the screen that the window is on now, not the primary screen as at creation.
        const QRect a = availableArea(this);
        // Where frames come late, the width was chosen with a frame that was only expected; if the
        // real one makes the window too wide, the width is fitted again before the move.
        if (framesComeLate() && outerSize(this).width() > a.width())
            fitWidth(outerGeometry(this).left());
        moveFrameTo(this, QPoint(outerGeometry(this).left(), a.top() + a.height() - outerSize(this).height()));
    });
    layoutControls();
    // On the application the filter sees the events of every widget, also those of other windows,
    // so eventFilter has to narrow them down itself.
    qApp->installEventFilter(this);
    focusConnection_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // Once the focus is in another window or nowhere, the release of a key still held down
        // would not arrive here, so the key is let go now.
        if (!now || now->window() != this)
            releaseHeldKey();
    });
}

TForm10::~TForm10() {
    // The focus moves while the controls go: nothing of this window runs then.
    disconnect(focusConnection_);
    qApp->removeEventFilter(this);
    // Cleared only if it still points here, so that a window registered later keeps its entry.
    if (forms().Form10 == this)
        forms().Form10 = nullptr;
}

// Makes an empty, hidden strip panel on the canvas in the same error colour that the view starts
// with. The caller stores it in strip.panel, which eventFilter compares against, and shows it when
// it is ready. The width of 185 is only a starting value.
QFrame *TForm10::newStripPanel() {
    auto *panel = new QFrame(PictScrlBx->canvas());
    panel->setObjectName("PictPanel2");
    panel->setFrameStyle(QFrame::NoFrame);
    setPanelColour(panel, kivo().settings.ErrorColors[3]);
    panel->hide();
    panel->setGeometry(0, 0, 185, kStripBaseline);
    panel->setContextMenuPolicy(Qt::DefaultContextMenu);
    return panel;
}

// Draws the one-pixel rail on the last row above the baseline. It follows later width changes only
// once the caller has put it in strip.rail and the panel in strip.panel, since eventFilter resizes
// that pair and no other.
QFrame *TForm10::newRail(QFrame *panel) {
    auto *rail = new QFrame(panel);
    rail->setObjectName("RailPnl");
    setPanelColour(rail, 0);
    rail->setGeometry(0, kStripBaseline - 1, std::max(panel->width(), 0), 1);
    // The rail follows the panel's width (it is aligned to its bottom edge).
    panel->installEventFilter(this);
    // Puts the rail above the children that the panel has by now; one added later would lie over
    // it.
    rail->raise();
    return rail;
}

// The picture is also the context object of its connections, so they end when it is deleted and no
// handler is called with a dead picture.
void TForm10::attachPicture(WagonImageWidget *picture) {
    connect(picture, &WagonImageWidget::mousePressed, picture,
            [this, picture] { guarded([&] { PrvwPictMouseDown(picture); }); });
    connect(picture, &WagonImageWidget::clicked, picture,
            [this, picture] { guarded([&] { PrvwPictClick(picture); }); });
    connect(picture, &WagonImageWidget::doubleClicked, picture,
            [this, picture] { guarded([&] { PrvwPictDblClick(picture); }); });
}

void TForm10::setPlaceholderShown(bool shown) {
    // isHidden() tells the bar's own state even while the whole window is off the screen, where
    // isVisible() would be false in both cases. If the state is already right, the layout is left
    // alone.
    if (PictScrlBar->isHidden() == !shown)
        return;
    PictScrlBar->setVisible(shown);
    layoutView();
}

// Leaves one pixel on each side for the panel's sunken border. The view ends exactly where the bar
// begins: a panel 113 high gives the view 111 without the bar, and 111 less kBarHeight with it.
// The lower limit of 0 keeps a very small panel from giving negative sizes.
void TForm10::layoutView() {
    const int w = PictPanel->width(), h = PictPanel->height();
    const int bar = PictScrlBar->isHidden() ? 0 : ScrollBoxWidget::kBarHeight;
    PictScrlBx->setGeometry(1, 1, std::max(w - 2, 0), std::max(h - 2 - bar, 0));
    PictScrlBar->setGeometry(1, h - 1 - ScrollBoxWidget::kBarHeight, std::max(w - 2, 0), ScrollBoxWidget::kBarHeight);
}

// The zoom row under the view at its designed places; a control whose text
// needs more room than the design gave it grows to the right and pushes the
// next one along.
void TForm10::layoutControls() {
    SteuerPnl->setGeometry(0, 0, width(), height());
    // A height that the panel already has is kept; only its width follows the window.
    if (PictPanel->height() <= 0)
        PictPanel->setGeometry(0, 0, width(), kPictPanelHeight);
    else
        PictPanel->setGeometry(0, 0, width(), PictPanel->height());
    layoutView();
    const int lbl = Label1->sizeHint().width();
    Label1->setGeometry(8, kZoomRowTop + 1, std::max(lbl, 48), Label1->sizeHint().height());
    // right() is the last pixel inside, so adding 4 leaves a gap of three. At the designed widths
    // nothing moves: 64 + 89 - 1 + 4 = 156, the next place. If the second button needs 100, the
    // third starts at 156 + 100 - 1 + 4 = 259 instead of 248.
    int right = Label1->geometry().right() + 4;
    const int designed[] = {64, 156, 248, 340};
    QRadioButton *buttons[] = {ForeGrndRdBtn, MiddleRdBtn, BackGrndRdBtn, StretchRdBtn};
    for (int i = 0; i < 4; ++i) {
        const QSize hint = buttons[i]->sizeHint();
        const int x = std::max(designed[i], right);
        buttons[i]->setGeometry(x, kZoomRowTop, std::max(hint.width(), i < 3 ? 89 : 65), hint.height());
        right = buttons[i]->geometry().right() + 4;
    }
    StretchLbl->setGeometry(std::max(412, right), kZoomRowTop + 1, std::max(StretchLbl->sizeHint().width(), 60),
                            Label1->sizeHint().height());
}

void TForm10::HeightRule() {
    // The client area is 144 high whatever the frame around it.
    if (height() != kClientHeight || minimumHeight() != kClientHeight || maximumHeight() != kClientHeight)
        setFixedHeight(kClientHeight);
}

// Brings the editor back only from the minimised state; a maximised editor stays as it is, unlike
// in FormDeactivate.
void TForm10::restoreEditor() {
    QWidget *ed = editorWindow();
    if (ed && (ed->windowState() & Qt::WindowMinimized))
        ed->showNormal();
}

// Takes the left edge of the frame, not of the client area. With a screen and area 1920 wide, left
// 100 and frame sides of 10 together, 1920 - 200 - 10 = 1710 is wanted and 1920 - 100 - 10 = 1810
// fits, so the width becomes 1710.
void TForm10::fitWidth(int left) {
    // As wide as the screen less the left edge on both sides, and never
    // wider than the available area.
    const int frame = outerSize(this).width() - width();
    // right() + 1 is the first pixel beyond the area. The result can be zero or negative when left
    // lies near or past that edge, hence the lower limit of 1 below.
    const int fits = availableArea(this).right() + 1 - left - frame;
    // On a screen narrower than the least width (a large scale factor), the
    // least width gives way to the screen.
    if (fits < minimumWidth())
        setMinimumWidth(std::max(fits, 1));
    resize(std::min(std::max(screenRect().width() - 2 * left - frame, minimumWidth()), std::max(fits, 1)), height());
}

// Moves the window only to the left, when the editor starts further left, and never to the right.
// The width is then fitted to the edge where the window really is, and the stored zoom level is
// shown on the buttons.
void TForm10::PlaceForEditor(int editorLeft) {
    if (editorLeft < outerGeometry(this).left())
        moveFrameTo(this, QPoint(editorLeft, outerGeometry(this).top()));
    fitWidth(outerGeometry(this).left());
    QRadioButton *buttons[] = {ForeGrndRdBtn, MiddleRdBtn, BackGrndRdBtn, StretchRdBtn};
    const std::uint16_t level = kivo().settings.PreviewZoom;
    if (level >= 1 && level <= 4) {
        // Level 1 is the first button. If it was not checked before, this also runs ZoomRdBtnClick
        // through the toggled signal.
        buttons[level - 1]->setChecked(true);
    } else {
        for (QRadioButton *b : buttons) {
            // Qt refuses to uncheck the checked button of an exclusive group, so exclusiveness is
            // lifted for the moment. Any level outside 1 to 4 ends with no button checked, and
            // ZoomRdBtnClick is not run by it.
            b->setAutoExclusive(false);
            b->setChecked(false);
            b->setAutoExclusive(true);
        }
    }
    ZoomTrkBarChange();
}

// Applies the stored level again, and does nothing until a preview has been built.
void TForm10::ZoomTrkBarChange() {
    if (kivo().PreviewBuilt)
        ZoomPreviewPicture(kivo().settings.PreviewZoom);
}

void TForm10::PlaceAtBottom() {
    const QRect area = workArea();
    moveFrameTo(this, QPoint(area.left(), area.top() + area.height() - outerSize(this).height()));
}

void TForm10::SetPictureBackground(Colour colour) {
    // The strip panel covers part of the canvas with a background of its own, so both must take
    // the colour or the strip would stand out.
    PictScrlBx->setBackgroundColour(PictureAreaWidget::toQColor(colour));
    if (strip.panel)
        setPanelColour(strip.panel, colour);
}

// Reads the level from the buttons rather than from the sender.
void TForm10::ZoomRdBtnClick() {
    KivoList &k = kivo();
    std::uint16_t level;
    if (ForeGrndRdBtn->isChecked())
        level = 1;
    else if (MiddleRdBtn->isChecked())
        level = 2;
    else if (BackGrndRdBtn->isChecked())
        level = 3;
    else if (StretchRdBtn->isChecked())
        level = 4;
    else
        level = k.settings.PreviewZoom; // no button checked: the stored level stays
    // Stored even when no preview is built, so that PlaceForEditor can show it later.
    k.settings.PreviewZoom = level;
    if (k.PreviewBuilt) {
        // Zoom, strip, then height: FormResize keeps the same order.
        ZoomPreviewPicture(level);
        PlacePreviewStrip();
        KeepPreviewHeight();
    }
}

// ---- events ----

bool TForm10::event(QEvent *e) {
    switch (e->type()) {
    case QEvent::WindowActivate:
        guarded([this] { FormActivate(); });
        break;
    case QEvent::WindowDeactivate:
        // The key's release will go to whichever window is active next, so the key is let go here.
        releaseHeldKey();
        guarded([this] { FormDeactivate(); });
        break;
    default:
        break;
    }
    return QWidget::event(e);
}

// Sorts what the application-wide filter sees: keys for this window, size changes of the view
// panel and the strip panel, and mouse and menu events of the canvas. Returning true keeps an
// event from its receiver, which happens only for keys that FormKeyDown takes and for context
// menus on the canvas.
bool TForm10::eventFilter(QObject *watched, QEvent *e) {
    const QEvent::Type type = e->type();
    // Key preview: the window sees every key before its controls, once, at
    // the control that has the keyboard.
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && watched->isWidgetType()) {
        auto *w = static_cast<QWidget *>(watched);
        if (w->window() != this)
            return false;
        QWidget *focus = QApplication::focusWidget();
        // A key that a control ignores is offered to its parents in turn, and each offer passes
        // this filter. Only the one at the focus widget counts, or at the window itself when no
        // control in it has the focus; otherwise one press would be handled several times.
        if (w != (focus && focus->window() == this ? focus : this))
            return false;
        auto *key = static_cast<QKeyEvent *>(e);
        if (type == QEvent::KeyRelease) {
            guarded([&] { FormKeyUp(key); });
            return false;
        }
        bool taken = false;
        guarded([&] { taken = FormKeyDown(key); });
        return taken;
    }
    if (watched == PictPanel && type == QEvent::Resize) {
        layoutView();
        return false;
    }
    if (strip.panel && watched == strip.panel && type == QEvent::Resize) {
        if (strip.rail)
            strip.rail->setGeometry(0, kStripBaseline - 1, strip.panel->width(), 1);
        return false;
    }
    if (PictScrlBx && watched == PictScrlBx->canvas()) {
        QWidget *canvas = PictScrlBx->canvas();
        if (type == QEvent::MouseButtonPress) {
            guarded([this] { PictScrlBxMouseDown(); });
        } else if (type == QEvent::MouseButtonRelease) {
            auto *m = static_cast<QMouseEvent *>(e);
            const QPoint p = m->position().toPoint();
            // The strip lies on the canvas, so a release at a point over it is no click on the
            // empty view. Nor is one with another button or one outside the canvas.
            const bool onStrip = strip.panel && !strip.panel->isHidden() && strip.panel->geometry().contains(p);
            if (m->button() == Qt::LeftButton && canvas->rect().contains(p) && !onStrip)
                guarded([this] { PictScrlBxClick(); });
        } else if (type == QEvent::ContextMenu) {
            auto *c = static_cast<QContextMenuEvent *>(e);
            WagonImageWidget *picture = nullptr;
            if (strip.panel && !strip.panel->isHidden()) {
                // The event is in canvas coordinates and the pictures are placed in the panel, so
                // the panel's position is taken off first. The first shown picture that contains
                // the point wins.
                const QPoint inPanel = c->pos() - strip.panel->pos();
                for (const StripPicture &sp : strip.pictures)
                    if (sp.image->shown() && sp.image->geometry().contains(inPanel)) {
                        picture = sp.image;
                        break;
                    }
            }
            if (picture) {
                // The x within the picture: 300 on the canvas, with the panel at 20 and the
                // picture at 200 in it, gives 80. From the keyboard there is no pointer position,
                // which -1 stands for.
                const int x =
                    c->reason() == QContextMenuEvent::Keyboard ? -1 : c->pos().x() - strip.panel->x() - picture->x();
                guarded([&] { PrvwPictContextPopup(picture, x, c->globalPos()); });
            } else {
                PictPopupMnu->popup(c->globalPos());
            }
            return true;
        }
        return false;
    }
    return false;
}

void TForm10::contextMenuEvent(QContextMenuEvent *e) {
    // A menu asked for from the keyboard: the item dialog sits centred on top
    // of the window, the menu opens at the view. The mouse opens the menu
    // only over the view and the pictures.
    if (e->reason() != QContextMenuEvent::Keyboard) {
        e->ignore();
        return;
    }
    // The dialog is placed before the menu opens; -1 is the same value that a keyboard request
    // over a picture passes on.
    guarded([this] { placeItemDialog(nullptr, -1); });
    PictPopupMnu->popup(PictScrlBx->mapToGlobal(QPoint(0, 0)));
    e->accept();
}

void TForm10::resizeEvent(QResizeEvent *e) {
    QWidget::resizeEvent(e);
    guarded([this] { FormResize(); });
}

void TForm10::paintEvent(QPaintEvent *e) {
    QWidget::paintEvent(e);
    QWidget *ed = editorWindow();
    // Not inside the paint itself: the restore repaints windows.
    if (ed && (ed->windowState() & Qt::WindowMinimized))
        QMetaObject::invokeMethod(
            this, [this] { restoreEditor(); }, Qt::QueuedConnection);
    // Also put off, since a resize would start a new layout in the middle of painting. HeightRule
    // tests again when it runs, so several waiting calls do no harm.
    if (height() != kClientHeight)
        QMetaObject::invokeMethod(
            this, [this] { HeightRule(); }, Qt::QueuedConnection);
}

void TForm10::closeEvent(QCloseEvent *e) {
    guarded([this] { FormClose(); });
    e->accept();
}

void TForm10::FormActivate() {
    // Activated while minimised, the window only brings the editor back; texts are left for an
    // activation or showing in the normal state.
    if (windowState() & Qt::WindowMinimized) {
        restoreEditor();
        HeightRule();
        return;
    }
    TakeTexts();
    HeightRule();
}

// The window's texts and hot keys in the current language.
void TForm10::TakeTexts() {
    const KivoList &k = kivo();
    // Each lookup below gives its English text as the fallback. Hot keys are taken from the raw
    // bytes of a caption, before fromAnsi converts it, so menu text and key come from the same
    // string.
    const LanguagePass t(k.LanguageFile(), k.settings.CurrentLanguage);
    setWindowTitle(fromAnsi(t.text("Form10.Caption", "Train Composition Preview")));
    Label1->setText(fromAnsi(t.text("Form10.Label1.Caption", "Zoom:")));
    // The percentage and its hot key, the first digit, are fixed and only the word is translated.
    // The Stretch caption brings its own ampersand instead.
    ForeGrndRdBtn->setText("&100% (" + fromAnsi(t.text("Form10.ForeGrndRdBtn.Caption", "Fore")) + ")");
    MiddleRdBtn->setText("&50% (" + fromAnsi(t.text("Form10.MiddleRdBtn.Caption", "Middle")) + ")");
    BackGrndRdBtn->setText("&25% (" + fromAnsi(t.text("Form10.BackGrndRdBtn.Caption", "Rear")) + ")");
    StretchRdBtn->setText(fromAnsi(t.text("Form10.StretchRdBtn.Caption", "&Stretch")));
    const QByteArray left = t.text("Form10.Moveleft1.Caption", "Move &left");
    Moveleft1->setText(fromAnsi(left));
    MoveLeftKey = hotKeyCode(left);
    const QByteArray right = t.text("Form10.Moveright1.Caption", "Move &right");
    Moveright1->setText(fromAnsi(right));
    MoveRightKey = hotKeyCode(right);
    const QByteArray remove = t.text("Form10.Remove1.Caption", "&Delete");
    Remove1->setText(fromAnsi(remove));
    DeleteKey = hotKeyCode(remove);
    const QByteArray copy = t.text("Form10.Copy1.Caption", "Copy");
    Copy1->setText(fromAnsi(copy));
    CopyKey = hotKeyCode(copy);
    TestRun1->setText(fromAnsi(t.text("Form10.TestRun1.Caption", "&Test run")));
    ClrSetMnuItem->setText(fromAnsi(t.text("Form7.ClrSetMnuItem.Caption", "Color settings")));
    // Needed last: the new texts may be wider than the old ones, and the zoom row is spaced by
    // their size hints.
    layoutControls();
}

// Shown beside the editor, the window may not become active (the editor keeps
// the focus, and without a window manager nothing activates it): it takes its
// texts when it is shown too, so that it never shows another language's.
void TForm10::showEvent(QShowEvent *e) {
    QWidget::showEvent(e);
    if (!(windowState() & Qt::WindowMinimized))
        guarded([this] { TakeTexts(); });
}

void TForm10::FormDeactivate() {
    // Minimising takes the activation away too; the editor is then left as it is.
    if (windowState() & Qt::WindowMinimized)
        return;
    QWidget *ed = editorWindow();
    if (ed && (ed->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)))
        ed->showNormal();
}

// Lays out the controls first, as the steps after it work with the panel's new size.
void TForm10::FormResize() {
    restoreEditor();
    layoutControls();
    // The stretch level depends on the size of the window and is worked out again; levels 1 to 3
    // are fixed scales and stay.
    if (kivo().settings.PreviewZoom == 4)
        ZoomPreviewPicture(4);
    PlacePreviewStrip();
    KeepPreviewHeight();
    // Two less than the panel for its border: 960 gives a rail of 958, as wide as the view.
    RailPnl2->resize(PictPanel->width() - 2, 1);
}

void TForm10::FormClose() {
    ClearPreviewStrip();
    CompositionEditor *ed = compositionEditor();
    // Unchecking keeps the editor's box in step with the window. A box that is already unchecked
    // would send no signal, so the window is then hidden directly.
    if (ed && ed->previewCheckBox()->isChecked())
        ed->previewCheckBox()->setChecked(false); // its handler hides the window
    else
        hide();
}

// Returns true for a key that its control must not see. Ctrl+Tab goes to the editor and is taken
// even when there is none; Backtab is how Qt reports Tab with Shift. Ctrl+C copies. Neither is
// recorded as held.
bool TForm10::FormKeyDown(QKeyEvent *e) {
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    if (ctrl && (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab)) {
        if (QWidget *ed = editorWindow())
            ed->activateWindow();
        return true;
    }
    if (ctrl && e->key() == Qt::Key_C) {
        Copy();
        return true;
    }
    // Any other key is noted and still reaches its control. A later press replaces HeldKey, so one
    // key is remembered at a time, until releaseHeldKey runs.
    KeyHeld = true;
    HeldKey = e->key();
    return false;
}

void TForm10::FormKeyUp(QKeyEvent *e) {
    // The repeats of a key held down come as release and press pairs; only
    // the real release lets the key go.
    if (!e->isAutoRepeat())
        releaseHeldKey();
}

} // namespace kivo
