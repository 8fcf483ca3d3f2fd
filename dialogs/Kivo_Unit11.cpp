/*
 * Lets the user edit the error colours on a working copy, ColourWork, while the list shows samples
 * painted from it. FormActivate, the opening step, fills the copy and the texts; choosing a row
 * sets SelectedColour, and the chooser's result goes into that slot. Only closing with OK copies
 * ColourWork back to the settings. The chooser's custom colours take another path: they go into
 * kivo().CustomColors as soon as the chooser closes, whatever the user decides afterwards.
 */
#include "dialogs/Kivo_Unit11.h"

#include "catalogue/Forms.h"
#include "catalogue/PictureAreaWidget.h"
#include "catalogue/TextHelpers.h"
#include "dialogs/MarkerShapeWidget.h"
#include "platform/Ansi.h"
#include "platform/HandlerGui.h"
#include "platform/HotKeysGui.h"
#include "platform/WindowPlacementGui.h"
#include "settings/Language.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include <algorithm>

namespace kivo {
namespace {

constexpr int kRowHeight = 16;
// Seven rows of 16 pixels take 112 of the list's 116. The scroll bars are switched off, so another
// entry or a taller row needs a greater height here.
constexpr int kListLeft = 8, kListTop = 24, kListWidth = 153, kListHeight = 116;
constexpr int kMarkerGap = 3, kMarkerSize = 8;

// Both tables are indexed by list row. EntryColours switches on the same row, and from row 2 on
// the row also gives the colour slot, row - 2, so the order cannot be changed here alone.
const char *const kEntryKeys[TForm11::kEntries] = {"Form11.LBString0", "Form11.LBString1", "Form11.LBString2",
                                                   "Form11.LBString3", "Form11.LBString4", "Form11.LBString5",
                                                   "Form11.LBString6"};
const char *const kEntryTexts[TForm11::kEntries] = {
    "correct item, not selected", "correct item, selected", "incorrect item, not selected", "incorrect item, selected",
    "error count display",        "picture background",     "picture error message"};

// Draws each sample entry in the colours of its position, never in the
// list's own selection colours.
class SampleEntryDelegate : public QStyledItemDelegate {
  public:
    // The form is both the source of the colours and the owner that deletes this delegate. The
    // cast is there because a QObject parent cannot be const.
    explicit SampleEntryDelegate(const TForm11 *form) : QStyledItemDelegate(const_cast<TForm11 *>(form)), form_(form) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        const auto [background, text] = form_->EntryColours(index.row());
        painter->save();
        painter->fillRect(option.rect, background);
        painter->setFont(option.font);
        painter->setPen(text);
        painter->drawText(option.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        // The 4 extra pixels are the 2 pixel inset that paint gives the text and 2 more on the
        // right: a text 100 wide asks for 104 by 16.
        return {option.fontMetrics.horizontalAdvance(index.data(Qt::DisplayRole).toString()) + 4, kRowHeight};
    }

  private:
    const TForm11 *form_;
};

QPushButton *button(QWidget *parent, const char *name, int left, int top, const QString &text = {}) {
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(left, top, 75, 25);
    // In a dialog a push button is otherwise auto-default and would take the Enter key from OK
    // while it has the focus.
    b->setAutoDefault(false);
    return b;
}

} // namespace

Colour fromQColor(const QColor &colour) {
    // Red goes in the lowest byte, the reverse of QRgb: red 255, green 128, blue 0 gives 0x0080FF.
    // Alpha is dropped.
    return Colour(colour.red()) | Colour(colour.green()) << 8 | Colour(colour.blue()) << 16;
}

TForm11::TForm11(QWidget *parent)
    : OpeningDialog(parent,
                    Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowCloseButtonHint,
                    [this] { FormActivate(); }) {
    setObjectName(QStringLiteral("Form11"));
    forms().Form11 = this;
    QFont f = font();
    f.setPixelSize(11);
    setFont(f);

    // Behind the panel, out of sight, but its hot key works.
    ListBox1BitBtn = button(this, "ListBox1BitBtn", 8, 152);
    ListBox1BitBtn->resize(17, 17);
    // Tab must not stop on a button that nobody can see.
    ListBox1BitBtn->setFocusPolicy(Qt::NoFocus);

    // Siblings stack in the order of their creation, so the panel has to be made after
    // ListBox1BitBtn to cover it. Its filled background hides what lies beneath.
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 0, 193, 185);
    Panel1->setAutoFillBackground(true);

