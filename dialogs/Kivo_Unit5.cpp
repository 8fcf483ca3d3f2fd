/*
 * Lets the user browse the vehicles and see picture, description and facts of the selected one.
 * Prepare fills two parallel lists, the visible names and the hidden wagon files; FormActivate
 * then selects the first row and calls ListBox1Click. That handler takes the file from the hidden
 * list, finds its catalogue row, has the vehicle shown and passes on to showFacts, which reads
 * Info. Code that fills the lists or moves the selection blocks ListBox1's signals and calls the
 * handler itself. Prepare has to run before each showing, since FormActivate does not fill the
 * lists.
 */
#include "dialogs/Kivo_Unit5.h"

#include "catalogue/Forms.h"
#include "catalogue/Kivo_List.h"
#include "catalogue/ListHelpersGui.h"
#include "catalogue/PictureAreaWidget.h"
#include "catalogue/PicturesGui.h"
#include "catalogue/ScrollBoxWidget.h"
#include "catalogue/TextHelpers.h"
#include "catalogue/WagonImageWidget.h"
#include "catalogue/WagonListDelegateGui.h"
#include "dialogs/Kivo_Unit11.h"
#include "dialogs/VehicleFactsGui.h"
#include "platform/Ansi.h"
#include "platform/HandlerGui.h"
#include "platform/Messages.h"
#include "platform/WindowPlacementGui.h"
#include "settings/Kivo_Unit2.h"
#include "settings/Language.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QSignalBlocker>

#include <algorithm>

namespace kivo {
namespace {

// Shared by the list's delegate and listFont, so that the font is chosen for the height the rows
// really have.
constexpr int kRowHeight = 13;

using dialog_controls::label;
using dialog_controls::place;

// The list's bold font: the largest size whose lines fit the fixed row height.
QFont listFont(QFont font) {
    font.setBold(true);
    // Tries 12 down to 7 pixels and stops at the first size that fits. If line heights were 15, 14
    // and 13 for sizes 12, 11 and 10, the result would be 10. If none fits, the font stays at 7.
    for (int size = 12; size > 6; --size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).height() <= kRowHeight)
            break;
    }
    return font;
}

} // namespace

