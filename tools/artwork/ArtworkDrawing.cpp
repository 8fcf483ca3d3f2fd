/*
 * Paints the artwork in code with QPainter and reduces the main picture to a 256-colour image. The
 * public drawing functions each set up a transparent canvas and a painter, then draw in fixed
 * canvas coordinates, partly through the helpers in the unnamed namespace. For the main picture
 * the helpers run from back to front, since later shapes cover earlier ones; the result is then
 * laid on white and passed through toIndexed256, where index 0 is pure white. The helpers share no
 * state but the colour constants and the painter. Drawing text with QFont needs a running
 * QGuiApplication.
 */
#include "tools/artwork/ArtworkDrawing.h"

#include <QFont>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace kivo::artwork {
namespace {

// Shared between the logos and the scenes: a change to kSponsorRed also recolours the band on the
// train and the boiler and cab of the small locomotive.
const QColor kSponsorRed(178, 18, 44);
const QColor kSponsorRedDark(120, 8, 26);
const QColor kMakerTeal(18, 150, 168);
const QColor kMakerOrange(250, 150, 30);

// Sizes are in pixels, not points, so the lettering does not change with the screen's resolution
// setting. The size is rounded to a whole pixel, and the style hint steers Qt to another sans
// serif face when the named family is not installed.
QFont boldFont(qreal pixelSize, int stretch = QFont::Unstretched) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(qRound(pixelSize));
    f.setBold(true);
    f.setStretch(stretch);
    return f;
}

// A new QImage holds uninitialised memory, so the fill is needed before anything is blended onto
// it.
QImage transparentCanvas(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// The sponsor's badge fitted into r: a rounded red plate with a white rim,
// the emblem (a "B" standing on two rails) and the word mark.
void drawSponsorBadge(QPainter &p, const QRectF &r) {
    // Nearly all measures come from the height of r, so the badge scales with it, while the width
    // only sets the length of the plate. For the 112 by 30 badge on the train, the corner radius
    // is 6.6, the rim about 1.7 and the disc 21.6 wide. The save and the restore at the end keep
    // the caller's pen, brush and font unchanged.
    p.save();
    const qreal radius = r.height() * 0.22;
    QLinearGradient plate(r.topLeft(), r.bottomLeft());
    plate.setColorAt(0.0, kSponsorRed.lighter(118));
    plate.setColorAt(1.0, kSponsorRedDark);
    p.setPen(QPen(Qt::white, std::max<qreal>(1.0, r.height() / 18.0)));
    p.setBrush(plate);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);

    // Emblem: a white disc holding a red "B" over two rails.
    const qreal d = r.height() * 0.72;
    const QRectF disc(r.left() + r.height() * 0.14, r.center().y() - d / 2, d, d);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(disc);
    p.setPen(kSponsorRed);
    p.setFont(boldFont(d * 0.72));
    // The text box is shifted up by 8% of the disc, which leaves room for the rails under the
    // letter.
    p.drawText(disc.adjusted(0, -d * 0.08, 0, -d * 0.08), Qt::AlignCenter, QStringLiteral("B"));
    p.setPen(QPen(kSponsorRed, std::max<qreal>(1.0, d / 16.0)));
    const qreal railY = disc.bottom() - d * 0.2;
    p.drawLine(QPointF(disc.left() + d * 0.18, railY), QPointF(disc.right() - d * 0.18, railY));
    // The lower rail is shorter because the disc narrows towards its bottom; both lines have to
    // end inside the white.
    p.drawLine(QPointF(disc.left() + d * 0.26, railY + d * 0.09), QPointF(disc.right() - d * 0.26, railY + d * 0.09));

    // Word mark.
    const QRectF text(disc.right() + r.height() * 0.12, r.top(), r.right() - disc.right() - r.height() * 0.22,
                      r.height());
    // The font size follows the height alone, so a narrower plate does not shrink the word. The
    // text box starts 0.12 heights after the disc and ends 0.10 heights before the right edge.
    QFont f = boldFont(r.height() * 0.42, QFont::SemiCondensed);
    f.setLetterSpacing(QFont::PercentageSpacing, 104);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("BRENMARK"));
    p.restore();
}

