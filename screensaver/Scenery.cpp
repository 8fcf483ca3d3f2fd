/*
 * Draws the still landscape and the catenary with QPainter, in scene units. drawScenery takes the
 * season's colours and paints from back to front: sky, hills with trees and villages, fields,
 * ground, hedge and the three tracks, each covering the feet of what was drawn before. One random
 * generator, seeded by the season, is handed through most helpers, so adding or removing a single
 * draw changes everything placed after it. Masts and wires are separate functions, because only
 * the rear masts belong in the background; the renderer draws the rest into layers of its own.
 * Both rely on mastOffset, so that wires and masts meet.
 */
#include "screensaver/Scenery.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <random>

namespace kivo::saver {
namespace {

// The colours of one season, and flags that change shapes as well as colours.
struct Palette {
    QColor skyTop, skyBottom, sun, cloud;
    QColor farHill, midHill, nearHill;
    QColor grass, grassDark, field, fieldLine;
    QColor crowns[3];
    QColor trunk;
    QColor ballast, ballastTop, sleeper;
    // All off by default; summer sets none of them.
    bool snow = false, blossoms = false, bare = false, leaves = false;
};

// There is no default case: a season added to the enum without one here would get invalid colours
// and no flags.
Palette paletteOf(Season s) {
    Palette p;
    switch (s) {
    case Season::Spring:
        p.skyTop = QColor(66, 138, 214);
        p.skyBottom = QColor(206, 232, 246);
        p.sun = QColor(255, 248, 214);
        p.cloud = QColor(255, 255, 255);
        p.farHill = QColor(150, 178, 200);
        p.midHill = QColor(128, 176, 118);
        p.nearHill = QColor(112, 170, 84);
        p.grass = QColor(128, 192, 86);
        p.grassDark = QColor(92, 156, 62);
        p.field = QColor(160, 206, 100);
        p.fieldLine = QColor(136, 186, 84);
        p.crowns[0] = QColor(118, 186, 82);
        p.crowns[1] = QColor(150, 206, 104);
        p.crowns[2] = QColor(96, 164, 70);
        p.trunk = QColor(96, 72, 52);
        p.ballast = QColor(132, 120, 108);
        p.ballastTop = QColor(164, 152, 138);
        p.sleeper = QColor(86, 64, 46);
        // Puts dots of blossom on the broad-leaved crowns and coloured flowers in the grass.
        p.blossoms = true;
        break;
    case Season::Summer:
        p.skyTop = QColor(40, 106, 196);
        p.skyBottom = QColor(186, 220, 244);
        p.sun = QColor(255, 250, 226);
        p.cloud = QColor(255, 255, 255);
        p.farHill = QColor(122, 154, 184);
        p.midHill = QColor(88, 140, 84);
        p.nearHill = QColor(70, 128, 56);
        p.grass = QColor(92, 150, 56);
        p.grassDark = QColor(64, 118, 42);
        p.field = QColor(218, 186, 90);
        p.fieldLine = QColor(196, 162, 72);
        p.crowns[0] = QColor(46, 104, 42);
        p.crowns[1] = QColor(62, 130, 52);
        p.crowns[2] = QColor(78, 148, 60);
        p.trunk = QColor(82, 60, 42);
        p.ballast = QColor(128, 116, 104);
        p.ballastTop = QColor(160, 148, 134);
        p.sleeper = QColor(80, 60, 42);
        break;
    case Season::Autumn:
        p.skyTop = QColor(92, 128, 170);
        p.skyBottom = QColor(236, 214, 180);
        p.sun = QColor(255, 226, 170);
        p.cloud = QColor(246, 240, 232);
        p.farHill = QColor(146, 146, 166);
        p.midHill = QColor(150, 128, 76);
        p.nearHill = QColor(136, 120, 60);
        p.grass = QColor(140, 150, 72);
        p.grassDark = QColor(108, 116, 54);
        p.field = QColor(138, 104, 70);
        p.fieldLine = QColor(114, 84, 56);
        p.crowns[0] = QColor(218, 130, 44);
        p.crowns[1] = QColor(186, 70, 40);
        p.crowns[2] = QColor(226, 182, 60);
        p.trunk = QColor(74, 54, 40);
        p.ballast = QColor(124, 112, 100);
        p.ballastTop = QColor(154, 140, 126);
        p.sleeper = QColor(78, 58, 42);
        // The specks in the grass then take the crowns' colours, as fallen leaves.
        p.leaves = true;
        break;
    case Season::Winter:
        p.skyTop = QColor(132, 158, 190);
        p.skyBottom = QColor(232, 238, 244);
        p.sun = QColor(250, 250, 244);
        p.cloud = QColor(240, 243, 247);
        p.farHill = QColor(196, 210, 226);
        p.midHill = QColor(222, 230, 238);
        p.nearHill = QColor(236, 241, 246);
        p.grass = QColor(244, 247, 250);
        p.grassDark = QColor(212, 222, 234);
        p.field = QColor(238, 242, 247);
        p.fieldLine = QColor(220, 228, 238);
        p.crowns[0] = QColor(40, 76, 58); // conifers keep their needles
        p.crowns[1] = QColor(52, 88, 66);
        p.crowns[2] = QColor(34, 66, 50);
        p.trunk = QColor(70, 56, 48);
        p.ballast = QColor(150, 150, 156);
        p.ballastTop = QColor(226, 232, 240);
        p.sleeper = QColor(90, 74, 62);
        p.snow = true;
        // Broad-leaved trees are drawn as branches only, and the share of conifers rises, on the
        // middle hills from 0.25 to 0.7.
        p.bare = true;
        break;
    }
    return p;
}

// A smooth, seeded line of hills: a few sines of random phase.
struct HillLine {
    // base is the middle height of the line. The four sines add up to less than 1.92, so the line
    // stays within two amplitudes of it: 500 and 34 give a line between about 435 and 565.
    double base, amplitude;
    double phase[4];
    double freq[4];
    HillLine(std::mt19937 &rng, double base_, double amplitude_, double wavelength)
        : base(base_), amplitude(amplitude_) {
        std::uniform_real_distribution<double> ph(0, 6.2832);
        // Each sine is shorter than the one before: a wavelength of 900 gives waves of 900, 333,
        // 205 and 148 units. The uneven factors keep the line from visibly repeating.
        for (int i = 0; i < 4; ++i) {
            phase[i] = ph(rng);
            freq[i] = 6.2832 / wavelength * (1.0 + i * 1.7);
        }
    }
    double at(double x) const {
        double y = 0;
        for (int i = 0; i < 4; ++i)
            y += std::sin(x * freq[i] + phase[i]) / (1 + i * 1.3);
        // y grows downwards, so a positive sum is taken off to raise the hill.
        return base - amplitude * y;
    }
};

// Samples the line every 8 units and goes on past the right edge, so that the shape has no gap
// there when the width is no multiple of 8. bottom has to lie below the line everywhere.
void fillHill(QPainter &p, const HillLine &h, double width, double bottom, const QColor &top, const QColor &low) {
    QPainterPath path;
    path.moveTo(0, bottom);
    for (double x = 0; x <= width + 8; x += 8)
        path.lineTo(x, h.at(x));
    path.lineTo(width + 8, bottom);
    path.closeSubpath();
    // Starts two amplitudes above the base, which no crest reaches, so that the whole slope lies
    // within the gradient.
    QLinearGradient g(0, h.base - h.amplitude * 2, 0, bottom);
    g.setColorAt(0, top);
    g.setColorAt(1, low);
    p.fillPath(path, g);
}

void drawCloud(QPainter &p, std::mt19937 &rng, double cx, double cy, double size, const QColor &colour) {
    // Used for one draw at the end whose value is dropped. It moves the shared generator on by one
    // step for each cloud, and everything placed later depends on that step.
    std::uniform_real_distribution<double> u(-1, 1);
    QColor shade = colour.darker(112);
    shade.setAlpha(150);
    QColor body = colour;
    body.setAlpha(215);
    p.setPen(Qt::NoPen);
    for (int pass = 0; pass < 2; ++pass) {
        // Seeded anew from the cloud's place in both passes, so that the shade and the body get
        // the same seven puffs. The shade lies 0.08 of the size lower and shows as a darker
        // underside.
        std::mt19937 local(unsigned(cx * 7 + cy));
        std::uniform_real_distribution<double> v(-1, 1);
        p.setBrush(pass == 0 ? shade : body);
        for (int i = 0; i < 7; ++i) {
            const double dx = v(local) * size * 1.1, dy = v(local) * size * 0.18;
            // Puffs are largest in the middle, 0.55 of the size, and shrink to 0.35 at the ends.
            const double r = size * (0.35 + 0.2 * (1 - std::abs(dx) / (size * 1.1)));
            p.drawEllipse(QPointF(cx + dx, cy + dy - (pass == 0 ? -size * 0.08 : 0)), r * 1.25, r * 0.8);
        }
    }
    (void)u(rng);
}

// ground is the height of the tree's foot and size roughly its height above it. How many random
// numbers are used depends on the kind of tree.
void drawTree(QPainter &p, const Palette &pal, std::mt19937 &rng, double x, double ground, double size, bool conifer) {
    std::uniform_int_distribution<int> pick(0, 2);
    std::uniform_real_distribution<double> u(0, 1);
    p.setPen(Qt::NoPen);
    // Drawn before the kind is looked at, so a bare tree uses up this number too.
    const QColor crown = pal.crowns[pick(rng)];
    if (conifer) {
        p.setBrush(pal.trunk);
        p.drawRect(QRectF(x - size * 0.06, ground - size * 0.25, size * 0.12, size * 0.25));
        // Three tiers from the top down, each laid over the last. A size of 100 puts their tips
        // 100, 78 and 56 above the ground, with half widths of 22, 31 and 40, each a little
        // darker.
        for (int i = 0; i < 3; ++i) {
            const double top = ground - size * (1.0 - i * 0.22);
            const double bottom = ground - size * (0.18 + (2 - i) * 0.05) - i * 0;
            const double half = size * (0.22 + i * 0.09);
            QPolygonF tri;
            tri << QPointF(x, top) << QPointF(x - half, bottom - i * size * 0.12 + size * 0.12)
                << QPointF(x + half, bottom - i * size * 0.12 + size * 0.12);
            p.setBrush(crown.darker(100 + i * 8));
            p.drawPolygon(tri);
            if (pal.snow) {
                // Snow covers the tip of each tier, down to 0.35 of the way from top to bottom.
                QPolygonF cap;
                cap << QPointF(x, top) << QPointF(x - half * 0.45, top + (bottom - top) * 0.35)
                    << QPointF(x + half * 0.45, top + (bottom - top) * 0.35);
                p.setBrush(QColor(248, 250, 252));
                p.drawPolygon(cap);
            }
        }
        return;
    }
    // A broad-leaved tree: trunk, then the crown (or bare branches).
    p.setBrush(pal.trunk);
    p.drawRect(QRectF(x - size * 0.05, ground - size * 0.55, size * 0.1, size * 0.55));
    if (pal.bare) {
        QPen branch(pal.trunk, std::max(0.6, size * 0.035), Qt::SolidLine, Qt::RoundCap);
        p.setPen(branch);
        for (int i = 0; i < 6; ++i) {
            // -1.57 points straight up, as y grows downwards; the branches fan out by up to 0.95,
            // some 54 degrees, to either side.
            const double a = -1.57 + (u(rng) - 0.5) * 1.9;
            const double len = size * (0.3 + 0.25 * u(rng));
            // Branches start between 0.4 and 0.52 of the size above the ground, so on the trunk,
            // which ends at 0.55.
            const QPointF from(x, ground - size * (0.4 + 0.12 * u(rng)));
            p.drawLine(from, from + QPointF(std::cos(a) * len, std::sin(a) * len));
        }
        // Takes the branch pen away again, or the shapes the caller draws next would get outlines.
        p.setPen(Qt::NoPen);
        return;
    }
    const double cy = ground - size * 0.72;
    // Four overlapping puffs make the crown. The first and lowest in the stack is darkened, the
    // others get lighter, so the crown has depth.
    for (int i = 0; i < 4; ++i) {
        const double dx = (u(rng) - 0.5) * size * 0.45, dy = (u(rng) - 0.5) * size * 0.25;
        const double r = size * (0.24 + 0.08 * u(rng));
        p.setBrush(i == 0 ? crown.darker(118) : crown.lighter(100 + i * 5));
        p.drawEllipse(QPointF(x + dx, cy + dy), r, r * 0.9);
    }
    if (pal.blossoms) {
        for (int i = 0; i < 10; ++i) {
            p.setBrush(i % 2 ? QColor(255, 214, 228) : QColor(255, 250, 250));
            p.drawEllipse(QPointF(x + (u(rng) - 0.5) * size * 0.7, cy + (u(rng) - 0.5) * size * 0.45), size * 0.035,
                          size * 0.035);
        }
    }
}

// A small house on the hills: walls, a gabled roof, a window or two.
void drawHouse(QPainter &p, const Palette &pal, std::mt19937 &rng, double x, double ground, double size) {
    std::uniform_real_distribution<double> u(0, 1);
    static const QColor walls[] = {QColor(236, 226, 206), QColor(214, 190, 160), QColor(226, 216, 200)};
    static const QColor roofs[] = {QColor(168, 64, 44), QColor(120, 64, 52), QColor(86, 86, 96)};
    // 2.99 rather than 3 keeps the index at 2 at most, even for a draw of exactly 1.
    const QColor wall = walls[int(u(rng) * 2.99)];
    // A snowy roof takes no random number; that disturbs nothing, as each season has its own
    // sequence anyway.
    const QColor roof = pal.snow ? QColor(244, 247, 251) : roofs[int(u(rng) * 2.99)];
    const double w = size * (1.0 + 0.6 * u(rng)), h = size * 0.62;
    p.setPen(Qt::NoPen);
    p.setBrush(wall);
    p.drawRect(QRectF(x, ground - h, w, h));
    p.setBrush(wall.darker(118));
    // The right 18 percent of the wall is darker, like a side turned from the light.
    p.drawRect(QRectF(x + w * 0.82, ground - h, w * 0.18, h));
    QPolygonF top;
    // The eaves stand out by 0.08 of the size on both sides, and the ridge is half the size above
    // the walls.
    top << QPointF(x - size * 0.08, ground - h) << QPointF(x + w * 0.5, ground - h - size * 0.5)
        << QPointF(x + w + size * 0.08, ground - h);
    p.setBrush(roof);
    p.drawPolygon(top);
    p.setBrush(QColor(70, 80, 96));
    // The narrowest house, as wide as its size, gets two windows; from about 1.15 times the size
    // there is room for a third.
    for (double wx = x + size * 0.18; wx < x + w * 0.78; wx += size * 0.36)
        p.drawRect(QRectF(wx, ground - h * 0.7, size * 0.16, size * 0.16));
    p.setBrush(roof.darker(140));
    p.drawRect(QRectF(x + w * 0.7, ground - h - size * 0.42, size * 0.1, size * 0.22)); // chimney
}

// Birds far away: small arcs in the sky.
void drawBirds(QPainter &p, std::mt19937 &rng, double W) {
    std::uniform_real_distribution<double> u(0, 1);
    p.setPen(QPen(QColor(60, 64, 76, 170), 1.3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    for (int flock = 0; flock < 2; ++flock) {
        const double cx = W * (0.15 + 0.5 * u(rng)), cy = 160 + 160 * u(rng);
        for (int i = 0; i < 5; ++i) {
            // The third bird of the five flies highest and the others step down by 9 units to
            // either side, with some scatter, which gives the flock its wedge.
            const double x = cx + i * 26 + 10 * u(rng), y = cy + std::abs(i - 2) * 9 + 6 * u(rng);
            const double s = 4 + 3 * u(rng);
            QPainterPath b;
            // Two arcs that meet at (x, y), the bird's body, one for each wing.
            b.moveTo(x - s, y - s * 0.4);
            b.quadTo(x - s * 0.5, y - s * 0.9, x, y);
            b.quadTo(x + s * 0.5, y - s * 0.9, x + s, y - s * 0.4);
            p.drawPath(b);
        }
    }
    p.setPen(Qt::NoPen);
}

// The bed of one track: ballast, sleepers, the far and the near rail.
void drawTrack(QPainter &p, const Palette &pal, Track t, double width) {
    // All measures of the bed are multiples of the track's scale, so a nearer track is larger. The
    // front bed reaches from about 1003 to 1035, around its rail line at 1012.
    const double s = kTrackScale[int(t)];
    const double rail = kRailY[int(t)];
    const double bedTop = rail - 3.5 * s, bedBottom = rail + 9.0 * s;
    // The embankment's slope, then its top.
    QLinearGradient g(0, bedTop, 0, bedBottom);
    g.setColorAt(0, pal.ballastTop);
    g.setColorAt(0.35, pal.ballast);
    g.setColorAt(1, pal.ballast.darker(135));
    p.fillRect(QRectF(0, bedTop, width, bedBottom - bedTop), g);
    // Gravel speckles.
    std::mt19937 rng(unsigned(1000 + int(t)));
    std::uniform_real_distribution<double> ux(0, width), uy(bedTop + 1.5 * s, bedBottom);
    // About 1150 specks on a scene 1920 wide, every third one light and the others dark.
    for (int i = 0; i < int(width * 0.6); ++i) {
        const QPointF at(ux(rng), uy(rng));
        p.fillRect(QRectF(at, QSizeF(0.9 * s, 0.7 * s)),
                   (i % 3 == 0) ? pal.ballast.lighter(130) : pal.ballast.darker(125));
    }
    // Sleepers, seen from the side a little from above.
    for (double x = 0; x < width + 12 * s; x += 11.0 * s)
        p.fillRect(QRectF(x, rail - 1.8 * s, 6.5 * s, 3.4 * s), pal.sleeper);
    // Uses the same start and step as the sleepers' loop, so that the snow lies on their upper
    // edges; change both together.
    if (pal.snow)
        for (double x = 0; x < width + 12 * s; x += 11.0 * s)
            p.fillRect(QRectF(x, rail - 1.8 * s, 6.5 * s, 0.9 * s), QColor(246, 248, 252));
    // The far rail (mostly hidden behind the wheels) and the near rail.
    p.fillRect(QRectF(0, rail - 2.6 * s, width, 1.0 * s), QColor(92, 88, 86));
    // The rail's upper edge is the rail line itself, where the wagons' pictures end, so the wheels
    // stand on it.
    QLinearGradient steel(0, rail, 0, rail + 2.6 * s);
    steel.setColorAt(0, QColor(218, 220, 224));
    steel.setColorAt(0.3, QColor(150, 146, 142));
    steel.setColorAt(1, QColor(86, 70, 60));
    p.fillRect(QRectF(0, rail, width, 2.6 * s), steel);
}

} // namespace

// Gives 60, 107 and 154 units for the three tracks, so that their first masts do not stand behind
// one another. drawMasts, drawWires and the renderer's mast columns all start from it; it has to
// be the same for each, or the wires would sag at the masts.
double mastOffset(Track t) { return 60.0 + 47.0 * int(t); }

// W is the width in scene units; the painter must already be scaled to them.
void drawScenery(QPainter &p, Season season, bool catenary, double W) {
    const Palette pal = paletteOf(season);
    p.setRenderHint(QPainter::Antialiasing, true);
    // A fixed seed: the landscape does not change from one start to the next, while each season
    // has its own.
    std::mt19937 rng(20240611u + unsigned(season));
    std::uniform_real_distribution<double> u(0, 1);

    // Sky and sun.
    QLinearGradient sky(0, 0, 0, 640);
    sky.setColorAt(0, pal.skyTop);
    sky.setColorAt(1, pal.skyBottom);
    p.fillRect(QRectF(0, 0, W, 700), sky);
    // The sun stands lower in autumn and lowest in winter.
    const QPointF sun(W * 0.78, season == Season::Winter ? 250 : season == Season::Autumn ? 210 : 150);
    QRadialGradient glow(sun, 190);
    QColor g0 = pal.sun, g1 = pal.sun;
    g0.setAlpha(150);
    // The glow fades to the same colour at zero alpha, so that its rim does not show.
    g1.setAlpha(0);
    glow.setColorAt(0, g0);
    glow.setColorAt(1, g1);
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(sun, 190, 190);
    p.setBrush(pal.sun);
    p.drawEllipse(sun, 38, 38);
    // Clouds.
    const int clouds = season == Season::Summer ? 5 : 8;
    // Each cloud gets its own strip of the sky and a random place in it: 8 clouds on 1920 units
    // have 240 each. This keeps them from gathering on one side.
    for (int i = 0; i < clouds; ++i)
        drawCloud(p, rng, W * (i + u(rng)) / clouds, 70 + 260 * u(rng), 50 + 60 * u(rng), pal.cloud);

    // Hills, far to near, in the haze of the distance.
    const HillLine far(rng, 500, 34, 900), mid(rng, 560, 22, 520), nearHill(rng, 612, 12, 300);
    // The three lines above run from long, high waves to short, low ones: the nearer the hills,
    // the flatter they are, and the lower on the screen.
    QColor farTop = pal.farHill.lighter(108);
    fillHill(p, far, W, 700, farTop, pal.farHill);
    if (pal.snow) {
        // Snow on the far hills is already their colour; the ridge lines
        // get a bluish shade to stand out against the pale sky.
        QPainterPath ridge;
        ridge.moveTo(0, far.at(0));
        // The same step of 8 as in fillHill, so that the stroke lies exactly on the hill's edge.
        for (double x = 0; x <= W + 8; x += 8)
            ridge.lineTo(x, far.at(x));
        p.strokePath(ridge, QPen(QColor(170, 186, 208), 2.0));
    }
    drawBirds(p, rng, W);
    // Covers the foot of the far hills. Trees and houses on these hills have to come after it, and
    // the near hills after them.
    fillHill(p, mid, W, 700, pal.midHill.lighter(104), pal.midHill.darker(106));
    // A row of trees on the middle hills, small with the distance.
    for (double x = -10; x < W + 20; x += 9 + 26 * u(rng)) {
        const bool conifer = pal.bare ? u(rng) < 0.7 : u(rng) < 0.25;
        // The foot is set 10 units below the ridge, so that the tree stands in the slope even
        // where the ground falls away.
        drawTree(p, pal, rng, x, mid.at(x) + 10, 20 + 16 * u(rng), conifer);
    }
    // Villages on the middle hills: a few houses close together.
    for (double vx = W * (0.08 + 0.2 * u(rng)); vx < W; vx += W * (0.3 + 0.25 * u(rng))) {
        // Two to four houses, some 30 units apart.
        const int houses = 2 + int(u(rng) * 3);
        for (int i = 0; i < houses; ++i) {
            const double x = vx + i * 30 + 8 * u(rng);
            // The ground is measured 10 units in from the left wall and lowered by 14, so that no
            // corner hangs in the air on a slope.
            drawHouse(p, pal, rng, x, mid.at(x + 10) + 14, 17 + 6 * u(rng));
        }
    }
    // Fades into the grass colour with which the ground begins, so that the hill runs into it
    // without a hard edge.
    fillHill(p, nearHill, W, 700, pal.nearHill, pal.grass);
    // Fields on the near hills, their rows following the slope.
    for (double x0 = 0; x0 < W; x0 += 240 + 200 * u(rng)) {
        // Fields are 150 to 330 units wide and start 240 to 440 apart, so some touch or overlap
        // and others leave grass between them.
        const double w = 150 + 180 * u(rng);
        QPainterPath field;
        field.moveTo(x0, nearHill.at(x0) + 8);
        for (double x = x0; x <= x0 + w; x += 8)
            field.lineTo(x, nearHill.at(x) + 8);
        field.lineTo(x0 + w, 672);
        field.lineTo(x0, 672);
        field.closeSubpath();
        p.fillPath(field, pal.field);
        p.save();
        // The rows are the hill's line moved down, and the lower ones would run out of the field
        // without the clip. The restore below removes clip and pen again.
        p.setClipPath(field);
        p.setPen(QPen(pal.fieldLine, 1.6));
        p.setBrush(Qt::NoBrush);
        // The gap between rows widens towards the viewer: they lie at 14, 21.8, 30.2 and so on.
        for (double dy = 14; dy < 90; dy += 7 + dy * 0.06) {
            QPainterPath row;
            row.moveTo(x0, nearHill.at(x0) + 8 + dy);
            for (double x = x0; x <= x0 + w; x += 8)
                row.lineTo(x, nearHill.at(x) + 8 + dy);
            p.drawPath(row);
        }
        p.restore();
    }
    p.setPen(Qt::NoPen);
    // Trees close behind the rear track.
    for (double x = 0; x < W + 40; x += 60 + 140 * u(rng)) {
        const bool conifer = pal.bare ? u(rng) < 0.5 : u(rng) < 0.3;
        // The foot at 676 lies just under the edge of the ground, which is painted next from 672
        // and hides the end of the trunk.
        drawTree(p, pal, rng, x, 676, 46 + 40 * u(rng), conifer);
    }

    // The ground between the tracks and in front.
    QLinearGradient ground(0, 672, 0, 1080);
    ground.setColorAt(0, pal.grass);
    ground.setColorAt(1, pal.grassDark);
    // Reaches from 672 down to the scene's lower edge at 1080 and covers the lower ends of the
    // hills and fields.
    p.fillRect(QRectF(0, 672, W, 408), ground);
    // Flowers, fallen leaves or snow drifts in the grass.
    for (int i = 0; i < int(W * 0.35); ++i) {
        const double x = W * u(rng), y = 700 + 380 * u(rng);
        // Specks grow towards the viewer, from about 0.9 at y = 700 to 2.6 at 1080. Those that
        // fall on a track's bed are painted over later.
        const double r = 0.8 + 1.8 * (y - 680) / 400;
        QColor c;
        if (pal.blossoms)
            c = i % 3 == 0 ? QColor(250, 220, 60) : i % 3 == 1 ? QColor(255, 255, 255) : QColor(220, 90, 120);
        else if (pal.leaves)
            c = pal.crowns[i % 3];
        else if (pal.snow)
            c = QColor(206, 218, 232);
        else
            c = i % 2 ? pal.grassDark.darker(110) : pal.grass.lighter(115);
        p.setBrush(c);
        p.drawEllipse(QPointF(x, y), r * (pal.snow ? 3 : 1), r);
    }
    // A hedge between the middle and the front track: bushes of different
    // heights on a darker foot, a tree here and there.
    for (double x = -20; x < W + 30; x += 18 + 26 * u(rng)) {
        // The bushes stand between the middle track's bed, which ends at about 858, and the front
        // one's, which begins at about 1003. The tallest reaches up to about 884.
        const double r = 14 + 14 * u(rng);
        QColor c = pal.bare ? QColor(122, 104, 92) : pal.crowns[int(u(rng) * 2.99)].darker(112);
        // Snow replaces whatever colour was chosen above.
        if (pal.snow)
            c = QColor(214, 222, 232);
        p.setBrush(c.darker(125));
        p.drawEllipse(QPointF(x, 922), r * 1.15, r * 0.5);
        p.setBrush(c);
        p.drawEllipse(QPointF(x, 918 - r * 0.45), r, r * 0.75);
        // A lighter patch at the upper left gives the bush its round look.
        p.setBrush(c.lighter(112));
        p.drawEllipse(QPointF(x - r * 0.3, 912 - r * 0.6), r * 0.45, r * 0.35);
        // About one bush in eight has a tree, drawn after it and so in front of it.
        if (u(rng) < 0.12)
            drawTree(p, pal, rng, x, 926, 44 + 18 * u(rng), pal.bare ? u(rng) < 0.6 : u(rng) < 0.3);
    }
    // Tufts of grass in the foreground.
    p.setPen(QPen(pal.grassDark.darker(115), 1.6));
    for (int i = 0; i < int(W / 6); ++i) {
        // The blades stand below the front track's bed; tips that reach into it are covered when
        // the tracks are drawn.
        const double x = W * u(rng), y = 1040 + 40 * u(rng);
        p.drawLine(QPointF(x, y), QPointF(x + 4 * (u(rng) - 0.5), y - 8 - 10 * u(rng)));
    }
    p.setPen(Qt::NoPen);

    // The tracks consist of upright rectangles, which get sharp edges on whole pixels this way.
    // Smoothing is needed again for the masts.
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int t = 0; t < kTrackCount; ++t)
        drawTrack(p, pal, Track(t), W);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The rear masts stand behind all the trains, so they can be part of the still background;
    // those of the other tracks have to come between the trains.
    if (catenary)
        drawMasts(p, season, Track::Rear, W);
}

void drawMasts(QPainter &p, Season season, Track t, double W) {
    const double s = kTrackScale[int(t)];
    // Goes on past the right edge, because the arms of a mast just outside still reach into view.
    // The renderer's columns use the same limits and step.
    for (double x = mastOffset(t); x < W + 20 * s; x += kMastSpacing * s)
        drawMast(p, season, t, x);
}

// x is the middle of the mast. The drawing keeps within 10 units (times the scale) to each side
// and 3 above the mast's top, the box the renderer cuts its mast picture from; anything larger
// needs a larger box there.
void drawMast(QPainter &p, Season season, Track t, double x) {
    const double s = kTrackScale[int(t)];
    const double rail = kRailY[int(t)];
    const QColor steel(92, 104, 100), light(150, 162, 158), dark(52, 60, 58);
    {
        // The foundation, the mast and its cantilever over the track.
        p.fillRect(QRectF(x - 3.2 * s, rail - 6.0 * s, 6.4 * s, 2.6 * s), QColor(150, 146, 140));
        // The mast ends 4.5 units above the rails, inside the foundation, so that no gap shows
        // between them.
        const QRectF mast(x - 1.7 * s, rail - kMastTop * s, 3.4 * s, (kMastTop - 4.5) * s);
        // Light on the left and dark on the right make the flat strip look solid.
        QLinearGradient g(mast.left(), 0, mast.right(), 0);
        g.setColorAt(0, light);
        g.setColorAt(0.5, steel);
        g.setColorAt(1, dark);
        p.fillRect(mast, g);
        // Lattice marks on the mast.
        for (double y = rail - (kMastTop - 8) * s; y < rail - 8 * s; y += 7 * s)
            p.fillRect(QRectF(x - 1.7 * s, y, 3.4 * s, 0.5 * s), dark);
        // The upper arm lies at the messenger wire's highest point, the lower one just above the
        // contact wire.
        p.fillRect(QRectF(x - 9 * s, rail - (kMessengerHigh + 1.2) * s, 18 * s, 1.3 * s), dark);
        p.fillRect(QRectF(x - 7 * s, rail - (kContactWire + 2.5) * s, 14 * s, 1.0 * s), dark);
        QPen strut(dark, std::max(0.8, 0.9 * s));
        p.setPen(strut);
        p.drawLine(QPointF(x, rail - (kMastTop - 16) * s), QPointF(x + 8 * s, rail - (kMessengerHigh + 0.5) * s));
        p.setPen(Qt::NoPen);
        // Insulators.
        p.setBrush(QColor(176, 96, 60));
        p.drawRect(QRectF(x + 7.5 * s, rail - (kMessengerHigh + 1.8) * s, 1.8 * s, 2.6 * s));
        p.setBrush(Qt::NoBrush);
        // The snow sits on top of the mast, 1.2 units higher than in the other seasons.
        if (season == Season::Winter)
            p.fillRect(QRectF(x - 1.7 * s, rail - kMastTop * s - 1.2 * s, 3.4 * s, 1.2 * s), QColor(248, 250, 252));
    }
}

// The painter has to be scaled before the call, as the pen's width is worked out from its
// transform.
void drawWires(QPainter &p, Track t, double W) {
    const double s = kTrackScale[int(t)];
    const double rail = kRailY[int(t)];
    const double span = kMastSpacing * s;
    const QColor wire(40, 42, 44);
    // At least one pixel wide, so that the wires stay visible in a preview.
    const double onePixel = 1.0 / std::max(1e-6, p.transform().m22());
    const double pen = std::max({0.9, 0.75 * s, onePixel});
    p.setPen(QPen(wire, pen));
    // Without this the messenger's path would be filled between its ends, not just stroked.
    p.setBrush(Qt::NoBrush);
    // The contact wire hangs straight; the messenger wire sags between the
    // masts, and droppers hold the contact wire from it.
    p.drawLine(QPointF(0, rail - kContactWire * s), QPointF(W, rail - kContactWire * s));
    // Goes back from the first mast to one at or left of the edge, so that the wire enters the
    // view in mid-span. An offset of 60 with a span of, say, 200 would start at -140.
    const double first = mastOffset(t) - span * std::ceil(mastOffset(t) / span);
    QPainterPath messenger;
    bool started = false;
    for (double x0 = first; x0 < W + span; x0 += span) {
        for (int i = 0; i <= 16; ++i) {
            const double f = i / 16.0;
            // 4 f (1 - f) is 0 at both masts and 1 halfway, so the wire hangs from kMessengerHigh
            // down to kMessengerLow; a quarter of the way along it has sunk by three quarters of
            // that.
            const double y = rail - (kMessengerHigh - (kMessengerHigh - kMessengerLow) * 4 * f * (1 - f)) * s;
            const QPointF at(x0 + f * span, y);
            // Only the very first point starts the path. The end of one span is the start of the
            // next, so the wire is a single unbroken line.
            if (!started) {
                messenger.moveTo(at);
                started = true;
            } else {
                messenger.lineTo(at);
            }
        }
        p.setPen(QPen(wire, std::max({0.6, 0.4 * s, onePixel * 0.8})));
        // Five droppers to a span, at its sixths, none at the masts. They use the same curve as
        // the messenger wire, so a change to one formula must be made in both.
        for (int d = 1; d < 6; ++d) {
            const double f = d / 6.0;
            const double y = rail - (kMessengerHigh - (kMessengerHigh - kMessengerLow) * 4 * f * (1 - f)) * s;
            p.drawLine(QPointF(x0 + f * span, y), QPointF(x0 + f * span, rail - kContactWire * s));
        }
    }
    // The droppers left their thinner pen set.
    p.setPen(QPen(wire, pen));
    p.drawPath(messenger);
}

} // namespace kivo::saver