// Builds the controls, connects the handlers and centres the window. The lists stay empty and the
// check boxes unticked until Prepare.
TForm5::TForm5(QWidget *parent)
    : OpeningDialog(parent,
                    Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                        Qt::WindowCloseButtonHint,
                    [this] { FormActivate(); }) {
    setObjectName(QStringLiteral("Form5"));
    forms().Form5 = this;
    QFont f = font();
    f.setPixelSize(11);
    setFont(f);

    Label1 = label(this, "Label1", 8, 6);

    ListBox1 = place(new QListWidget(this), "ListBox1", 8, 24, 135, 257);
    ListBox1->setFont(listFont(font()));
    ListBox1->setItemDelegate(new WagonListDelegate(kRowHeight, ListBox1));
    // A name longer than the list is wide can be scrolled into view.
    ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Row n of this hidden list holds the wagon file of row n in ListBox1. The two must be filled
    // together and keep the same order.
    ListBox1DF = place(new QListWidget(this), "ListBox1DF", 8, 24, 135, 257);
    ListBox1DF->hide();

    PictPnl = new PictureAreaWidget(this);
    PictPnl->move(152, 24);
    PictScrlBx = PictPnl->box();
    Image1 = PictPnl->image();
    ErrorLbl = PictPnl->errorLabel();
    PictScrlBar = PictPnl->placeholder();
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    ClrSetMnuItem1 = PopupMenu1->addAction(QString());
    ClrSetMnuItem1->setObjectName(QStringLiteral("ClrSetMnuItem1"));
    PictScrlBx->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(PictScrlBx, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu1->popup(PictScrlBx->mapToGlobal(p)); });

    const DescriptionMemo memo = buildDescriptionMemo(this, QRect(152, 144, 361, 97));
    KommPnl = memo.KommPnl;
    Kommpnl2 = memo.Kommpnl2;
    KommMemo1 = memo.KommMemo1;
    KommMemo1->setBackgroundRole(QPalette::Button);

    PropertyPnl = place(new QFrame(this), "PropertyPnl", 152, 248, 273, 73);
    PropertyPnl->setFrameStyle(QFrame::Panel | QFrame::Raised);
    WagonNameLbl = label(PropertyPnl, "WagonNameLbl", 8, 3);
    DescrFNameLbl = label(PropertyPnl, "DescrFNameLbl", 8, 17);
    PictFNameLbl = label(PropertyPnl, "PictFNameLbl", 8, 31);
    HorLine1Pnl = place(new QFrame(PropertyPnl), "HorLine1Pnl", 9, 49, 273 - 17, 1);
    HorLine1Pnl->setAutoFillBackground(true);
    HorLine1Pnl->setBackgroundRole(QPalette::Dark);
    const KindFlagLabels flags = buildKindFlagLabels(PropertyPnl, 54);
    LocomotiefLbl = flags.LocomotiefLbl;
    PassagierLbl = flags.PassagierLbl;
    GoederenLbl = flags.GoederenLbl;
    DontShowLbl = flags.DontShowLbl;

    StretchChkBx = place(new QCheckBox(this), "StretchChkBx", 8, 286, 97, 17);
    ShowAllChkBx = place(new QCheckBox(this), "ShowAllChkBx", 8, 304, 97, 17);
    OKBtn = place(new QPushButton(QStringLiteral("&OK"), this), "OKBtn", 438, 296, 75, 25);
    OKBtn->setDefault(true);

    // currentRowChanged reports keyboard moves as well as mouse clicks, and also changes made by
    // code, hence the signal blockers around those.
    connectHandler(ListBox1, &QListWidget::currentRowChanged, this, &TForm5::ListBox1Click);
    connectHandler(StretchChkBx, &QCheckBox::toggled, this, &TForm5::StretchChkBxClick);
    connectHandler(ShowAllChkBx, &QCheckBox::toggled, this, &TForm5::ShowAllChkBxClick);
    connectHandler(ClrSetMnuItem1, &QAction::triggered, this, &TForm5::ClrSetMnuItem1Click);
    connectHandler(OKBtn, &QPushButton::clicked, this, &TForm5::OKBtnClick);

    // Creation: the designed size, which is also the least, centred in the
    // screen's work area; the picture stretched as the box says.
    resize(kClientWidth, kClientHeight);
    setMinimumSize(kClientWidth, kClientHeight);
    if (QScreen *s = QGuiApplication::primaryScreen()) {
        const QRect area = s->availableGeometry();
        const QSize outer = outerSize(this);
        // In a work area of 1920 x 1040 starting at 0, 0, an outer size of 537 x 360 gives x = 691
        // and y = 340. The outer size is used so that the window frame is centred too.
        moveFrameTo(this, QPoint(area.left() + (area.width() - outer.width()) / 2,
                                 area.top() + (area.height() - outer.height()) / 2));
    }
    Image1->setStretch(StretchChkBx->isChecked());
    // Not FormResize: that runs StretchChkBxClick, which would write the still unticked box into
    // settings.StretchPictures and lose the stored choice.
    placeControls();
}

TForm5::~TForm5() {
    // Dropped first, so that a change of application state cannot reach a window that is being
    // taken down.
    disconnect(appStateConnection_);
    if (forms().Form5 == this)
        forms().Form5 = nullptr;
}

// Loads lists and check boxes from the settings before a showing. The boxes must match the
// settings by then, because the resize handling writes StretchChkBx back to them.
void TForm5::Prepare() {
    KivoList &k = kivo();
    {
        // Filling can change the current row, and ListBox1Click must not run while the two lists
        // are out of step.
        const QSignalBlocker block(ListBox1);
        FillWagonLists(ListBox1, ListBox1DF, k.settings.ShowAllWagons);
    }
    // setChecked emits toggled only when the state changes; the click handler then runs and stores
    // the value that was just read.
    StretchChkBx->setChecked(k.settings.StretchPictures);
    ShowAllChkBx->setChecked(k.settings.ShowAllWagons);
    k.DuplicateNamesSeen = false;
}

