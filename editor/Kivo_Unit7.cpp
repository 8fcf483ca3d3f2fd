/*
 * Runs the window side of the train editor: building it, opening it, fitting its controls to the
 * size, minimising it with the preview and closing it. A show while OpenPending is set leads to
 * FormActivate, which hides the main window, takes texts and colours again and fills the directory
 * and train boxes. Closing goes through done(), where FormClose leaves the train and sets
 * OpenPending again, so the next show is a full opening. The same window object can therefore be
 * shown repeatedly, and state kept between showings lives in its flags. Event handlers run their
 * work inside guarded(), whose result tells done() whether the close may go on.
 */
#include "editor/Kivo_Unit7.h"

#include "catalogue/Forms.h"
#include "catalogue/Kivo_List.h"
#include "catalogue/PictureAreaWidget.h"
#include "catalogue/ScrollBoxWidget.h"
#include "catalogue/TextHelpers.h"
#include "catalogue/WagonImageWidget.h"
#include "editor/EditorDragGui.h"
#include "editor/EditorGui.h"
#include "editor/EditorListsGui.h"
#include "platform/Ansi.h"
#include "platform/HandlerGui.h"
#include "platform/Help.h"
#include "platform/WindowPlacementGui.h"
#include "preview/Kivo_Unit10.h"
#include "preview/PreviewStripGui.h"
#include "settings/HelpTexts.h"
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

QColor toQColor(Colour c) { return PictureAreaWidget::toQColor(c); }

// Works on a copy of the widget's palette, so its other colour roles stay as they were; WindowText
// is the role a QLabel draws its text with.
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
    // The controls must exist before connectHandlers() and before resize(), because FormResize()
    // uses their pointers without testing them. The font is set before this, so that the children
    // inherit it.
    buildControls();
    buildProperties();
    buildMenus();
    connectHandlers();
    // FormCreate.
    setMinimumSize(kClientWidth, kClientHeight);
    resize(kClientWidth, kClientHeight);
    InitialSizePending = true;
    // findChildren() takes in nested children too, but just those that exist now: a widget created
    // later gets no filter and its keys would bypass FormKeyDown().
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    setCompositionEditor(this);
    drag_ = new EditorDrag(this);
    ClearTrain();
    updateStartHint();
}

// The members of this class are destroyed before QWidget's destructor deletes the child controls.
// A watch still connected at that point could call into an editor whose members are already gone,
// so the connections are cut here.
TForm7::~TForm7() {
    for (const QMetaObject::Connection &c : availableListWatch_)
        QObject::disconnect(c);
    // Both registrations are taken back only while they still point to this window, so that
    // another editor registered since keeps its place.
    if (compositionEditor() == this)
        setCompositionEditor(nullptr);
    if (forms().Form7 == this)
        forms().Form7 = nullptr;
}

bool TForm7::savedTrainSelected() const { return TrainsCmbBox->currentIndex() >= 0; }
// Up in the composition list counts as left in the train, and down as right.
QAbstractButton *TForm7::moveLeftButton() { return UpSpdBtn; }
QAbstractButton *TForm7::moveRightButton() { return DownSpdBtn; }
QAbstractButton *TForm7::removeButton() { return RemSpdBtn; }