    Label1 = new QLabel(Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    Label1->move(8, 5);

    ListBox1 = new QListWidget(Panel1);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(kListLeft, kListTop, kListWidth, kListHeight);
    ListBox1->setUniformItemSizes(true);
    ListBox1->setItemDelegate(new SampleEntryDelegate(this));
    ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int i = 0; i < kEntries; ++i)
        ListBox1->addItem(QString::fromLatin1(kEntryTexts[i]));
    ListBox1->installEventFilter(this);

    for (int i = 0; i < kEntries; ++i) {
        // The first two entries cannot be changed, and their markers use other palette roles than
        // those of the five editable ones.
        auto *s = i < 2 ? new MarkerShapeWidget(QPalette::Button, QPalette::Link, 1, Panel1)
                        : new MarkerShapeWidget(QPalette::Highlight, QPalette::Highlight, 2, Panel1);
        s->setObjectName(QStringLiteral("Shape%1").arg(i));
        // Markers step with the rows: the one for row 3 is at y = 31 + 48 = 79, and all start at x
        // = 8 + 153 + 3 = 164 until fitToTexts moves them.
        s->setGeometry(kListLeft + kListWidth + kMarkerGap, 31 + kRowHeight * i, kMarkerSize, kMarkerSize);
        s->hide();
        Shape[std::size_t(i)] = s;
    }

    ChangeBtn = button(Panel1, "ChangeBtn", 96, 150, QStringLiteral("Chan&ge"));
    OKBtn = button(this, "OKBtn", 16, 192, QStringLiteral("&OK"));
    OKBtn->setDefault(true);
    CancelBtn = button(this, "CancelBtn", 96, 192, QStringLiteral("&Cancel"));

    // Qt's own chooser, never the platform's: the choice is made before the
    // dialog is built, since building it would otherwise set up the
    // platform's chooser first (a whole toolkit on some desktops) only to
    // drop it again.
    const bool nativeDialogsOff = QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs);
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
    ColorDialog1 = new QColorDialog(this);
    // The attribute holds for the whole application, so its earlier value is put back for other
    // dialogs.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, nativeDialogsOff);
    ColorDialog1->setObjectName(QStringLiteral("ColorDialog1"));
    ColorDialog1->setOption(QColorDialog::DontUseNativeDialog);
    // Qt's translations of the chooser give some letters to two controls.
    separateHotKeysWhenShown(ColorDialog1);

    // Connected only now, because ListBox1Click uses the markers, ChangeBtn and ColorDialog1,
    // which must all exist before a row change can call it.
    connectHandler(ListBox1, &QListWidget::currentRowChanged, this, &TForm11::ListBox1Click);
    connectHandler(ListBox1, &QListWidget::itemDoubleClicked, this, &TForm11::ListBox1DblClick);
    connectHandler(ChangeBtn, &QPushButton::clicked, this, &TForm11::ChangeBtnClick);
    connectHandler(ListBox1BitBtn, &QPushButton::clicked, this, &TForm11::ListBox1BitBtnClick);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    // Creation: the custom colours are in memory since the settings were
    // read; the dialog is placed a little left of and below the centre.
    ColourWork = kivo().settings.ErrorColors;
    setFixedSize(kClientWidth, kClientHeight);
    if (QScreen *s = QGuiApplication::primaryScreen()) {
        const QRect g = s->geometry();
        const QSize outer = outerSize(this);
        // Two fifths of the free width go to the left and three fifths of the free height above: a
        // frame of 220 by 280 on a 1920 by 1080 screen lands at (680, 480).
        moveFrameTo(this, QPoint((g.width() - outer.width()) * 2 / 5, (g.height() - outer.height()) * 3 / 5));
    }
}

TForm11::~TForm11() {
    // Another dialog may have registered itself since; its pointer must survive the end of this
    // one.
    if (forms().Form11 == this)
        forms().Form11 = nullptr;
}

void TForm11::SelectEntry(int row) {
    // Without the blocker the row change would run ListBox1Click, showing a marker and solid
    // rings. FormActivate calls that step itself at the end. A row out of range, such as 9, leaves
    // no entry current.
    const QSignalBlocker block(ListBox1);
    ListBox1->setCurrentRow(row >= 0 && row < kEntries ? row : -1);
}