// ---------------------------------------------------------------- main picture

void drawCatenary(QPainter &p) {
    // A lattice mast at the left with its cantilever and the contact wire.
    const QColor steel(96, 104, 112);
    p.setPen(QPen(steel, 3));
    p.drawLine(QPointF(16, 24), QPointF(16, 262));
    p.setPen(QPen(steel, 1.2));
    // Each round draws one diagonal to the right and one back, ending at y + 14 where the next
    // round starts, so the zigzag has no gaps.
    for (int y = 30; y < 258; y += 14) {
        p.drawLine(QPointF(12, y), QPointF(20, y + 7));
        p.drawLine(QPointF(20, y + 7), QPointF(12, y + 14));
    }
    p.setPen(QPen(steel, 2));
    p.drawLine(QPointF(16, 30), QPointF(190, 30));
    p.setPen(QPen(steel, 1.2));
    p.drawLine(QPointF(16, 48), QPointF(120, 30));
    // Droppers and the contact wire, fading out towards the right.
    QLinearGradient fade(QPointF(16, 0), QPointF(205, 0));
    // The colour is the same at all three stops and only the alpha drops, starting at 85% of the
    // way, near x = 177. The gradient lies in canvas coordinates, so the last dropper, at x = 184,
    // fades together with the wire beside it.
    fade.setColorAt(0.0, QColor(70, 76, 84));
    fade.setColorAt(0.85, QColor(70, 76, 84));
    fade.setColorAt(1.0, QColor(70, 76, 84, 0));
    p.setPen(QPen(QBrush(fade), 1.4));
    p.drawLine(QPointF(16, 44), QPointF(205, 44));
    p.setPen(QPen(QBrush(fade), 1.0));
    for (int x = 40; x < 200; x += 36)
        p.drawLine(QPointF(x, 30), QPointF(x, 44));
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(QRectF(11, 258, 10, 8));
}

void drawTrack(QPainter &p) {
    // Ballast bed.
    QPainterPath bed;
    bed.moveTo(58, 292);
    bed.lineTo(262, 292);
    bed.lineTo(300, 323);
    bed.lineTo(20, 323);
    bed.closeSubpath();
    QLinearGradient stone(QPointF(0, 292), QPointF(0, 323));
    stone.setColorAt(0.0, QColor(176, 170, 160));
    stone.setColorAt(1.0, QColor(140, 132, 122));
    p.setPen(Qt::NoPen);
    p.setBrush(stone);
    p.drawPath(bed);
    // Sleepers, wider as they come nearer.
    p.setBrush(QColor(94, 72, 52));
    for (int i = 0; i < 3; ++i) {
        // The last sleeper (i = 2) lies at y = 317 with height 6, so it ends exactly at 323, the
        // bottom edge of the canvas.
        const qreal y = 298 + i * 9.5;
        const qreal half = 100 + i * 8;
        const qreal h = 4 + i;
        p.drawRect(QRectF(160 - half, y, 2 * half, h));
    }
    // The two rails.
    p.setBrush(QColor(120, 124, 130));
    // Both rails are mirrored about x = 160, the centre line of the track and the train. They
    // widen from 5 pixels at the top to 8 at the bottom for perspective.
    for (int side : {-1, 1}) {
        QPainterPath rail;
        rail.moveTo(160 + side * 70, 292);
        rail.lineTo(160 + side * 75, 292);
        rail.lineTo(160 + side * 92, 323);
        rail.lineTo(160 + side * 84, 323);
        rail.closeSubpath();
        p.drawPath(rail);
    }
    p.setPen(QPen(QColor(220, 224, 230), 1));
    // The highlights run inside the rails: 72 lies between the offsets 70 and 75 at the top, 87
    // between 84 and 92 at the bottom.
    p.drawLine(QPointF(160 - 72, 292), QPointF(160 - 87, 323));
    p.drawLine(QPointF(160 + 72, 292), QPointF(160 + 87, 323));
}