void TForm5::FormActivate() {
    KivoList &k = kivo();
    // The main window is hidden while this one is open.
    if (forms().Form2)
        forms().Form2->hide();
    // While the main window is hidden this window stands for the
    // application: it follows the application's deactivation and return.
    disconnect(appStateConnection_);
    // Keeping the connection lets FormClose drop it, and dropping the former one beforehand
    // prevents the handler from running twice per change.
    appStateConnection_ =
        connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            guarded([&] {
                if (state == Qt::ApplicationActive)
                    RestoreForm5();
                else if (state == Qt::ApplicationInactive || state == Qt::ApplicationHidden)
                    MinimizeForm5();
            });
        });
    // Texts.
    const LanguagePass t(k.LanguageFile(), k.settings.CurrentLanguage);
    setWindowTitle(fromAnsi(t.text("Form5.Caption", "Train information")));
    ErrorLbl->setText(fromAnsi(t.text("Form5.ErrorLbl.Caption", "Picture cannot be loaded")));
    Label1->setText(fromAnsi(t.text("Form5.Label1.Caption", "Select a train or wagon:")));
    fitLabel(Label1, width() - 8);
    // Kept without the percentage, because UpdateStretchCaption builds the box's text from it each
    // time.
    StretchCaption = t.text("Form5.StretchChkBx.Caption", "&Stretch");
    ClrSetMnuItem1->setText(fromAnsi(t.text("Form7.ClrSetMnuItem.Caption", "Color settings")));
    ShowAllChkBx->setText(fromAnsi(t.text("Form5.ShowAllChkBx.Caption", "Sho&w all")));
    fitLabel(ShowAllChkBx, PropertyPnl->x() - 2);
    // Qt's windows have no scroll ranges of their own.
    // A new showing of the first entry.
    k.LastShownWagon = -1;
    // Selects without a signal; the ListBox1Click call further down shows the entry, after the
    // colours are set. With an empty list the row becomes -1.
    selectRow(0);
    ListBox1->setFocus();
    // The colours of the picture area.
    PictPnl->setBackgroundColour(k.settings.ErrorColors[3]);
    PictPnl->setErrorColour(k.settings.ErrorColors[4]);
    // The selected entry shown, and duplicate names reported.
    ListBox1Click();
    // Must follow ListBox1Click, which draws the rows and so gets DuplicateNamesSeen set.
    reportDuplicates();
}

// accept() and reject() both end here, so FormClose runs whatever the result. It comes before
// QDialog::done so that the main window is back before this one disappears.
void TForm5::done(int r) {
    guarded([this] { FormClose(); });
    QDialog::done(r);
}

void TForm5::FormClose() {
    disconnect(appStateConnection_);
    appStateConnection_ = {};
    opening_.closed();
    if (forms().Form2)
        forms().Form2->show();
}

// Losing the focus to another program also makes the application inactive; the test lets that pass
// and acts only if this window is itself minimized. The other visible top-level windows then
// follow it.
void TForm5::MinimizeForm5() {
    if (!isMinimized())
        return;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible() && !w->isMinimized())
            w->showMinimized();
}

void TForm5::RestoreForm5() {
    // Clears just the minimized flag, so a window that was maximized before returns maximized.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
}

// Selects a row silently; a row outside the list clears the selection. Callers run ListBox1Click
// themselves, because setCurrentRow gives no signal when the row stays the same, and with the
// signal blocked the handler runs exactly once either way.
void TForm5::selectRow(int row) {
    const QSignalBlocker block(ListBox1);
    if (row >= 0 && row < ListBox1->count())
        ListBox1->setCurrentRow(row);
    else
        ListBox1->setCurrentRow(-1);
}

// Brings everything shown into line with the current row. An empty list clears the display, a
// valid row shows its vehicle, and a list with entries but no selection leaves the shown vehicle
// as it is.
void TForm5::ListBox1Click() {
    KivoList &k = kivo();
    const int row = ListBox1->currentRow();
    {
        const QSignalBlocker block(ListBox1DF);
        ListBox1DF->setCurrentRow(row < ListBox1DF->count() ? row : -1);
    }
    if (ListBox1->count() == 0) {
        clearShownVehicle();
    } else if (row >= 0 && row < ListBox1DF->count()) {
        // The lookup goes by file, since two rows may carry the same name.
        const int position = k.catalogueRowOfFile(toAnsi(ListBox1DF->item(row)->text()));
        ShowCatalogueItem(k.DescrListBox, position, PictPnl, ErrorLbl, KommMemo1, Info);
        showFacts();
    }
    // Comes after the vehicle is shown, because the caption depends on whether ErrorLbl is hidden.
    UpdateStretchCaption();
    // The list is drawn at once, and drawing its rows in view marks their
    // equal names (DuplicateNamesSeen); a window not yet shown draws nothing.
    if (isVisible()) {
        WagonListDelegate::markRowsInView(ListBox1);
        repaint();
    }
}