// Each text has an English default beside its key. The method ends with the layout, since new
// texts change the widths that the positions are worked out from.
void TForm7::readTexts() {
    const KivoList &k = kivo();
    const LanguagePass t(k.LanguageFile(), k.settings.CurrentLanguage);
    auto set = [&](QLabel *l, const char *key, const char *def, const QByteArray &after = {}) {
        l->setText(fromAnsi(t.text(key, def) + after));
    };
    texts_.caption = t.text("Form7.Caption", "Train editor");
    // With the defaults this gives " -  - current train: ", the same as the initial value in
    // Texts.
    texts_.caption2 = " - " + t.text("Form7.Caption2", " - current train:") + " ";
    set(AvailCompItemsLbl, "Form7.AvailCompItemsLbl.Caption", "Available composition items:");
    set(CurrTrnCompLbl, "Form7.CurrTrnCompLbl.Caption", "Current train composition:");
    set(PropertLbl, "Form7.PropertLbl.Caption", "Directories and Train properties");
    set(CommentLbl, "Form7.CommentLbl.Caption", "Comment");
    set(SavedTrainsLbl, "Form7.SavedTrainsLbl.Caption", "Saved trains");
    set(inDirLbl, "Form7.inDirLbl.Caption", "in directory");
    // The language file decides the horizontal place alone. ArrangeLowerControls() later changes
    // the height and keeps this x.
    inDirLbl->move(t.number("Form7.inDirLbl.Left", 288), inDirLbl->y());
    PreviewChkBx->setText(fromAnsi(t.text("Form7.PreviewChkBx.Caption", "Train Composition Previe&w")));
    // The width in the language file is a minimum: a caption that needs more room gets its size
    // hint instead.
    PreviewChkBx->resize(std::max(t.number("Form7.PreviewChkBx.Width", 130), PreviewChkBx->sizeHint().width()),
                         PreviewChkBx->height());
    HelpBtn->setText(fromAnsi(t.text("Form7.HelpBtn.Caption", "&Help")));
    RemoveBtn->setText(fromAnsi(t.text("Form7.RemoveBtn.Caption", "Re&move")));
    NewBtn->setText(fromAnsi(t.text("Form7.NewBtn.Caption", "&New")));
    SaveAsBtn->setText(fromAnsi(t.text("Form7.SaveAsBtn.Caption", "Sa&ve as")));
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
    StartHintLbl->setText(
        fromAnsi(t.text("Form7.StartHint", "Choose a saved train below, or click New to begin one.")));
    texts_.msg1 = t.text("Form7.msg1", "No train selected!");
    texts_.msg2_line1 = t.text("Form7.msg2_line1", "Are you sure you want to remove the current train");
    texts_.msg2_line2 = t.text("Form7.msg2_line2", "from the checked directories");
    texts_.msg3_line1 = t.text("Form7.msg3_line1", "Trains with \"Train can move to right\" not checked");
    texts_.msg3_line2 = t.text("Form7.msg3_line2", "will not be saved into the Person directoriy!");
    texts_.msg4 =
        t.text("Form7.msg4", "This wagon cannot be put into a train: its name holds \"=\" or begins with \"*\".");
    texts_.zerrlbl2 = t.text("Form7.zerrlbl2", "Errors");
    texts_.picturFile = k.errmsg(4);
    const QString colour = fromAnsi(t.text("Form7.ClrSetMnuItem.Caption", "Color settings"));
    ClrSetMnuItem->setText(colour);
    ClrSetMnuItem1->setText(colour);
    Moveleft1->setText(fromAnsi(t.text("Form10.Moveleft1.Caption", "Move &left")));
    Moveright1->setText(fromAnsi(t.text("Form10.Moveright1.Caption", "Move &right")));
    Remove1->setText(fromAnsi(t.text("Form10.Remove1.Caption", "&Delete")));
    readTestRunTexts(t);

    // The layout was made for the narrow Windows dialog font: a text that
    // needs more room grows its control into the free room beside it.
    for (QLabel *l : {AvailCompItemsLbl, CurrTrnCompLbl, PropertLbl, CommentLbl, SavedTrainsLbl, inDirLbl, DirectLbl,
                      TrainCanLbl, AtRearLbl, InFrontLbl, ToLeftLbl, ToRightLbl})
        l->resize(l->sizeHint().width(), 13);
    // The room from the label's left edge to 2 pixels before the panel's right edge. The label is
    // widened when its wrapped text does not fit its height, and then no further than this, nor
    // below the width it has.
    const int speedRoom = PropertPnl->width() - SpeedL->x() - 2;
    if (SpeedL->heightForWidth(SpeedL->width()) > SpeedL->height())
        SpeedL->resize(std::max(SpeedL->width(), std::min(speedRoom, SpeedL->sizeHint().width())), SpeedL->height());
    // The height comes after the width, because it depends on how the text wraps at the final
    // width; 25 pixels is the least.
    SpeedL->resize(SpeedL->width(), std::max(25, SpeedL->heightForWidth(SpeedL->width())));
    // Gives the buttons of a pair one common width, at least 75: size hints of 60 and 90 make both
    // 90. Each pair stands in one column, and ArrangeLowerControls() places both buttons by the
    // width of one of them, so unequal widths would break the column's edge.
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

// Runs at opening and again at each activation of the window, so colours changed while another
// window was active show on return.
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
    // A list draws its rows on its viewport, so an update of the list widget itself would not
    // repaint them.
    ListBox1->viewport()->update();
    ListBox2->viewport()->update();
}

