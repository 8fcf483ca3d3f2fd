// The application icon: the front of a red train coming towards the viewer on
// its track, on a blue rounded tile. Drawn on a 256-unit grid and scaled, so
// every size is drawn afresh rather than reduced from a big picture; the
// small sizes leave out what would only blur.
#include "tools/artwork/ArtworkDrawing.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace kivo::artwork {
namespace {

// Grid units, like every coordinate here. The 4-unit outline is centred on this edge, so the
// painted tile spans 8 to 248 and leaves 8 units of the 256 transparent on each side.
const QRectF kTile(10, 10, 236, 236);
constexpr qreal kTileRadius = 44;

void drawTile(QPainter &p) {
    const QRectF tile = kTile;
    QLinearGradient sky(tile.topLeft(), tile.bottomLeft());
    sky.setColorAt(0.0, QColor(40, 96, 180));
    sky.setColorAt(0.62, QColor(120, 178, 230));
    // Two stops this close make a nearly hard horizon: the tile is 236 high from y = 10, so sky
    // turns to ground between about 156.3 and 158.7. The track starts at y = 158 to meet it, so
    // move both together.
    sky.setColorAt(0.63, QColor(96, 120, 88));
    sky.setColorAt(1.0, QColor(60, 84, 56));
    p.setPen(QPen(QColor(20, 50, 100), 4));
    p.setBrush(sky);
    p.drawRoundedRect(tile, kTileRadius, kTileRadius);
}

void drawTrack(QPainter &p, bool detailed) {
    // The track ends at the tile's rounded edge, inside its outline.
    QPainterPath inside;
    // The inset of 2 is half the outline's width, and the radius shrinks by the same amount to
    // keep the corners concentric. Without this clip the bed, which runs down to y = 246, would
    // paint over the outline.
    inside.addRoundedRect(kTile.adjusted(2, 2, -2, -2), kTileRadius - 2, kTileRadius - 2);
    p.save();
    p.setClipPath(inside);
    // Ballast bed narrowing to the horizon.
    QPainterPath bed;
    bed.moveTo(110, 158);
    bed.lineTo(146, 158);
    bed.lineTo(226, 246);
    bed.lineTo(30, 246);
    bed.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 140, 124));
    p.drawPath(bed);
    if (detailed) {
        p.setBrush(QColor(92, 70, 52));
        for (qreal y : {212.0, 228.0, 242.0}) {
            // The sleepers widen with the bed and overhang it by about 10 units a side: at y = 212
            // half is 28 + 54 * 0.92 = 77.7, where the bed's half width is about 67.
            const qreal half = 28 + (y - 158) * 0.92;
            p.drawRect(QRectF(128 - half, y - 3, 2 * half, 5));
        }
    }
    // The wider pen keeps the rails visible in small icons: at size 32 a unit is 1/8 pixel, so 8
    // units make one full pixel where 5 would make 0.6.
    p.setPen(QPen(QColor(210, 214, 220), detailed ? 5 : 8, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(118, 158), QPointF(62, 246));
    p.drawLine(QPointF(138, 158), QPointF(194, 246));
    p.restore();
}

void drawTrainFront(QPainter &p, bool detailed) {
    QPainterPath body;
    body.moveTo(70, 104);
    body.cubicTo(72, 62, 98, 46, 128, 46);
    body.cubicTo(158, 46, 184, 62, 186, 104);
    body.lineTo(192, 196);
    body.quadTo(192, 208, 180, 208);
    body.lineTo(76, 208);
    body.quadTo(64, 208, 64, 196);
    body.closeSubpath();
    QLinearGradient paint(QPointF(64, 0), QPointF(192, 0));
    paint.setColorAt(0.0, QColor(140, 14, 30));
    paint.setColorAt(0.25, QColor(214, 36, 48));
    paint.setColorAt(0.6, QColor(228, 52, 60));
    paint.setColorAt(1.0, QColor(128, 12, 28));
    p.setPen(QPen(QColor(70, 6, 16), detailed ? 4 : 6));
    p.setBrush(paint);
    p.drawPath(body);

    // Yellow warning nose.
    p.save();
    // The nose is deliberately larger than the body (x 56 to 200 against 64 to 192), so the clip
    // gives it the body's contour. The restore lifts the clip again before the windscreen and
    // lamps.
    p.setClipPath(body);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 204, 40));
    QPainterPath nose;
    nose.moveTo(56, 170);
    nose.quadTo(128, 156, 200, 170);
    nose.lineTo(200, 212);
    nose.lineTo(56, 212);
    nose.closeSubpath();
    p.drawPath(nose);
    p.restore();

    // Windscreen with a glint.
    QPainterPath screen;
    screen.moveTo(86, 112);
    screen.cubicTo(88, 80, 104, 68, 128, 68);
    screen.cubicTo(152, 68, 168, 80, 170, 112);
    screen.quadTo(128, 120, 86, 112);
    screen.closeSubpath();
    QLinearGradient glass(QPointF(0, 68), QPointF(0, 118));
    glass.setColorAt(0.0, QColor(24, 40, 64));
    glass.setColorAt(1.0, QColor(70, 110, 150));
    p.setPen(QPen(QColor(40, 20, 24), detailed ? 3 : 5));
    p.setBrush(glass);
    p.drawPath(screen);
    if (detailed) {
        p.setPen(QPen(QColor(255, 255, 255, 150), 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(100, 104), QPointF(116, 78));
    }

    // Headlights.
    for (qreal cx : {92.0, 164.0}) {
        // With radius 22 the glow fades out exactly at the circle's edge; with 26 it still has an
        // alpha of about 35 there, which makes it stronger in small icons.
        QRadialGradient beam(QPointF(cx, 186), detailed ? 22 : 26);
        beam.setColorAt(0.0, QColor(255, 255, 230, 230));
        beam.setColorAt(1.0, QColor(255, 250, 200, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(beam);
        p.drawEllipse(QPointF(cx, 186), 22, 22);
        p.setPen(QPen(QColor(70, 50, 10), 2));
        p.setBrush(QColor(255, 252, 236));
        p.drawEllipse(QPointF(cx, 186), 9, 9);
    }
    if (detailed) {
        // Route number box above the windscreen.
        p.setPen(QPen(QColor(40, 20, 24), 2));
        p.setBrush(QColor(30, 30, 34));
        p.drawRoundedRect(QRectF(112, 52, 32, 10), 3, 3);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 170, 40));
        p.drawRect(QRectF(116, 55, 24, 4));
    }
}

} // namespace

QImage drawApplicationIcon(int size) {
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage's pixels are uninitialised, and the tile leaves the margin and corners
    // unpainted.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 256.0, size / 256.0);
    // Of kIconSizes, 16, 24 and 32 get the coarse drawing with mostly thicker lines.
    const bool detailed = size >= 48;
    // Back to front: the train must come last, as it hides the track's far end.
    drawTile(p);
    drawTrack(p, detailed);
    drawTrainFront(p, detailed);
    return img;
}

} // namespace kivo::artwork