void TForm5::showFacts() {
    const KivoList &k = kivo();
    const QByteArray picture = k.errmsg(4) + ": ";
    Image1->setToolTip(fromAnsi(picture + Info.Bitmap + ", " + Info.PictureFacts));
    showKindFlags({LocomotiefLbl, PassagierLbl, GoederenLbl, DontShowLbl}, Info);
    WagonNameLbl->setText(fromAnsi(k.errmsg(9) + ": " + Info.Name));
    DescrFNameLbl->setText(fromAnsi(k.errmsg(8) + ": " + Info.FileName));
    // Without a picture name just the heading remains, so that no stray comma follows it.
    PictFNameLbl->setText(fromAnsi(Info.Bitmap.isEmpty() ? picture : picture + Info.Bitmap + ", " + Info.PictureFacts));
    for (QLabel *l : {WagonNameLbl, DescrFNameLbl, PictFNameLbl}) {
        l->setToolTip(l->text());
        fitLabel(l, PropertyPnl->width() - 2);
    }
}

void TForm5::clearShownVehicle() {
    // No vehicle to show: no picture, no description, no facts, and the next
    // vehicle listed is shown anew.
    KivoList &k = kivo();
    k.LastShownWagon = -1;
    Info = WagonInfo();
    Image1->hide();
    ErrorLbl->hide();
    KommMemo1->clear();
    showFacts();
    // showFacts has just set a tool tip from the emptied Info, so it can be removed only after
    // that call.
    Image1->setToolTip(QString());
}

// Fits a control to its text without passing maxRight: a text 300 wide at x = 8 with maxRight 271
// gets 263. The width is at least 1, even if the control starts beyond maxRight. The text has to
// be set before the call.
void TForm5::fitLabel(QWidget *l, int maxRight) {
    l->resize(std::max(1, std::min(l->sizeHint().width(), maxRight - l->x())), l->height());
}

// Also called by FormResize to fit the picture again; the setting then receives the value the box
// already has.
void TForm5::StretchChkBxClick() {
    const bool on = StretchChkBx->isChecked();
    kivo().settings.StretchPictures = on;
    Image1->setStretch(on);
    FitPicture(Image1, PictPnl, PictScrlBx, PictScrlBar);
    UpdateStretchCaption();
    // Prepare can trigger this handler before the window is shown, when there is no focus to give.
    if (isVisible())
        ListBox1->setFocus();
}

void TForm5::UpdateStretchCaption() {
    QByteArray caption = StretchCaption;
    // With "&Stretch" and a zoom of 75 the text becomes "&Stretch (75%)". isHidden() asks for the
    // label's own state, so it also works while the window is not on the screen yet, where
    // isVisible() would be false in any case.
    if (StretchChkBx->isChecked() && ListBox1->currentRow() >= 0 && ErrorLbl->isHidden())
        caption += " (" + QByteArray::number(kivo().ZoomPercent) + "%)";
    StretchChkBx->setText(fromAnsi(caption));
    fitLabel(StretchChkBx, PropertyPnl->x() - 2);
}