// Restoring a minimised window can also bring a show event; OpenPending is clear then, and the
// opening is not repeated. The drawn flag is reset before anything can ask for a warning.
void TForm7::showEvent(QShowEvent *e) {
    drawnSinceShown_ = false;
    QDialog::showEvent(e);
    if (OpenPending)
        guarded([&] { FormActivate(); });
}

bool TForm7::event(QEvent *e) {
    const bool r = QDialog::event(e);
    if (e->type() == QEvent::Paint && !drawnSinceShown_) {
        // The children are drawn in the same pass; a call queued now runs
        // once the drawn window is on its way to the screen.
        drawnSinceShown_ = true;
        // The empty text adds no warning; it asks warnWhenDrawn() to show the one already waiting.
        if (!pendingWarning_.isEmpty())
            QMetaObject::invokeMethod(
                this, [this] { warnWhenDrawn(QString()); }, Qt::QueuedConnection);
    }
    if (e->type() == QEvent::WindowActivate)
        guarded([&] { applyColours(); });
    return r;
}

// readTexts() has to come before the title is set, as the title is taken from texts_.
void TForm7::FormActivate() {
    KivoList &k = kivo();
    // The main window is hidden while the editor is open.
    if (QWidget *main = static_cast<QWidget *>(forms().Form2))
        main->hide();
    // Texts, hot keys and the index of the catalogue names.
    readTexts();
    setAcceleratorCaptions();
    rebuildNameIndex();
    // At the first showing: the editor above the preview window, at the bottom of the work area.
    if (InitialSizePending) {
        // Height example: with a work area of 1040, a frame of 30 above and 8 below and a preview
        // of 300, top is 1040 - 446 - 38 - 300 = 256. Where the sum goes below zero, 0 keeps the
        // title bar on the screen.
        resize(kClientWidth, kClientHeight);
        const QWidget *preview = static_cast<QWidget *>(forms().Form10);
        const int previewHeight = preview ? outerSize(preview).height() : 0;
        const QMargins frame = windowFrame(this);
        const int top =
            std::max(0, availableArea(this).height() - kClientHeight - frame.top() - frame.bottom() - previewHeight);
        moveFrameTo(this, QPoint(outerGeometry(this).left(), top));
        InitialSizePending = false;
        // When the window manager gives the editor another frame than the
        // one expected, it goes directly above the preview window again.
        keepPlacedWithFrame(this, [this] {
            // The preview is looked up again rather than captured, since this can run after
            // FormActivate() has returned.
            if (const QWidget *preview = static_cast<QWidget *>(forms().Form10))
                PlaceAbovePreview(outerGeometry(preview).top());
        });
    }
    // The first directory, and its trains.
    DirCmbBox->setCurrentIndex(0);
    // Called directly, because a combo box sends no change signal when index 0 was already the
    // current one.
    DirCmbBoxSelect();
    // The caption without a train.
    setWindowTitle(fromAnsi(texts_.caption));
    // Cleared this late on purpose of order: if an earlier step fails, the flag is still set and
    // the next show runs the opening again.
    OpenPending = false;
    // The preview box as the settings have it.
    PreviewChkBx->setChecked(k.settings.CompositionPreviewOn);
    // The preview window is placed for the editor once.
    TForm10 *preview = forms().Form10;
    // The flag is kept in the shared KivoList, not in this window, so a new editor object would
    // not move the preview again.
    if (!k.PreviewWindowPlaced) {
        k.PreviewWindowPlaced = true;
        if (preview)
            preview->PlaceForEditor(x());
    }
    // The preview window shows while its box is ticked.
    if (preview)
        preview->setVisible(PreviewChkBx->isChecked());
    DirCmbBox->setFocus();
    // The lists' marker shapes show with their lists, in the chosen colours.
    ShapeListBx1->setVisible(ListBox1->isEnabled());
    ShapeListBx2->setVisible(ListBox2->isEnabled());
    applyColours();
    // Duplicate wagon names are reported over the drawn editor.
    decideDuplicateWarning();
    if (k.DuplicateNamesSeen)
        warnWhenDrawn(fromAnsi(k.errmsg(11) + "\n" + k.errmsg(12) + "\n" + k.errmsg(13)));
}

