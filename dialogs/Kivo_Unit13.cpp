#include "dialogs/Kivo_Unit13.h"

#include "catalogue/Forms.h"
#include "catalogue/Kivo_List.h"
#include "platform/Ansi.h"
#include "platform/HandlerGui.h"
#include "settings/Language.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>

namespace kivo {
namespace {

template <class W> W *place(W *w, const char *name, int left, int top, int width, int height) {
    w->setObjectName(QLatin1String(name));
    w->setGeometry(left, top, width, height);
    return w;
}

QLabel *label(QWidget *parent, const char *name, int left, int top, const QString &text = {}) {
    auto *l = place(new QLabel(parent), name, left, top, 60, 13);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    return l;
}

} // namespace

TForm13::TForm13(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("Form13"));
    forms().Form13 = this;
    QFont f = font();
    f.setPixelSize(11);
    setFont(f);

    KommPnl = place(new QFrame(this), "KommPnl", 8, 8, 362, 97);
    KommPnl->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Kommpnl2 = place(new QFrame(KommPnl), "Kommpnl2", 7, 1, 362 - 9, 97 - 2);
    KommMemo1 = new QPlainTextEdit(Kommpnl2);
    KommMemo1->setObjectName(QStringLiteral("KommMemo1"));
    KommMemo1->setReadOnly(true);
    KommMemo1->setFrameShape(QFrame::NoFrame);
    KommMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    KommMemo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    {
        QPalette p = KommMemo1->palette();
        p.setColor(QPalette::Base, p.color(QPalette::Button));
        KommMemo1->setPalette(p);
    }
    auto *memoLayout = new QVBoxLayout(Kommpnl2);
    memoLayout->setContentsMargins(0, 0, 0, 0);
    memoLayout->addWidget(KommMemo1);

    PropertyPnl = place(new QFrame(this), "PropertyPnl", 8, 110, 273, 56);
    PropertyPnl->setFrameStyle(QFrame::Panel | QFrame::Raised);
    DescrFNameLbl = label(PropertyPnl, "DescrFNameLbl", 8, 3);
    PictFNameLbl = label(PropertyPnl, "PictFNameLbl", 8, 17);
    HorLine1Pnl = place(new QFrame(PropertyPnl), "HorLine1Pnl", 9, 35, 273 - 17, 1);
    HorLine1Pnl->setAutoFillBackground(true);
    HorLine1Pnl->setBackgroundRole(QPalette::Dark);
    LocomotiefLbl = label(PropertyPnl, "LocomotiefLbl", 9, 38, QStringLiteral("Locomotief"));
    PassagierLbl = label(PropertyPnl, "PassagierLbl", 80, 38, QStringLiteral("Passagier"));
    GoederenLbl = label(PropertyPnl, "GoederenLbl", 145, 38, QStringLiteral("Goederen"));
    DontShowLbl = label(PropertyPnl, "DontShowLbl", 211, 38, QStringLiteral("DontShow"));
    for (QLabel *l : {LocomotiefLbl, PassagierLbl, GoederenLbl, DontShowLbl}) {
        l->adjustSize();
        l->setEnabled(false);
    }

    OKBtn = place(new QPushButton(QStringLiteral("&OK"), this), "OKBtn", 294, 144, 76, 24);
    OKBtn->setDefault(true);
    ChangeBtn = place(new QPushButton(this), "ChangeBtn", 294, 112, 76, 24);
    ChangeBtn->setAutoDefault(false);
    ChangeBtn->setEnabled(false);
    ChangeBtn->hide();
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);

    resize(kClientWidth, kClientHeight);
    setMinimumSize(kClientWidth, kClientHeight);
    FormResize();
}

TForm13::~TForm13() {
    if (forms().Form13 == this)
        forms().Form13 = nullptr;
}

void TForm13::SetDescription(const QByteArray &text) {
    QString s = fromAnsi(text);
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (s.endsWith(QLatin1Char('\n')))
        s.chop(1);
    KommMemo1->setPlainText(s);
}

bool TForm13::event(QEvent *e) {
    const bool r = QDialog::event(e);
    if (e->type() == QEvent::WindowActivate)
        opening_.activated();
    return r;
}

void TForm13::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    if (!e->spontaneous())
        opening_.shown();
}

void TForm13::FormActivate() {
    const KivoList &k = kivo();
    // 1. Texts.
    const LanguagePass t(k.LanguageFile(), k.settings.CurrentLanguage);
    const QByteArray captionStart = t.text("Form13.Caption", "Information about") + " ";
    ChangeBtn->setText(fromAnsi(t.text("Form5.ChangeBtn.Caption", "Change")));
    // 2. The description from its first line.
    QTextCursor cursor = KommMemo1->textCursor();
    cursor.movePosition(QTextCursor::Start);
    KommMemo1->setTextCursor(cursor);
    KommMemo1->verticalScrollBar()->setValue(0);
    // 3.-6.
    setWindowTitle(fromAnsi(captionStart + ItemName));
    LocomotiefLbl->setEnabled(ItemInfo.Locomotief);
    PassagierLbl->setEnabled(ItemInfo.Passagier);
    GoederenLbl->setEnabled(ItemInfo.Goederen);
    DontShowLbl->setEnabled(ItemInfo.DontShow);
    DescrFNameLbl->setText(fromAnsi(k.errmsg(8) + ": " + ItemInfo.FileName));
    PictFNameLbl->setText(fromAnsi(k.errmsg(4) + ": " + ItemInfo.Bitmap + ", " + ItemInfo.PictureFacts));
    fitLabels();
    // 7. On the screen: not above or left of it, and not beyond its right edge.
    QRect frame = frameGeometry();
    const int screenWidth = screen() ? screen()->geometry().width() : frame.right() + 1;
    QPoint to = frame.topLeft();
    if (to.y() < 0)
        to.setY(0);
    if (to.x() < 0)
        to.setX(0);
    if (to.x() + frame.width() > screenWidth)
        to.setX(screenWidth - frame.width());
    if (to != frame.topLeft())
        move(to);
    // 8.
    OKBtn->setFocus();
}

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
    const int cw = width(), ch = height();
    KommPnl->resize(cw - 16, ch - 77);
    Kommpnl2->resize(KommPnl->width() - 9, KommPnl->height() - 2);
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