std::pair<QColor, QColor> TForm11::EntryColours(int row) const {
    // The Active colour group is asked for by name, so the samples keep their colours when the
    // window or the list loses the focus.
    const QPalette &p = ListBox1->palette();
    const auto work = [this](int i) { return PictureAreaWidget::toQColor(ColourWork[std::size_t(i)]); };
    switch (row) {
    case 0:
        return {p.color(QPalette::Active, QPalette::Base), p.color(QPalette::Active, QPalette::Text)};
    case 1:
        return {p.color(QPalette::Active, QPalette::Highlight), p.color(QPalette::Active, QPalette::HighlightedText)};
    case 2:
        return {p.color(QPalette::Active, QPalette::Base), work(0)};
    case 3:
        return {p.color(QPalette::Active, QPalette::Highlight), work(1)};
    case 4:
        return {p.color(QPalette::Active, QPalette::Button), work(2)};
    default:
        // Rows 5 and 6 share one sample, the picture background with the error message on it, so a
        // change to either slot shows in both rows.
        return {work(3), work(4)};
    }
}

bool TForm11::eventFilter(QObject *watched, QEvent *e) {
    if (watched == ListBox1) {
        if (e->type() == QEvent::FocusIn)
            guarded([this] { ListBox1Click(); });
        else if (e->type() == QEvent::FocusOut)
            guarded([this] { ListBox1Exit(); });
    }
    // The focus events are only observed; handing them on lets the list react to them as well.
    return QDialog::eventFilter(watched, e);
}

void TForm11::FormActivate() {
    const KivoList &k = kivo();
    // The working copy, for this showing.
    ColourWork = k.settings.ErrorColors;
    // Texts; the hidden button carries the label's hot key.
    const LanguagePass t(k.LanguageFile(), k.settings.CurrentLanguage);
    setWindowTitle(fromAnsi(t.text("Form11.Caption", "Color settings")));
    const QByteArray heading = t.text("Form11.Label1.Caption", "Select item:");
    Label1->setText(fromAnsi(heading));
    Label1->adjustSize();
    ListBox1BitBtn->setText(fromAnsi(HotKeyOf(heading)));
    for (int i = 0; i < kEntries; ++i)
        ListBox1->item(i)->setText(fromAnsi(t.text(kEntryKeys[i], kEntryTexts[i])));
    ChangeBtn->setText(fromAnsi(t.text("Form11.ChangeBtn.Caption", "Chan&ge")));
    CancelBtn->setText(fromAnsi(t.text("Form8.CancelBtn.Caption", "&Cancel")));
    // Has to follow all the texts above, since it measures them.
    fitToTexts();
    // Markers hidden with clear rings; entering the list shows the one of
    // the selected entry.
    for (MarkerShapeWidget *s : Shape)
        s->hide();
    setMarkerRings(false);
    ListBox1->setFocus();
    // Called directly because setFocus sends no FocusIn to a list that already has the focus. It
    // also loads the chooser from the fresh ColourWork.
    ListBox1Click();
}

void TForm11::fitToTexts() {
    // The list grows where a translation needs more room than the design,
    // and the markers, the panel and the window with it.
    int text = 0;
    const QFontMetrics fm(ListBox1->font());
    for (int i = 0; i < kEntries; ++i)
        text = std::max(text, fm.horizontalAdvance(ListBox1->item(i)->text()) + 6);
    // Measured from the design width each time, so a shorter language shrinks the list again. With
    // a longest text of 190 and a frame of 1, text is 196, the list 198 wide and the markers start
    // at 209; the window then needs at least 223.
    const int listWidth = std::max(kListWidth, text + 2 * ListBox1->frameWidth());
    ListBox1->resize(listWidth, kListHeight);
    const int markerLeft = kListLeft + listWidth + kMarkerGap;
    for (int i = 0; i < kEntries; ++i)
        Shape[std::size_t(i)]->move(markerLeft, Shape[std::size_t(i)]->y());
    for (QPushButton *b : {ChangeBtn, OKBtn, CancelBtn})
        b->resize(std::max(75, b->sizeHint().width()), b->height());
    // QRect's right() is the last pixel inside, hence the 1 added. ChangeBtn's position is
    // relative to the panel, but the panel sits at (0, 0), so it can be compared with CancelBtn's.
    const int buttonsRight = std::max({ChangeBtn->geometry().right(), CancelBtn->geometry().right()}) + 1;
    const int clientWidth =
        std::max({kClientWidth, markerLeft + kMarkerSize + 6, buttonsRight + 8, Label1->geometry().right() + 9});
    Panel1->resize(std::max(193, clientWidth + 15), Panel1->height());
    setFixedSize(clientWidth, kClientHeight);
}