// Called in two ways: with a text, which is stored, or with an empty one, which just tries again.
// At opening the window is not drawn yet, so the text waits; the first paint then queues the
// second call from event(), which shows it.
void TForm7::warnWhenDrawn(const QString &text) {
    if (!text.isEmpty())
        pendingWarning_ = text;
    if (!drawnSinceShown_ || pendingWarning_.isEmpty() || !isVisible())
        return;
    // Taken out before it is shown, so that a call arriving while the message is up finds nothing
    // waiting and does not show it twice.
    const QString warning = pendingWarning_;
    pendingWarning_.clear();
    guarded([&] { messages().information(warning); });
}

// The available list is enabled while a train is being edited, so its state decides here;
// eventFilter() calls this when that state changes.
void TForm7::updateStartHint() { StartHintLbl->setVisible(!ListBox1->isEnabled()); }

// Compares neighbouring rows, so equal names are found when they stand next to each other. It can
// set DuplicateNamesSeen but does not clear it.
void TForm7::decideDuplicateWarning() {
    // The rows in view at opening, as the list shows them.
    const int rowHeight = EditorListDelegate::kRowHeight;
    const int top = ListBox1->verticalScrollBar()->value();
    // The extra row covers one cut off at the bottom: a viewport of 400 with rows of 16 gives 26,
    // so from top 0 the last row is 25. An empty list makes last -1 and the loop does not run.
    const int inView = ListBox1->viewport()->height() / rowHeight + 1;
    const int last = std::min(ListBox1->count() - 1, top + inView - 1);
    // The first row in view is compared with the one above it, outside the view; starting at 1
    // keeps i - 1 valid.
    for (int i = std::max(1, top); i <= last; ++i)
        if (ListBox1->item(i)->text() == ListBox1->item(i - 1)->text())
            kivo().DuplicateNamesSeen = true;
}

void TForm7::FormClose() {
    // A train that cannot be written keeps the editor open with it; the
    // failure is reported by the caller's boundary.
    LeaveTrain();
    // Reached after LeaveTrain() has succeeded. Clearing first would empty the controls, which are
    // where the edited train exists.
    ClearTrain();
    OpenPending = true;
    // A warning not shown by now is dropped, or it would appear at the next opening.
    pendingWarning_.clear();
    if (QWidget *preview = static_cast<QWidget *>(forms().Form10); preview && preview->isVisible())
        preview->hide();
}

// The title bar's close button ends here as well, through QDialog's reject(). closing_ turns away
// a second request that arrives while FormClose() is still at work.
void TForm7::done(int r) {
    if (closing_)
        return;
    closing_ = true;
    const bool left = guarded([&] { FormClose(); });
    closing_ = false;
    // The dialog stays open and the main window stays hidden when the train could not be left.
    if (!left)
        return;
    QDialog::done(r);
    if (QWidget *main = static_cast<QWidget *>(forms().Form2))
        main->show();
}

void TForm7::OKBtnClick() { done(QDialog::Accepted); }

void TForm7::HelpBtnClick() { showHelpInCurrentLanguage(QStringLiteral("editor")); }

