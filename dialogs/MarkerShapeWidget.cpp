/*
 * Draws an ellipse that fills the widget, taking its colours from the palette at each paint.
 */
#include "dialogs/MarkerShapeWidget.h"

#include <QPainter>

namespace kivo {

MarkerShapeWidget::MarkerShapeWidget(QPalette::ColorRole fill, QPalette::ColorRole ring, int ringWidth, QWidget *parent)
    : QWidget(parent), fill_(fill), ring_(ring), ringWidth_(ringWidth) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MarkerShapeWidget::setRingSolid(bool solid) {
    if (ringSolid_ == solid)
        return;
    ringSolid_ = solid;
    update();
}

void MarkerShapeWidget::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(palette().color(fill_));
    if (ringSolid_)
        p.setPen(QPen(palette().color(ring_), ringWidth_));
    else
        p.setPen(Qt::NoPen);
    // A pen is centred on its outline, so half its width must stay inside the widget or the ring
    // is clipped: a ring of 3 insets by 1.5.
    const qreal inset = ringSolid_ ? ringWidth_ / 2.0 : 0.5;
    p.drawEllipse(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
}

} // namespace kivo
