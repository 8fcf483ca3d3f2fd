/*
 * Builds the description memo and the kind flags inside a parent the caller gives, and hands back
 * plain pointers to them. Qt's parent owns the controls, so the returned structs can be copied or
 * dropped freely. The resize and show functions then work on those same controls.
 */
#include "dialogs/VehicleFactsGui.h"

#include "catalogue/WagonInfo.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace kivo {

QLabel *dialog_controls::label(QWidget *parent, const char *name, int left, int top, const QString &text) {
    // The 60 x 13 stays until the caller resizes the label, however long the text is.
    auto *l = place(new QLabel(parent), name, left, top, 60, 13);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    return l;
}

DescriptionMemo buildDescriptionMemo(QWidget *parent, const QRect &geometry) {
    using dialog_controls::place;
    DescriptionMemo m;
    m.KommPnl =
        place(new QFrame(parent), "KommPnl", geometry.left(), geometry.top(), geometry.width(), geometry.height());
    m.KommPnl->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Placed at 7, 1 inside the outer panel: a width of 200 gives 191, which leaves 2 free at the
    // right, and a height of 100 gives 98, which leaves 1 below.
    m.Kommpnl2 = place(new QFrame(m.KommPnl), "Kommpnl2", 7, 1, geometry.width() - 9, geometry.height() - 2);
    m.KommMemo1 = new QPlainTextEdit(m.Kommpnl2);
    m.KommMemo1->setObjectName(QStringLiteral("KommMemo1"));
    m.KommMemo1->setReadOnly(true);
    m.KommMemo1->setFrameShape(QFrame::NoFrame);
    m.KommMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m.KommMemo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette p = m.KommMemo1->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Button));
    m.KommMemo1->setPalette(p);
    // The layout keeps the memo filling the inner panel, so a later resize needs to touch the two
    // panels only.
    auto *memoLayout = new QVBoxLayout(m.Kommpnl2);
    memoLayout->setContentsMargins(0, 0, 0, 0);
    memoLayout->addWidget(m.KommMemo1);
    return m;
}

void resizeDescriptionMemo(QFrame *kommPnl, QFrame *kommpnl2, const QSize &size) {
    kommPnl->resize(size);
    // The 9 and 2 must match those used when the panels are built, or the margins shift at the
    // first resize.
    kommpnl2->resize(kommPnl->width() - 9, kommPnl->height() - 2);
}

KindFlagLabels buildKindFlagLabels(QWidget *propertyPanel, int top) {
    using dialog_controls::label;
    const KindFlagLabels flags{
        label(propertyPanel, "LocomotiefLbl", 9, top, QStringLiteral("Locomotief")),
        label(propertyPanel, "PassagierLbl", 80, top, QStringLiteral("Passagier")),
        label(propertyPanel, "GoederenLbl", 145, top, QStringLiteral("Goederen")),
        label(propertyPanel, "DontShowLbl", 211, top, QStringLiteral("DontShow")),
    };
    for (QLabel *l : {flags.LocomotiefLbl, flags.PassagierLbl, flags.GoederenLbl, flags.DontShowLbl}) {
        l->adjustSize();
        l->setEnabled(false);
    }
    return flags;
}

void showKindFlags(const KindFlagLabels &flags, const WagonInfo &info) {
    flags.LocomotiefLbl->setEnabled(info.Locomotief);
    flags.PassagierLbl->setEnabled(info.Passagier);
    flags.GoederenLbl->setEnabled(info.Goederen);
    flags.DontShowLbl->setEnabled(info.DontShow);
}

} // namespace kivo
