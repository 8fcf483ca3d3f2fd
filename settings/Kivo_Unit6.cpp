/*
 * Builds the about box, fills in its texts and places it on the primary screen. The constructor
 * lays out widgets of fixed size with English texts; after that, each window activation passes
 * through event() to FormActivate(), which opens a LanguagePass and hands it to applyTexts().
 * showEvent() supplies the picture and the position just before the base class handles the
 * showing. The form enters itself in forms().Form6 for the rest of the program to find.
 */
#include "settings/Kivo_Unit6.h"

#include "platform/HandlerGui.h"

#include "catalogue/Forms.h"
#include "catalogue/Kivo_List.h"
#include "platform/Ansi.h"
#include "platform/WindowPlacementGui.h"
#include "resources/Artwork.h"
#include "settings/Language.h"

#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

namespace kivo {
namespace {

// The label belongs to parent, and box is in the parent's coordinates. Plain text format keeps a
// translation that contains angle brackets from being taken for markup.
QLabel *makeLabel(QWidget *parent, const QString &name, const QRect &box, bool wrap) {
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    label->setWordWrap(wrap);
    label->setGeometry(box);
    return label;
}

// With x 12 and width 267 the line leaves 12 pixels on both sides of the 291-pixel panel.
void makeRule(QWidget *parent, const QString &name, int y) {
    auto *rule = new QFrame(parent);
    rule->setObjectName(name);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Raised);
    rule->setGeometry(12, y, 267, 2);
}

} // namespace

// Multiplying before dividing keeps the fraction's precision. A 1920 x 1080 screen and a 291 x 392
// window give 1629 * 5 / 8 = 1018 and 688 * 4 / 7 = 393. A window larger than the screen gives
// negative coordinates.
QPoint TForm6::Placement(const QSize &screen, const QSize &window) {
    return {(screen.width() - window.width()) * 5 / 8, (screen.height() - window.height()) * 4 / 7};
}

TForm6::TForm6(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("Form6"));
    forms().Form6 = this;
    setFixedSize(291, 392);
    // The size is in pixels, not points, because the label boxes below are fixed in pixels too and
    // would not grow with the text.
    QFont font = this->font();
    font.setPixelSize(11);
    setFont(font);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    Panel1->setLineWidth(2);
    Panel1->setGeometry(0, 0, 291, 392);

    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(40, 18, 40, 24);

    ProductName = makeLabel(Panel1, QStringLiteral("ProductName"), QRect(92, 12, 160, 20), false);
    // Replaces the centred alignment that makeLabel() sets; the version line below does the same.
    ProductName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont bold = font;
    bold.setPixelSize(17);
    bold.setBold(true);
    ProductName->setFont(bold);
    ProductName->setText(QStringLiteral("Kivo_Vovo"));
    Version = makeLabel(Panel1, QStringLiteral("Version"), QRect(92, 33, 160, 14), false);
    Version->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Version->setText(QStringLiteral("Version 1.3.4"));

    makeRule(Panel1, QStringLiteral("Bevel1"), 58);
    Label1 = makeLabel(Panel1, QStringLiteral("Label1"), QRect(25, 66, 241, 57), true);
    makeRule(Panel1, QStringLiteral("Bevel2"), 131);
    Label3 = makeLabel(Panel1, QStringLiteral("Label3"), QRect(12, 139, 267, 16), false);
    Label4 = makeLabel(Panel1, QStringLiteral("Label4"), QRect(12, 157, 267, 16), false);
    Label4->setText(QStringLiteral("E-mail: kivo-vovo@example.invalid"));
    makeRule(Panel1, QStringLiteral("Bevel3"), 181);
    Label5 = makeLabel(Panel1, QStringLiteral("Label5"), QRect(12, 189, 267, 30), true);
    Label7 = makeLabel(Panel1, QStringLiteral("Label7"), QRect(12, 223, 267, 30), true);
    makeRule(Panel1, QStringLiteral("Bevel4"), 261);
    Label8 = makeLabel(Panel1, QStringLiteral("Label8"), QRect(19, 269, 253, 65), true);

    OKBtn = new QPushButton(QStringLiteral("OK"), Panel1);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setGeometry(108, 350, 75, 25);
    // The default button also answers the Enter key, which matters in a window without a frame to
    // close it by.
    OKBtn->setDefault(true);
    connectHandler(OKBtn, &QPushButton::clicked, this, &TForm6::OKBtnClick);

    // The English texts until the first activation looks up the language's.
    applyTexts(nullptr);
}

TForm6::~TForm6() {
    // A form created later may have taken the entry over, so it is cleared only while it still
    // points here.
    if (forms().Form6 == this)
        forms().Form6 = nullptr;
}

// The language is read from the settings anew each time, so a change shows at the next activation.
// The pass lives only for this call; applyTexts() does not keep the pointer.
void TForm6::FormActivate() {
    const LanguagePass pass(kivo().LanguageFile(), kivo().settings.CurrentLanguage);
    applyTexts(&pass);
}

void TForm6::applyTexts(const LanguagePass *pass) {
    auto text = [pass](const QByteArray &key, const char *english) {
        return pass ? pass->text(key, english) : QByteArray(english);
    };
    // Looks up three keys, for instance "Form6.Label1.CaptionL1" to "Form6.Label1.CaptionL3", and
    // joins them with single spaces; the label's word wrap then chooses the line breaks.
    auto joined = [&](const QByteArray &stem, const char *l1, const char *l2, const char *l3) {
        return fromAnsi(text(stem + "L1", l1) + " " + text(stem + "L2", l2) + " " + text(stem + "L3", l3));
    };
    setWindowTitle(fromAnsi(text("Form2.Caption", "About")) + QStringLiteral(" Kivo_Vovo"));
    Label1->setText(joined("Form6.Label1.Caption", "Interface to make applicable KIVO", "screensaver in WindowsXP",
                           "systems with NTFS file system"));
    Label3->setText(fromAnsi(text("Form6.Label3.Caption", "Written by the Kivo_Vovo team")));
    Label5->setText(fromAnsi(text("Form6.Label5.Caption", "Made in C++ with a portable widget library")));
    Label7->setText(fromAnsi(text("Form6.Label7.Caption", "Preview mode runs on a ready-made screen-saver component")));
    Label8->setText(joined("Form6.Label8.Caption", "Many thanks to all the train lovers",
                           "who drew wagons, tested the program", "and sent in their ideas."));
}

void TForm6::OKBtnClick() { accept(); }

bool TForm6::event(QEvent *e) {
    // The event still goes on to QDialog afterwards, which needs it for its own handling.
    if (e->type() == QEvent::WindowActivate)
        guarded([this] { FormActivate(); });
    return QDialog::event(e);
}

void TForm6::showEvent(QShowEvent *e) {
    // The picture is set at the first showing: a box nobody opens costs no
    // picture at start.
    if (Image1->pixmap().isNull())
        Image1->setPixmap(QPixmap::fromImage(smallLocomotive()));
    // Runs at each showing, and ahead of QDialog::showEvent(), which would otherwise choose a
    // position itself for a dialog not yet moved. Without a primary screen the position is left
    // alone.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        moveFrameTo(this, Placement(screen->geometry().size(), outerSize(this)));
    QDialog::showEvent(e);
}

} // namespace kivo