// Refills the lists for the new choice and keeps the selected vehicle if it is still listed. File
// and catalogue position are noted first, because the refill replaces the items they are read
// from.
void TForm5::ShowAllChkBxClick() {
    KivoList &k = kivo();
    const bool all = ShowAllChkBx->isChecked();
    k.settings.ShowAllWagons = all;
    // The vehicle chosen now, by its wagon file (names need not be unique).
    const int row = ListBox1->currentRow();
    const bool remembered = row >= 0 && row < ListBox1DF->count();
    const QByteArray file = remembered ? toAnsi(ListBox1DF->item(row)->text()) : QByteArray();
    const int position = remembered ? k.catalogueRowOfFile(file) : -1;
    {
        const QSignalBlocker block(ListBox1);
        FillWagonLists(ListBox1, ListBox1DF, all);
    }
    const QList<QByteArray> files = listItems(ListBox1DF);
    int target = 0;
    if (remembered) {
        target = FindFileItem(files, file);
        if (target < 0) {
            // It is hidden now: the next listed vehicle in catalogue order,
            // else the last one.
            target = int(files.size()) - 1;
            // The first larger position is the next vehicle only because the list follows
            // catalogue order. With listed positions 2, 5 and 9, a hidden vehicle at 6 leads to
            // index 2 (position 9), and one at 12 keeps the last index, also 2. An empty list
            // leaves -1, which selectRow takes as no selection.
            for (int i = 0; i < files.size(); ++i) {
                if (k.catalogueRowOfFile(files[i]) > position) {
                    target = i;
                    break;
                }
            }
        }
    }
    selectRow(target);
    // Reset before the list is drawn again, so that the report concerns the new contents and not
    // the former ones.
    k.DuplicateNamesSeen = false;
    ListBox1Click();
    reportDuplicates();
}

void TForm5::reportDuplicates() {
    if (kivo().DuplicateNamesSeen)
        messages().information(fromAnsi(kivo().errmsg(11)));
}

void TForm5::ClrSetMnuItem1Click() {
    TForm11 *colours = forms().Form11;
    if (!colours)
        return;
    // List position 5 stands for colour 5 - 2 = 3 in TForm11, which is ErrorColors[3], the
    // background of the picture area.
    colours->SelectEntry(5);
    // The settings change only on OK, so after a cancel there is nothing to redraw.
    if (colours->exec() != QDialog::Accepted)
        return;
    const KivoList &k = kivo();
    PictPnl->setBackgroundColour(k.settings.ErrorColors[3]);
    // The error text takes its colour now too (the opening steps do not run
    // again for this showing), and the list its marking colours.
    PictPnl->setErrorColour(k.settings.ErrorColors[4]);
    PictScrlBx->repaint();
    ListBox1->viewport()->update();
}

void TForm5::resizeEvent(QResizeEvent *e) {
    QDialog::resizeEvent(e);
    // The layout is left alone while minimized, since the size reported then need not be one the
    // controls can be arranged in.
    if (!isMinimized())
        guarded([this] { FormResize(); });
}

// The controls are placed first, because the picture is fitted into the box whose size
// placeControls sets.
void TForm5::FormResize() {
    placeControls();
    // The picture is fitted anew.
    StretchChkBxClick();
    UpdateStretchCaption();
}

// Computes the layout from the client size. The order matters: PictPnl gives its width to the memo
// and the scroll box, KommPnl gives OKBtn its right edge, and PropertyPnl gives its width to the
// line and labels. At 600 x 400, PictPnl becomes 440 wide and ends at 592, and the list ends at
// 360, just above StretchChkBx at 362.
void TForm5::placeControls() {
    const int cw = width(), ch = height();
    PictPnl->resize(cw - 160, PictPnl->height());
    ListBox1->resize(ListBox1->width(), ch - 64);
    ListBox1DF->setGeometry(ListBox1->geometry());
    resizeDescriptionMemo(KommPnl, Kommpnl2, QSize(PictPnl->width(), ch - 231));
    PropertyPnl->move(PropertyPnl->x(), ch - 80);
    OKBtn->move(OKBtn->x(), ch - 32);
    PictScrlBx->resize(PictPnl->width() - 2, PictScrlBx->height());
    StretchChkBx->move(StretchChkBx->x(), ch - 38);
    ShowAllChkBx->move(ShowAllChkBx->x(), ch - 22);
    PropertyPnl->resize(cw - 249, PropertyPnl->height());
    HorLine1Pnl->resize(PropertyPnl->width() - 17, HorLine1Pnl->height());
    // The earlier move set the height on the window; this one aligns the button's right edge with
    // the memo's.
    OKBtn->move(KommPnl->x() + KommPnl->width() - OKBtn->width(), OKBtn->y());
    for (QLabel *l : {WagonNameLbl, DescrFNameLbl, PictFNameLbl})
        fitLabel(l, PropertyPnl->width() - 2);
}

// accept() leads to done(), so the closing steps are the same as for the other ways out.
void TForm5::OKBtnClick() { accept(); }

} // namespace kivo