void TForm7::keyPressEvent(QKeyEvent *e) {
    // The editor has no Cancel: Escape closes nothing here.
    if (e->key() == Qt::Key_Escape) {
        // Passed on to QDialog, Escape would call reject() and close the window.
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Returning true stops the event before the watched control sees it.
bool TForm7::eventFilter(QObject *watched, QEvent *e) {
    if (watched == ListBox1 && e->type() == QEvent::EnabledChange)
        updateStartHint();
    // A closed drop-down list without the focus ignores the wheel.
    if (e->type() == QEvent::Wheel && (watched == TrainsCmbBox || watched == DirCmbBox) &&
        !static_cast<QWidget *>(watched)->hasFocus())
        return true;
    // A label has no click signal, so the press is used. Qt sends a double-click event in place of
    // the second of two quick presses, so both types count.
    if (watched == SpeedL && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)) {
        guarded([&] { SpeedLClick(); });
        return true;
    }
    // Menus and drop-down lists are windows of their own, so the window() test leaves their keys
    // alone.
    if (e->type() == QEvent::KeyPress && watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == this) {
        // Stays false if FormKeyDown() fails, and the key then goes on to the control.
        bool consumed = false;
        guarded([&] { consumed = FormKeyDown(static_cast<QKeyEvent *>(e)); });
        if (consumed)
            return true;
    }
    return QDialog::eventFilter(watched, e);
}

bool TForm7::FormKeyDown(QKeyEvent *e) {
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    // Tab with Shift arrives as Backtab, hence the two keys. The combination is consumed even when
    // there is no preview to go to.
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
        // With OK disabled, Enter does nothing but is still consumed.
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

// The sizes are the window's less fixed margins. At 632 x 446 the property panel is 265 wide, the
// picture panel 474, the available list 418 high and the comment field 37 high. The comment field
// takes up the change in height, so it must have its size before ArrangeLowerControls() reads its
// bottom edge.
void TForm7::FormResize() {
    const int cw = width(), ch = height();
    PropertPnl->resize(cw - 367, PropertPnl->height());
    PictPnl->resize(cw - 158, PictPnl->height());
    StartHintLbl->resize(PictPnl->width() - 2, StartHintLbl->height());
    CommentMemo->resize(PictPnl->width(), CommentMemo->height());
    PictScrlBx->resize(PictPnl->width() - 2, PictScrlBx->height());
    ListBox1->resize(ListBox1->width(), ch - 28);
    CommentMemo->resize(CommentMemo->width(), std::max(0, ch - 409));
    ArrangeLowerControls();
    PictScrlBx->realign();
    // PictScrlBar fills in while the box shows no horizontal bar of its own; realign() has to run
    // first, as it may change that.
    PictScrlBar->setVisible(!PictScrlBx->horizontalBarShown());
    if (Image1->shown()) {
        // Without scrolling the picture is centred: a client width of 472 and an image of 200 give
        // x = 136. With the box's own bar it starts at the left edge.
        if (PictScrlBar->isVisible())
            Image1->move((PictScrlBx->clientWidth() - Image1->width()) / 2, Image1->y());
        else
            Image1->move(0, Image1->y());
    }
}

// Everything hangs from the comment field's bottom right corner. The buttons are placed from right
// to left, each from the one before, so the order matters: with r = 624 and widths of 75, OK
// stands at 549, Save as at 466 and Undo at 383.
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
    const int h = outerSize(this).height();
    // With a height of 484, a preview top of 700 puts the editor at 216; a preview top of 300
    // leaves too little room, and it goes to 0.
    moveFrameTo(this, QPoint(0, previewTop < h ? 0 : previewTop - h));
}

void TForm7::changeEvent(QEvent *e) {
    QDialog::changeEvent(e);
    if (e->type() != QEvent::WindowStateChange)
        return;
    if (isMinimized()) {
        // Remembered because maximising also sends a state change, which must not count as a
        // return from the taskbar.
        wasMinimised_ = true;
        guarded([&] { MinimizeForm7(); });
    } else if (wasMinimised_) {
        // Cleared before the call, since RestoreForm7() sets the window state itself and may bring
        // another change event here.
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
    // Takes away the minimised bit alone, so a maximised window comes back maximised.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    // Only a minimised preview is brought back; showNormal() would also show one that is hidden
    // because its box is not ticked.
    if (QWidget *preview = static_cast<QWidget *>(forms().Form10); preview && preview->isMinimized())
        preview->showNormal();
}

} // namespace kivo
