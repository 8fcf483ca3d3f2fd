#pragma once
// The parts the wagon catalogue (TForm5) and the item information dialog
// (TForm13) share: the read-only description memo in its two panels, and the
// four kind flags of a vehicle, lit when the vehicle has the kind and greyed
// when not. Each window keeps the controls as its own named members.
#include <QRect>
#include <QString>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QSize;
class QWidget;

namespace kivo {

struct WagonInfo;

namespace dialog_controls {

// Names the control and gives it its designed place in its parent.
template <class W> W *place(W *w, const char *name, int left, int top, int width, int height) {
    w->setObjectName(QLatin1String(name));
    w->setGeometry(left, top, width, height);
    return w;
}

// A plain-text label of the designed size 60 x 13.
QLabel *label(QWidget *parent, const char *name, int left, int top, const QString &text = {});

} // namespace dialog_controls

// KommPnl (sunken) holding Kommpnl2 holding KommMemo1: read-only, without a
// frame, always a vertical bar and never a horizontal one, on the button face.
struct DescriptionMemo {
    QFrame *KommPnl = nullptr;
    QFrame *Kommpnl2 = nullptr;
    QPlainTextEdit *KommMemo1 = nullptr;
};
DescriptionMemo buildDescriptionMemo(QWidget *parent, const QRect &geometry);
// Gives the outer panel its new size and the inner one what it leaves.
void resizeDescriptionMemo(QFrame *kommPnl, QFrame *kommpnl2, const QSize &size);

// LocomotiefLbl, PassagierLbl, GoederenLbl and DontShowLbl in one row of the
// property panel, at their natural sizes, greyed until shown.
struct KindFlagLabels {
    QLabel *LocomotiefLbl = nullptr;
    QLabel *PassagierLbl = nullptr;
    QLabel *GoederenLbl = nullptr;
    QLabel *DontShowLbl = nullptr;
};
KindFlagLabels buildKindFlagLabels(QWidget *propertyPanel, int top);
// Lights the flags the vehicle has and greys the others.
void showKindFlags(const KindFlagLabels &flags, const WagonInfo &info);

} // namespace kivo
