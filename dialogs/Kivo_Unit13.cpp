/*
 * Fills and lays out a window with the facts of one vehicle. The constructor builds the controls;
 * the caller then sets ItemInfo, ItemName and the description, and FormActivate turns the first
 * two into the caption, kind flags and file name labels at opening. FormResize recomputes sizes
 * and positions from the client size, once at construction and again at each resize event. Both
 * finish with fitLabels, because a label's width depends on its text as well as on the panel.
 */
#include "dialogs/Kivo_Unit13.h"

#include "catalogue/Forms.h"
#include "catalogue/Kivo_List.h"
#include "dialogs/VehicleFactsGui.h"
#include "platform/Ansi.h"
#include "platform/HandlerGui.h"
#include "platform/WindowPlacementGui.h"
#include "settings/Language.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QTextCursor>

#include <algorithm>

namespace kivo {

using dialog_controls::label;
using dialog_controls::place;

// FormActivate is handed to the base class as the opening step. It uses the controls that the body
// below creates.
TForm13::TForm13(QWidget *parent)
    : OpeningDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint,
                    [this] { FormActivate(); }) {
    setObjectName(QStringLiteral("Form13"));
    forms().Form13 = this;
    QFont f = font();
    f.setPixelSize(11);
    setFont(f);

    const DescriptionMemo memo = buildDescriptionMemo(this, QRect(8, 8, 362, 97));
    KommPnl = memo.KommPnl;
    Kommpnl2 = memo.Kommpnl2;
    KommMemo1 = memo.KommMemo1;

    PropertyPnl = place(new QFrame(this), "PropertyPnl", 8, 110, 273, 56);
    PropertyPnl->setFrameStyle(QFrame::Panel | QFrame::Raised);
    DescrFNameLbl = label(PropertyPnl, "DescrFNameLbl", 8, 3);
    PictFNameLbl = label(PropertyPnl, "PictFNameLbl", 8, 17);
    HorLine1Pnl = place(new QFrame(PropertyPnl), "HorLine1Pnl", 9, 35, 273 - 17, 1);
    HorLine1Pnl->setAutoFillBackground(true);
    HorLine1Pnl->setBackgroundRole(QPalette::Dark);
    const KindFlagLabels flags = buildKindFlagLabels(PropertyPnl, 38);
    LocomotiefLbl = flags.LocomotiefLbl;
    PassagierLbl = flags.PassagierLbl;
    GoederenLbl = flags.GoederenLbl;
    DontShowLbl = flags.DontShowLbl;

    OKBtn = place(new QPushButton(QStringLiteral("&OK"), this), "OKBtn", 294, 144, 76, 24);
    OKBtn->setDefault(true);
    ChangeBtn = place(new QPushButton(this), "ChangeBtn", 294, 112, 76, 24);
    ChangeBtn->setAutoDefault(false);
    ChangeBtn->setEnabled(false);
    ChangeBtn->hide();
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);

    resize(kClientWidth, kClientHeight);
    setMinimumSize(kClientWidth, kClientHeight);
    // A window not yet shown gets its resize event only at its first showing, so the layout is
    // computed here directly. FormResize uses the panels, buttons and labels without a null check
    // and has to come after their creation.
    FormResize();
}

TForm13::~TForm13() {
    // If another TForm13 has entered itself in forms().Form13 since, its entry must survive the
    // end of this one.
    if (forms().Form13 == this)
        forms().Form13 = nullptr;
}

void TForm13::SetDescription(const QByteArray &text) {
    QString s = fromAnsi(text);
    // Line ends become LF, and one final line end is dropped so that the memo shows no empty last
    // line: "A\r\nB\r\n" becomes "A\nB". Just one is removed, so "A\r\n\r\n" becomes "A\n".
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (s.endsWith(QLatin1Char('\n')))
        s.chop(1);
    KommMemo1->setPlainText(s);
}

void TForm13::FormActivate() {
    const KivoList &k = kivo();
    // Texts.
    const LanguagePass t(k.LanguageFile(), k.settings.CurrentLanguage);
    const QByteArray captionStart = t.text("Form13.Caption", "Information about") + " ";
    ChangeBtn->setText(fromAnsi(t.text("Form5.ChangeBtn.Caption", "Change")));
    // The description from its first line.
    QTextCursor cursor = KommMemo1->textCursor();
    cursor.movePosition(QTextCursor::Start);
    KommMemo1->setTextCursor(cursor);
    KommMemo1->verticalScrollBar()->setValue(0);
    // Caption, kind flags and file names.
    setWindowTitle(fromAnsi(captionStart + ItemName));
    showKindFlags({LocomotiefLbl, PassagierLbl, GoederenLbl, DontShowLbl}, ItemInfo);
    DescrFNameLbl->setText(fromAnsi(k.errmsg(8) + ": " + ItemInfo.FileName));
    PictFNameLbl->setText(fromAnsi(k.errmsg(4) + ": " + ItemInfo.Bitmap + ", " + ItemInfo.PictureFacts));
    // Comes after the texts, since the widths are taken from them.
    fitLabels();
    // On the screen: not above or left of it, and not beyond its right edge.
    QRect frame = outerGeometry(this);
    // Without a screen the fallback is the frame's own right end (left + width), so a frame
    // starting at 0 or further right passes the test below unchanged.
    const int screenWidth = screen() ? screen()->geometry().width() : frame.right() + 1;
    QPoint to = frame.topLeft();
    if (to.y() < 0)
        to.setY(0);
    if (to.x() < 0)
        to.setX(0);
    // On a screen 1920 wide, a frame 300 wide at x = 1800 would end at 2100 and is moved to 1620.
    if (to.x() + frame.width() > screenWidth)
        to.setX(screenWidth - frame.width());
    if (to != frame.topLeft())
        moveFrameTo(this, to);
    moveInside(this);
    // OK has the focus.
    OKBtn->setFocus();
}

// Gives each label the width of its text, but ends it 2 pixels before the panel's right edge: at x
// = 8 in a panel 273 wide, at most 263. The tool tip holds the whole text in case it is cut off.
void TForm13::fitLabels() {
    for (QLabel *l : {DescrFNameLbl, PictFNameLbl}) {
        l->setToolTip(l->text());
        l->resize(std::max(1, std::min(l->sizeHint().width(), PropertyPnl->width() - 2 - l->x())), l->height());
    }
}

void TForm13::resizeEvent(QResizeEvent *e) {
    QDialog::resizeEvent(e);
    FormResize();
}

void TForm13::FormResize() {
    // The offsets reproduce the designed places: at 378 x 174 the OK button lands at 378 - 76 - 8
    // = 294 and 174 - 24 - 6 = 144. ChangeBtn takes its x from OKBtn, so OKBtn moves first.
    const int cw = width(), ch = height();
    resizeDescriptionMemo(KommPnl, Kommpnl2, QSize(cw - 16, ch - 77));
    OKBtn->move(cw - OKBtn->width() - 8, ch - OKBtn->height() - 6);
    ChangeBtn->move(OKBtn->x(), ch - OKBtn->height() - 38);
    PropertyPnl->setGeometry(PropertyPnl->x(), ch - 62, cw - 105, PropertyPnl->height());
    HorLine1Pnl->resize(PropertyPnl->width() - 17, HorLine1Pnl->height());
    fitLabels();
}

void TForm13::done(int r) {
    opening_.closed();
    QDialog::done(r);
}

} // namespace kivo