void TForm11::setMarkerRings(bool solid) {
    for (MarkerShapeWidget *s : Shape)
        s->setRingSolid(solid);
}

void TForm11::ListBox1Click() {
    for (MarkerShapeWidget *s : Shape)
        s->hide();
    const int row = ListBox1->currentRow();
    // Rows 0 and 1 show palette colours, which are not editable here; row 4, for example, selects
    // slot 2. With no current row (-1) no marker is shown and SelectedColour keeps its last value,
    // which is why ChangeBtnClick tests the row itself.
    ChangeBtn->setEnabled(row >= 2);
    if (row >= 2) {
        SelectedColour = row - 2;
        ColorDialog1->setCurrentColor(PictureAreaWidget::toQColor(ColourWork[std::size_t(SelectedColour)]));
    }
    if (row >= 0 && row < kEntries)
        Shape[std::size_t(row)]->show();
    setMarkerRings(true);
}

void TForm11::ListBox1Exit() { setMarkerRings(false); }

void TForm11::ListBox1DblClick() {
    // Run again so that SelectedColour belongs to the current row before the chooser opens.
    ListBox1Click();
    if (ListBox1->currentRow() > 1)
        ChangeBtnClick();
}

void TForm11::ChangeBtnClick() {
    if (ListBox1->currentRow() < 2)
        return;
    KivoList &k = kivo();
    // The chooser offers the custom colours held in memory, never the ones
    // Qt keeps in its own settings file; an unset slot is white, which the
    // settings' save leaves out.
    k.CustomColors.resize(16);
    // Qt keeps one set of custom colours for the whole process, so unset slots are written too;
    // otherwise they would show what was there before.
    for (int i = 0; i < 16; ++i) {
        const std::optional<Colour> &c = k.CustomColors[std::size_t(i)];
        QColorDialog::setCustomColor(i, c ? PictureAreaWidget::toQColor(*c) : QColor(Qt::white));
    }
    // Set again although ListBox1Click did so: a cancelled run of the chooser on the same row may
    // have left another colour in it.
    ColorDialog1->setCurrentColor(PictureAreaWidget::toQColor(ColourWork[std::size_t(SelectedColour)]));
    // Qt names the chooser only when it makes it; named again here, it has
    // the title of the language shown now.
    ColorDialog1->setWindowTitle(QColorDialog::tr("Select Color"));
    const int result = ColorDialog1->exec();
    // Read back before the result is tested, so custom colours survive a cancelled chooser.
    // Afterwards all 16 slots hold a value, the unset ones white.
    for (int i = 0; i < 16; ++i)
        k.CustomColors[std::size_t(i)] = fromQColor(QColorDialog::customColor(i));
    if (result != QDialog::Accepted)
        return;
    // selectedColor holds the choice only once the chooser was accepted. Just the working copy
    // changes here, so Cancel in this dialog still undoes it.
    ColourWork[std::size_t(SelectedColour)] = fromQColor(ColorDialog1->selectedColor());
    // The items themselves have not changed, so the list would not repaint by itself. The whole
    // viewport is redrawn because one slot can colour two rows.
    ListBox1->viewport()->update();
}

// Reached through the hot key that FormActivate takes from the heading. The focus change then
// brings up the marker by way of eventFilter.
void TForm11::ListBox1BitBtnClick() { ListBox1->setFocus(); }

void TForm11::done(int r) {
    // OK, Cancel, Escape and the close button all end here, so this is the one place that saves.
    // The colours are stored before QDialog::done sends its signals, so a receiver already sees
    // the new ones. On any other result the copy is left unused, and FormActivate refills it.
    if (r == QDialog::Accepted)
        kivo().settings.ErrorColors = ColourWork;
    opening_.closed();
    QDialog::done(r);
}

} // namespace kivo