void drawPantograph(QPainter &p) {
    const QColor frame(52, 56, 62);
    p.setPen(QPen(frame, 2.4, Qt::SolidLine, Qt::RoundCap));
    // Lower arms from the roof base, upper arms to the head.
    p.drawLine(QPointF(130, 84), QPointF(150, 64));
    p.drawLine(QPointF(190, 84), QPointF(170, 64));
    p.drawLine(QPointF(150, 64), QPointF(140, 46));
    p.drawLine(QPointF(170, 64), QPointF(180, 46));
    p.setPen(QPen(frame, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(118, 46), QPointF(202, 46));
    p.setPen(QPen(frame, 1.4));
    p.drawLine(QPointF(118, 46), QPointF(112, 50));
    p.drawLine(QPointF(202, 46), QPointF(208, 50));
    // Insulators on the roof.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 60, 40));
    // The train body is painted afterwards and hides the lowest part of these, which makes them
    // look seated on the curved roof. That depends on drawPantograph running before
    // drawTrainFront.
    p.drawRoundedRect(QRectF(124, 82, 12, 8), 2, 2);
    p.drawRoundedRect(QRectF(184, 82, 12, 8), 2, 2);
}

// Paints in layers from the shadow up to the handles, so the order of the blocks matters. The
// outlines are symmetrical about x = 160: a point at x on the left has its partner at 320 - x on
// the right. Moving one side means moving the other as well.
void drawTrainFront(QPainter &p) {
    // Soft shadow on the ballast.
    QRadialGradient shade(QPointF(160, 296), 120);
    shade.setColorAt(0.0, QColor(60, 60, 60, 120));
    shade.setColorAt(1.0, QColor(60, 60, 60, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    p.drawEllipse(QRectF(40, 286, 240, 20));

    // Roof and body: the front face widens a little towards the bottom.
    QPainterPath body;
    body.moveTo(62, 140);
    body.cubicTo(64, 104, 96, 88, 160, 86);
    body.cubicTo(224, 88, 256, 104, 258, 140);
    body.lineTo(266, 270);
    body.quadTo(266, 284, 252, 286);
    body.lineTo(68, 286);
    body.quadTo(54, 284, 54, 270);
    body.closeSubpath();
    // Both end points have the same y, so the shading runs purely from left to right; the darker
    // ends make the flat face look rounded.
    QLinearGradient metal(QPointF(54, 0), QPointF(266, 0));
    metal.setColorAt(0.0, QColor(170, 178, 188));
    metal.setColorAt(0.18, QColor(232, 236, 240));
    metal.setColorAt(0.5, QColor(244, 246, 248));
    metal.setColorAt(0.82, QColor(226, 230, 236));
    metal.setColorAt(1.0, QColor(150, 158, 170));
    p.setPen(QPen(QColor(70, 76, 86), 1.6));
    p.setBrush(metal);
    p.drawPath(body);

    // Yellow nose below the windscreen, for visibility.
    p.save();
    // The nose and the bands below are drawn from x = 40 to 280, wider than the body, and rely on
    // this clip to follow its curved edge. The restore after them lifts the clip again, or the
    // lamps and the skirt would be cut off too.
    p.setClipPath(body);
    QPainterPath nose;
    nose.moveTo(40, 206);
    nose.cubicTo(100, 196, 220, 196, 280, 206);
    nose.lineTo(280, 300);
    nose.lineTo(40, 300);
    nose.closeSubpath();
    QLinearGradient yellow(QPointF(54, 0), QPointF(266, 0));
    yellow.setColorAt(0.0, QColor(214, 160, 20));
    yellow.setColorAt(0.25, QColor(252, 204, 48));
    yellow.setColorAt(0.75, QColor(252, 204, 48));
    yellow.setColorAt(1.0, QColor(204, 150, 16));
    p.setPen(Qt::NoPen);
    p.setBrush(yellow);
    p.drawPath(nose);
    // Red band in the sponsor's colour along the bottom.
    p.setBrush(kSponsorRed);
    p.drawRect(QRectF(40, 262, 240, 12));
    p.setBrush(QColor(60, 64, 70));
    p.drawRect(QRectF(40, 274, 240, 14));
    p.restore();
    // The nose and bands have covered the inner half of the outline, so the same path is stroked
    // again without a fill.
    p.setPen(QPen(QColor(70, 76, 86), 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(body);

    // Destination display above the windscreen.
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(QColor(16, 16, 18));
    p.drawRoundedRect(QRectF(120, 97, 80, 15), 3, 3);
    p.setPen(QColor(255, 168, 32));
    p.setFont(boldFont(11));
    p.drawText(QRectF(120, 97, 80, 15), Qt::AlignCenter, QStringLiteral("KIVO"));

    // Windscreen with a glare.
    QPainterPath glass;
    glass.moveTo(88, 120);
    glass.quadTo(160, 114, 232, 120);
    glass.quadTo(238, 121, 239, 128);
    glass.lineTo(243, 182);
    glass.quadTo(243, 190, 235, 190);
    glass.quadTo(160, 196, 85, 190);
    glass.quadTo(77, 190, 77, 182);
    glass.lineTo(81, 128);
    glass.quadTo(82, 121, 88, 120);
    glass.closeSubpath();
    QLinearGradient dark(QPointF(0, 116), QPointF(0, 194));
    dark.setColorAt(0.0, QColor(24, 36, 52));
    dark.setColorAt(1.0, QColor(62, 92, 124));
    p.setPen(QPen(QColor(30, 32, 36), 2.4));
    p.setBrush(dark);
    p.drawPath(glass);
    p.save();
    // The glare runs from y = 110 to 200, beyond the glass at both ends, and the clip trims it to
    // the curved frame.
    p.setClipPath(glass);
    QPainterPath glare;
    glare.moveTo(150, 110);
    glare.lineTo(186, 110);
    glare.lineTo(136, 200);
    glare.lineTo(100, 200);
    glare.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 46));
    p.drawPath(glare);
    p.setBrush(QColor(255, 255, 255, 26));
    p.drawRect(QRectF(196, 110, 12, 90));
    p.restore();
    // Wipers resting at the bottom of the glass.
    p.setPen(QPen(QColor(20, 20, 20), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(104, 188), QPointF(150, 180));
    p.drawLine(QPointF(178, 188), QPointF(224, 180));

    // The sponsor's badge on the nose.
    drawSponsorBadge(p, QRectF(104, 212, 112, 30));

    // Head lights and tail lights.
    for (qreal cx : {84.0, 236.0}) {
        QRadialGradient glow(QPointF(cx, 244), 22);
        glow.setColorAt(0.0, QColor(255, 250, 220, 230));
        glow.setColorAt(0.45, QColor(255, 240, 180, 90));
        glow.setColorAt(1.0, QColor(255, 240, 180, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(QPointF(cx, 244), 22, 16);
        p.setPen(QPen(QColor(50, 50, 50), 1.4));
        p.setBrush(QColor(250, 250, 246));
        p.drawRoundedRect(QRectF(cx - 13, 238, 26, 12), 5, 5);
        // This is the left edge of an 8 pixel wide tail light, hence the uneven offsets: 84 + 20
        // gives 104 to 112 and 236 - 28 gives 208 to 216, which are mirror images.
        const qreal tail = cx < 160 ? cx + 20 : cx - 28;
        p.setBrush(QColor(120, 16, 16));
        p.drawRoundedRect(QRectF(tail, 240, 8, 8), 2, 2);
    }

    // Skirt, coupler and the wheels behind it.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(34, 36, 40));
    // The wheels come before the skirt, which covers most of them and leaves their outer lower
    // edges in view.
    p.drawEllipse(QRectF(70, 284, 26, 14));
    p.drawEllipse(QRectF(224, 284, 26, 14));
    QPainterPath skirt;
    skirt.moveTo(64, 286);
    skirt.lineTo(256, 286);
    skirt.lineTo(238, 300);
    skirt.lineTo(82, 300);
    skirt.closeSubpath();
    p.setBrush(QColor(48, 50, 56));
    p.drawPath(skirt);
    p.setBrush(QColor(20, 20, 22));
    p.drawRoundedRect(QRectF(146, 284, 28, 18), 4, 4);
    p.setBrush(QColor(90, 94, 100));
    p.drawRect(QRectF(154, 290, 12, 6));
    // Grab handles beside the windscreen.
    p.setPen(QPen(QColor(90, 96, 104), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(66, 150), QPointF(66, 180));
    p.drawLine(QPointF(254, 150), QPointF(254, 180));
}

// ---------------------------------------------------------------- maker

void drawMakerEmblem(QPainter &p, const QRectF &r) {
    // Expects a square r: the unit u is a tenth of the width but is used for vertical distances
    // too, so in an oblong r the "T" and the star would no longer fit the ellipse.
    p.save();
    QRadialGradient ring(r.center() - QPointF(r.width() * 0.15, r.height() * 0.15), r.width() * 0.7);
    ring.setColorAt(0.0, kMakerTeal.lighter(140));
    ring.setColorAt(1.0, kMakerTeal.darker(140));
    p.setPen(Qt::NoPen);
    p.setBrush(ring);
    p.drawEllipse(r);
    // A bold "T" whose bar is a swoosh of motion.
    const qreal u = r.width() / 10.0;
    p.setBrush(Qt::white);
    QPainterPath bar;
    bar.moveTo(r.left() + 2.0 * u, r.top() + 3.2 * u);
    bar.quadTo(r.center().x(), r.top() + 2.0 * u, r.right() - 1.8 * u, r.top() + 2.6 * u);
    bar.lineTo(r.right() - 2.2 * u, r.top() + 4.0 * u);
    bar.quadTo(r.center().x(), r.top() + 3.5 * u, r.left() + 2.4 * u, r.top() + 4.4 * u);
    bar.closeSubpath();
    p.drawPath(bar);
    p.drawRoundedRect(QRectF(r.center().x() - 0.8 * u, r.top() + 3.6 * u, 1.6 * u, 4.6 * u), 0.4 * u, 0.4 * u);
    // The spark of an animation frame.
    p.setBrush(kMakerOrange);
    QPainterPath star;
    const QPointF c(r.right() - 2.3 * u, r.bottom() - 2.6 * u);
    // Eight points at steps of 45 degrees, alternately long and short, make a star with four tips.
    // With sin for x and minus cos for y, the first tip points straight up and the rest follow
    // clockwise. For the 56 pixel emblem u is 5.6, so the radii are 8.4 and 2.8.
    for (int i = 0; i < 8; ++i) {
        const qreal len = (i % 2 == 0) ? 1.5 * u : 0.5 * u;
        const qreal a = i * 3.14159265358979 / 4.0;
        const QPointF pt(c.x() + len * std::sin(a), c.y() - len * std::cos(a));
        if (i == 0)
            star.moveTo(pt);
        else
            star.lineTo(pt);
    }
    star.closeSubpath();
    p.drawPath(star);
    p.restore();
}

} // namespace

// ---------------------------------------------------------------- public

QImage toIndexed256(const QImage &picture) {
    // RGB32 gives one 32-bit value per pixel, which the scan line casts here and below depend on.
    // An alpha channel in the input is not kept.
    const QImage src = picture.convertToFormat(QImage::Format_RGB32);
    const QRgb white = qRgb(255, 255, 255);

    // The histogram of the colours other than pure white.
    QHash<QRgb, int> counts;
    for (int y = 0; y < src.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        for (int x = 0; x < src.width(); ++x) {
            // The top byte is forced to 0xff here, in the index table and in the final lookup, so
            // that equal colours always have equal keys.
            const QRgb c = line[x] | 0xff000000u;
            if (c != (white | 0xff000000u))
                ++counts[c];
        }
    }
    struct Entry {
        QRgb colour;
        int count;
    };
    std::vector<Entry> entries;
    entries.reserve(counts.size());
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        entries.push_back({it.key(), it.value()});
    // In colour order, not the hash's (which differs from run to run), and
    // the cuts below keep that order among equal channels: the same picture
    // gives the same palette in every run.
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &c) { return a.colour < c.colour; });

    // Median cut: boxes are ranges of entries; white keeps its own index 0.
    // Each box's score (its widest colour range, weighted by its pixels) is
    // measured once, when the box is made.
    struct Box {
        std::size_t begin, end;
        long score = 0;
        int channel = 0;
    };
    auto channel = [](QRgb c, int ch) { return ch == 0 ? qRed(c) : ch == 1 ? qGreen(c) : qBlue(c); };
    // Describes the entries from begin up to but not including end. A box with a single colour
    // keeps score 0 and so is never picked for a split. Any larger box scores above 0, because its
    // colours are distinct and differ in at least one channel.
    auto measured = [&](std::size_t begin, std::size_t end) {
        Box b{begin, end};
        if (end - begin < 2)
            return b;
        std::array<int, 3> lo{255, 255, 255}, hi{0, 0, 0};
        long pixels = 0;
        for (std::size_t i = begin; i < end; ++i) {
            for (int ch = 0; ch < 3; ++ch) {
                lo[ch] = std::min(lo[ch], channel(entries[i].colour, ch));
                hi[ch] = std::max(hi[ch], channel(entries[i].colour, ch));
            }
            pixels += entries[i].count;
        }
        // Only a strictly wider range replaces the current channel, so ties go to red first, then
        // green.
        for (int ch = 1; ch < 3; ++ch)
            if (hi[ch] - lo[ch] > hi[b.channel] - lo[b.channel])
                b.channel = ch;
        const long range = hi[b.channel] - lo[b.channel];
        // The range counts squared and the pixels in steps of 64: a range of 100 over 640 pixels
        // scores 100 * 100 * 11 = 110000. The added 1 keeps small boxes in the running.
        b.score = range > 0 ? range * range * (1 + pixels / 64) : 0;
        return b;
    };
    std::vector<Box> boxes;
    if (!entries.empty())
        boxes.push_back(measured(0, entries.size()));
    // At most 255 boxes, which together with white fill the 256 entries an 8-bit index can reach.
    while (boxes.size() < 255) {
        // Split the box with the best score.
        std::size_t pick = boxes.size();
        long best = 0;
        for (std::size_t i = 0; i < boxes.size(); ++i)
            if (boxes[i].score > best) {
                best = boxes[i].score;
                pick = i;
            }
        // No box was picked, so each one holds a single colour. A picture with up to 255 colours
        // besides white therefore keeps them all exactly.
        if (pick == boxes.size())
            break;
        const int pickChannel = boxes[pick].channel;
        // A copy, because the slot in boxes is overwritten below while the old bounds are still
        // needed.
        const Box b = boxes[pick];
        // Reorders only the range of this box, so the bounds of the other boxes stay valid.
        std::stable_sort(entries.begin() + long(b.begin), entries.begin() + long(b.end),
                         [&](const Entry &a, const Entry &c) {
                             return channel(a.colour, pickChannel) < channel(c.colour, pickChannel);
                         });
        long total = 0;
        for (std::size_t k = b.begin; k < b.end; ++k)
            total += entries[k].count;
        long run = 0;
        // The cut falls where half of the pixels, not half of the colours, are reached. The loop
        // stops before the last entry, so both parts hold at least one colour: counts of 1, 1 and
        // 8 are split into {1, 1} and {8}.
        std::size_t cut = b.begin + 1;
        for (std::size_t k = b.begin; k < b.end - 1; ++k) {
            run += entries[k].count;
            cut = k + 1;
            if (run * 2 >= total)
                break;
        }
        // The first part takes over the old slot and the second goes to the end, so the boxes
        // together still cover each entry exactly once.
        boxes[pick] = measured(b.begin, cut);
        boxes.push_back(measured(cut, b.end));
    }

    QList<QRgb> palette{white};
    QHash<QRgb, uchar> indexOf;
    indexOf.insert(white | 0xff000000u, 0);
    for (const Box &b : boxes) {
        // Averages weighted by pixel count. No box is empty and each count is at least 1, so n is
        // never zero.
        double r = 0, g = 0, bl = 0, n = 0;
        for (std::size_t k = b.begin; k < b.end; ++k) {
            r += qRed(entries[k].colour) * double(entries[k].count);
            g += qGreen(entries[k].colour) * double(entries[k].count);
            bl += qBlue(entries[k].colour) * double(entries[k].count);
            n += entries[k].count;
        }
        QRgb mean = qRgb(int(r / n + 0.5), int(g / n + 0.5), int(bl / n + 0.5));
        // Near-white colours can average and round to pure white; one step darker keeps palette
        // entry 0 as the only pure white.
        if ((mean & 0xffffffu) == (white & 0xffffffu))
            mean = qRgb(254, 254, 254);
        // Taken before the push, so the first box gets index 1.
        const uchar index = uchar(palette.size());
        palette.push_back(mean);
        for (std::size_t k = b.begin; k < b.end; ++k)
            indexOf.insert(entries[k].colour, index);
    }

    QImage out(src.size(), QImage::Format_Indexed8);
    out.setColorTable(palette);
    // Each pixel's colour is in the table, either as white or from the histogram, so the lookup
    // does not fall back on its default value.
    for (int y = 0; y < src.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        uchar *dst = out.scanLine(y);
        for (int x = 0; x < src.width(); ++x)
            dst[x] = indexOf.value(line[x] | 0xff000000u);
    }
    return out;
}

// Returns an indexed picture of 318 by 323 pixels, in which index 0 marks the background the
// drawing left untouched. It is drawn anew on each call.
QImage drawMainWindowPicture() {
    const QImage picture = [] {
        // Drawn on a transparent canvas first, so that the background can be
        // told from the white parts of the drawing (the badge's letters, the
        // head lights): only the background ends up pure white.
        QImage canvas = transparentCanvas(318, 323);
        QPainter p(&canvas);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        drawCatenary(p);
        drawTrack(p);
        drawPantograph(p);
        drawTrainFront(p);
        // Painting is finished before the pixels are read directly below.
        p.end();

        QImage onWhite(canvas.size(), QImage::Format_RGB32);
        const QRgb white = qRgb(255, 255, 255);
        for (int y = 0; y < canvas.height(); ++y) {
            const QRgb *src = reinterpret_cast<const QRgb *>(canvas.constScanLine(y));
            QRgb *dst = reinterpret_cast<QRgb *>(onWhite.scanLine(y));
            for (int x = 0; x < canvas.width(); ++x) {
                const QRgb c = src[x]; // premultiplied
                const int rest = 255 - qAlpha(c);
                // Alpha 0 means nothing was painted here, so this pixel is background and the only
                // kind that may become pure white.
                if (rest == 255) {
                    dst[x] = white;
                    continue;
                }
                // The channels are already multiplied by alpha, so laying them on white only means
                // adding the uncovered share. Half-covered red with alpha 128 and red 128 has a
                // rest of 127 and becomes (255, 127, 127). A premultiplied channel does not exceed
                // its alpha, so the sum stays within 255.
                const QRgb over = qRgb(qRed(c) + rest, qGreen(c) + rest, qBlue(c) + rest);
                // White paint, opaque or partly covering, would also come out as pure white, so it
                // is moved one step down to stay distinct from the background.
                dst[x] = over == white ? qRgb(254, 254, 254) : over;
            }
        }
        return toIndexed256(onWhite);
    }();
    return picture;
}

QImage drawSponsorLogo() {
    const QImage picture = [] {
        QImage img = transparentCanvas(200, 56);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // The badge's rim is 54 / 18 = 3 pixels wide and centred half a pixel inside this
        // rectangle, so its outer edge just reaches the border of the canvas. A larger rectangle
        // would cut the rim off.
        drawSponsorBadge(p, QRectF(1, 1, 198, 54));
        return img;
    }();
    return picture;
}

// Emblem on the left, word mark and underline on the right, on a transparent ground; the pale
// lettering needs a dark surface behind it to be readable.
QImage drawMakerLogo() {
    const QImage picture = [] {
        QImage img = transparentCanvas(210, 60);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        drawMakerEmblem(p, QRectF(2, 2, 56, 56));
        QFont f = boldFont(30);
        f.setLetterSpacing(QFont::PercentageSpacing, 108);
        p.setFont(f);
        QLinearGradient word(QPointF(0, 8), QPointF(0, 48));
        word.setColorAt(0.0, QColor(255, 255, 255));
        word.setColorAt(1.0, QColor(170, 226, 232));
        // Text is filled with the pen's brush, so a gradient pen shades the letters from white
        // down to pale teal.
        p.setPen(QPen(QBrush(word), 1));
        p.drawText(QRectF(66, 0, 144, 44), Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("TALVEK"));
        p.setPen(QPen(kMakerOrange, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(68, 50), QPointF(204, 50));
        return img;
    }();
    return picture;
}

QImage drawToolkitLogo() {
    const QImage picture = [] {
        QImage img = transparentCanvas(56, 40);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        // A strip of film with three frames of a moving ball.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(44, 48, 54));
        p.drawRoundedRect(QRectF(1, 4, 54, 32), 4, 4);
        p.setBrush(QColor(220, 220, 220));
        for (int x = 5; x < 54; x += 8) {
            p.drawRect(QRectF(x, 7, 4, 3));
            p.drawRect(QRectF(x, 30, 4, 3));
        }
        // The frames start at x = 4, 20.5 and 37. From one to the next the ball moves 3 pixels
        // further right within its frame, and it sits 4 pixels higher in the middle one, which
        // reads as a bounce.
        for (int i = 0; i < 3; ++i) {
            const QRectF frame(4 + i * 16.5, 12, 15, 16);
            p.setBrush(QColor(28, 110, 124));
            p.drawRect(frame);
            // The ball grows more solid from frame to frame, with alpha 90, 170 and 250; a fourth
            // frame would exceed the limit of 255.
            p.setBrush(QColor(255, 255, 255, 90 + i * 80));
            p.drawEllipse(QPointF(frame.left() + 4 + i * 3, frame.bottom() - 4 - (i == 1 ? 5 : 1)), 3.2, 3.2);
        }
        p.setBrush(kMakerOrange);
        p.drawEllipse(QPointF(50, 8), 3.5, 3.5);
        return img;
    }();
    return picture;
}

// Draws a 40 by 24 pixel engine facing left on a transparent ground. One outline pen serves all
// parts until the coupling rod changes it.
QImage drawSmallLocomotive() {
    const QImage picture = [] {
        QImage img = transparentCanvas(40, 24);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor outline(40, 20, 20);
        p.setPen(QPen(outline, 1));
        // Boiler, smoke box and chimney.
        p.setBrush(kSponsorRed);
        // Most edges lie on half pixels, so the one pixel wide outline fills whole pixels instead
        // of blurring over two.
        p.drawRoundedRect(QRectF(10.5, 8.5, 19, 8), 3, 3);
        p.setBrush(QColor(50, 50, 56));
        p.drawRect(QRectF(3.5, 9.5, 8, 7));
        p.drawRect(QRectF(5.5, 3.5, 4, 6));
        p.drawRect(QRectF(4.5, 2.5, 6, 2));
        // Dome and cab.
        p.setBrush(QColor(214, 170, 40));
        p.drawEllipse(QRectF(16.5, 5.5, 5, 4));
        p.setBrush(kSponsorRed);
        p.drawRect(QRectF(28.5, 3.5, 9, 13));
        p.setBrush(QColor(60, 60, 66));
        p.drawRect(QRectF(27.5, 1.5, 11, 2.5));
        p.setBrush(QColor(230, 236, 244));
        p.drawRect(QRectF(31.5, 6.5, 4, 4));
        // Frame, buffer and wheels with their coupling rod.
        p.setBrush(QColor(50, 50, 56));
        // Frame and wheels follow the boiler and cab, so that they overlap the lower edges of
        // both.
        p.drawRect(QRectF(2.5, 16.5, 36, 2));
        p.drawRect(QRectF(0.5, 13.5, 3, 2));
        p.setBrush(QColor(70, 70, 76));
        for (qreal cx : {9.0, 17.5, 26.0})
            p.drawEllipse(QPointF(cx, 19.5), 3.6, 3.6);
        p.drawEllipse(QPointF(34.5, 20.5), 2.6, 2.6);
        p.setPen(QPen(QColor(200, 200, 206), 1));
        // The rod joins the centres of the three large wheels, from x = 9 to 26 at y = 19.5, and
        // has to move with them. It comes last so that it lies on top of the wheels.
        p.drawLine(QPointF(9, 19.5), QPointF(26, 19.5));
        return img;
    }();
    return picture;
}

} // namespace kivo::artwork
