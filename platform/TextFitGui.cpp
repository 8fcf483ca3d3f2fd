#include "platform/TextFitGui.h"

#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QRect>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

#include <algorithm>

namespace kivo {
namespace {
// The narrowest letters a text is given: three quarters of the normal width
// still reads well at the dialog font's height.
constexpr int kNarrowestStretch = 75;
constexpr int kStretchStep = 5;
// The width the control needs for its text. A push button's size hint
// has a minimum width of the style's own, so its need is its text beside
// the frame and margins that the style puts around the contents.
int neededWidth(const QWidget *control) {
    if (const auto *b = qobject_cast<const QPushButton *>(control)) {
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        opt.features = b->isDefault() ? QStyleOptionButton::DefaultButton : QStyleOptionButton::None;
        const QRect contents = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
        const int text = b->fontMetrics().size(Qt::TextShowMnemonic, b->text()).width();
        return b->width() - contents.width() + text;
    }
    return control->sizeHint().width();
}

} // namespace

void fitText(QWidget *control, const QRect &layout, int freeLeft, int freeRight, GrowFrom anchor) {
    // Back to the layout and the inherited font, so that an earlier growing
    // or condensing does not stay.
    control->setFont(QFont());
    control->setGeometry(layout);
    const QRect g = layout;
    const int room = anchor == GrowFrom::Left ? freeRight - g.left() + 1 : g.right() - freeLeft + 1;
    const int width = std::max(g.width(), room);
    int needed = neededWidth(control);
    if (needed <= g.width())
        return;
    // Straight to the stretch that the widths call for (in steps of five,
    // so that controls share their condensed fonts), then narrower only if
    // the frame around the text needs it: each stretch tried loads a font.
    QFont f = control->font();
    int stretch = std::clamp(100 * width / needed / kStretchStep * kStretchStep, kNarrowestStretch, 100 - kStretchStep);
    for (; needed > width && stretch >= kNarrowestStretch; stretch -= kStretchStep) {
        f.setStretch(stretch);
        control->setFont(f);
        needed = neededWidth(control);
    }
    const int w = std::clamp(needed, g.width(), width);
    // A one-line label takes the height of its line of the (condensed) font.
    const int h = qobject_cast<QLabel *>(control) ? std::max(g.height(), control->sizeHint().height()) : g.height();
    if (anchor == GrowFrom::Left)
        control->setGeometry(g.left(), g.top(), w, h);
    else
        control->setGeometry(g.right() + 1 - w, g.top(), w, h);
}

} // namespace kivo
