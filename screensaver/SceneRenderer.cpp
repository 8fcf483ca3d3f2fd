/*
 * Paints a frame of the train scene from still layers and scaled wagon pictures. paint has prepare
 * rebuild the background, mast and wire layers if size or look changed, then turns the runs into
 * pixel rectangles with places, trims the held pictures with keepOnly, exchanges work with the
 * maker through orderAhead, and only then draws. That order matters, since keepOnly sets the
 * height orderAhead checks pictures against. A track is drawn as masts, wagons, wires, going from
 * rear to front, so a nearer train covers what stands behind it. changes keeps its own memory of
 * where the trains were, apart from paint's.
 */
#include "screensaver/SceneRenderer.h"

#include "platform/Ansi.h"
#include "screensaver/Scenery.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kivo::saver {

SceneRenderer::SceneRenderer(const SaverInput &input) : input_(input), maker_(input.Pictures) {}

// Only notes the look; the layers follow at the next paint, when prepare finds that it differs
// from what they were drawn for.
void SceneRenderer::setLook(Season season, bool catenary) {
    season_ = season;
    catenary_ = catenary;
}

// On an image 540 pixels high the front track's rails at 1012 units come to row 506.
int SceneRenderer::railRow(Track t, int height) { return int(std::lround(kRailY[int(t)] * height / kSceneHeight)); }

int SceneRenderer::wireRow(Track t, int height) {
    return int(std::lround((kRailY[int(t)] - kContactWire * kTrackScale[int(t)]) * height / kSceneHeight));
}

// A 100 x 40 picture on the rear track of a 540 pixel image has f = 0.625 and becomes 63 x 25. The
// lower bound of 1 keeps a tiny preview from asking for an empty picture.
QSize SceneRenderer::wagonPixels(const QSize &picture, Track t, int height) {
    const QSizeF units = wagonUnits(picture);
    const double f = kTrackScale[int(t)] * height / kSceneHeight;
    return QSize(std::max(1, int(std::lround(units.width() * f))), std::max(1, int(std::lround(units.height() * f))));
}

namespace {
// Packs what tells one scaled picture from another: bit 0 is the mirroring, bits 1 and 2 the
// track, the rest the picture's index. Picture 5 on track number 2, mirrored, gives 40 + 4 + 1 =
// 45. The height is not in it, so pictures of two heights must not be held together.
quint64 spriteKey(int picture, Track t, bool mirrored) {
    return (quint64(quint32(picture)) << 3) | (quint64(int(t)) << 1) | (mirrored ? 1u : 0u);
}
} // namespace

namespace {
// These two undo spriteKey and must change with it: 45 gives back picture 5 and track 2.
int keyPicture(quint64 key) { return int(quint32(key >> 3)); }
Track keyTrack(quint64 key) { return Track(int((key >> 1) & 3u)); }
} // namespace

// The reference points into sprites_ and stays good while other pictures are added, but not once
// keepOnly drops this one or a call with another height clears them all.
const QImage &SceneRenderer::sprite(int picture, Track t, int height, bool mirrored) {
    if (height != spriteHeight_) {
        sprites_.clear();
        spriteHeight_ = height;
    }
    QImage &s = sprites_[spriteKey(picture, t, mirrored)];
    if (s.isNull()) {
        // A file that went away since the start gives a gap of the wagon's
        // size.
        s = makeSprite(input_.Pictures.image(picture), wagonPixels(input_.Pictures.sizeOf(picture), t, height),
                       mirrored);
        ++madeInFrames_;
    }
    return s;
}

// Works only after keepOnly has run for the same height; with spriteHeight_ still at the old one,
// every picture taken from the maker would be thrown away.
void SceneRenderer::orderAhead(const std::vector<WagonPlace> &coming, const std::vector<WagonPlace> &near,
                               const QSize &size) {
    const int height = size.height();
    const auto wanted = [&](quint64 key) {
        const auto is = [&](const WagonPlace &w) { return spriteKey(w.picture, w.track, w.mirrored) == key; };
        return std::any_of(coming.begin(), coming.end(), is) || std::any_of(near.begin(), near.end(), is);
    };
    for (SpriteMaker::Made &m : maker_.take()) {
        // Made for this height (the screen may have changed meanwhile), and
        // still wanted.
        if (height != spriteHeight_ ||
            m.size != wagonPixels(input_.Pictures.sizeOf(keyPicture(m.key)), keyTrack(m.key), height) || !wanted(m.key))
            continue;
        // A frame may have made the same picture itself while the maker was at it; the one already
        // held then stays.
        QImage &s = sprites_[m.key];
        if (s.isNull())
            s = std::move(m.image);
    }
    // The first wagon of a coming train first, then the wagons near the
    // screen that have not entered it; those on screen without a picture
    // are made when drawn.
    const QRect screen(QPoint(0, 0), size);
    std::vector<SpriteMaker::Order> orders;
    auto add = [&](const WagonPlace &w) {
        const quint64 key = spriteKey(w.picture, w.track, w.mirrored);
        // A train often has many wagons of one picture, so a key that is held or already on the
        // list is not ordered again.
        if (sprites_.find(key) != sprites_.end())
            return;
        for (const SpriteMaker::Order &o : orders)
            if (o.key == key)
                return;
        orders.push_back({key, w.picture, wagonPixels(input_.Pictures.sizeOf(w.picture), w.track, height), w.mirrored});
    };
    for (const WagonPlace &w : coming)
        add(w);
    for (const WagonPlace &w : near)
        if (!w.rect.intersects(screen))
            add(w);
    maker_.order(std::move(orders));
}

// A new height makes all held pictures useless at once; otherwise the wanted keys are sorted, so
// that each held picture costs one binary search.
void SceneRenderer::keepOnly(const std::vector<WagonPlace> &near, int height) {
    if (height != spriteHeight_) {
        sprites_.clear();
        spriteHeight_ = height;
        return;
    }
    std::vector<quint64> wanted;
    wanted.reserve(near.size());
    for (const WagonPlace &w : near)
        wanted.push_back(spriteKey(w.picture, w.track, w.mirrored));
    std::sort(wanted.begin(), wanted.end());
    for (auto it = sprites_.begin(); it != sprites_.end();) {
        if (std::binary_search(wanted.begin(), wanted.end(), it->first))
            ++it;
        else
            it = sprites_.erase(it);
    }
}

// Leaves at once when size, season and catenary are those of the last build. Otherwise k is pixels
// per scene unit and W the width in units: 960 x 540 gives k = 0.5 and W = 1920.
void SceneRenderer::prepare(const QSize &size) {
    if (size == preparedSize_ && season_ == preparedSeason_ && catenary_ == preparedCatenary_ && !background_.isNull())
        return;
    const double k = size.height() / kSceneHeight;
    const double W = size.width() / k;
    background_ = QImage(size, QImage::Format_RGB32);
    {
        QPainter p(&background_);
        p.scale(k, k);
        drawScenery(p, season_, catenary_, W);
    }
    // Old layers are emptied first, so that with the catenary off paint finds null images and
    // skips them. Track 0 gets no mast picture, as its masts are part of the background.
    for (int t = 0; t < kTrackCount; ++t) {
        masts_[t] = {};
        wires_[t] = {};
        if (!catenary_)
            continue;
        const double s = kTrackScale[t];
        const double rail = kRailY[t];
        if (t > 0) {
            // One mast with its cantilever, drawn at each mast's place: the
            // masts of one track are alike, and a small picture is cheaper to
            // put on the frame than a band as wide as the screen.
            const QRectF unit(-10 * s, rail - (kMastTop + 3) * s, 20 * s, (kMastTop + 3) * s);
            // The box is rounded outwards and widened by a pixel on each side, so that softened
            // edges are not cut off.
            const QRect px = QRectF(unit.left() * k, unit.top() * k, unit.width() * k, unit.height() * k)
                                 .toAlignedRect()
                                 .adjusted(-1, -1, 1, 1);
            QImage img(px.size(), QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::transparent);
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing, true);
            // The shift comes before the scaling because it is in pixels; it brings the box's
            // corner to the image's own corner.
            p.translate(-px.left(), -px.top());
            p.scale(k, k);
            drawMast(p, season_, Track(t), 0);
            p.end();
            masts_[t].image = img;
            masts_[t].at = px.topLeft();
            masts_[t].columns.clear();
            // The same places as in drawMasts, as pixel columns. The picture was drawn for a mast
            // at x = 0, so adding a column to its corner gives its place on the frame.
            for (double x = mastOffset(Track(t)); x < W + 20 * s; x += kMastSpacing * s)
                masts_[t].columns.push_back(int(std::lround(x * k)));
        }
        // The band runs from 3 units (times the scale) above the messenger wire's highest point to
        // 2 below the contact wire, which leaves room for the pens' width.
        const QRectF band(0, rail - (kMessengerHigh + 3) * s, W, (kMessengerHigh - kContactWire + 5) * s);
        const int top = int(std::floor(band.top() * k)) - 1;
        const int bottom = int(std::ceil(band.bottom() * k)) + 1;
        QImage img(QSize(size.width(), bottom - top), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.translate(0, -top);
        // The scale must be set before drawWires, which reads it to keep the wires at least a
        // pixel wide.
        p.scale(k, k);
        drawWires(p, Track(t), W);
        p.end();
        wires_[t] = {img, QPoint(0, top), {}};
    }
    // The thread that makes the pictures ahead starts with the layers, in a
    // frame that costs much anyway, not in the first that orders one.
    maker_.start();
    preparedSize_ = size;
    preparedSeason_ = season_;
    preparedCatenary_ = catenary_;
}

// Walks each train from its head backwards. The result is ordered by track, rear first, and paint
// relies on that.
std::vector<SceneRenderer::WagonPlace> SceneRenderer::places(const Scene &scene, const QSize &size, int margin) const {
    std::vector<WagonPlace> out;
    const int h = size.height();
    const double k = h / kSceneHeight;
    for (int t = 0; t < kTrackCount; ++t) {
        const TrainRun *r = scene.runOn(Track(t));
        if (!r)
            continue;
        const SaverTrain &train = scene.input().Trains[std::size_t(r->train)];
        // Only the head is rounded; the wagons follow by whole pixel widths. With the head at 500
        // and widths of 100 and 80, a train running right covers 400 to 499 and 320 to 399.
        int edge = int(std::lround(r->headAt(scene.now(), scene.viewWidth()) * k));
        const int rail = railRow(Track(t), h);
        for (int w : train.Wagons) {
            const QSize px = wagonPixels(scene.input().Pictures.sizeOf(w), Track(t), h);
            QRect rect;
            if (r->direction > 0) {
                rect = QRect(edge - px.width(), rail - px.height(), px.width(), px.height());
                edge -= px.width();
                if (rect.right() < -margin)
                    break; // the rest of the train has not come yet
            } else {
                rect = QRect(edge, rail - px.height(), px.width(), px.height());
                edge += px.width();
                if (rect.left() >= size.width() + margin)
                    break;
            }
            // Wagons that have already left on the far side are passed over without ending the
            // loop, since those behind them may still be in view.
            if (rect.right() >= -margin && rect.left() < size.width() + margin)
                out.push_back({w, Track(t), rect, r->direction > 0});
        }
    }
    return out;
}

std::vector<SceneRenderer::WagonPlace> SceneRenderer::wagonPlaces(const Scene &scene, const QSize &size) const {
    return places(scene, size, 0);
}

// Every call replaces the remembered places, so it belongs to one screen and is called once for
// each frame shown there.
QRegion SceneRenderer::changes(const Scene &scene, const QSize &size) {
    QRect now[kTrackCount];
    for (const WagonPlace &w : wagonPlaces(scene, size))
        now[int(w.track)] |= w.rect;
    const QRect screen(QPoint(0, 0), size);
    QRegion out;
    if (size != changesSize_) {
        out = screen;
    } else {
        for (int t = 0; t < kTrackCount; ++t) {
            const QRect both = (now[t] | moving_[t]) & screen;
            // Old and new place are joined in one rectangle per track, which also clears the strip
            // a train has just left. It is empty if the track had no visible wagon either time.
            if (!both.isEmpty())
                out += both;
        }
    }
    for (int t = 0; t < kTrackCount; ++t)
        moving_[t] = now[t];
    changesSize_ = size;
    return out;
}

void SceneRenderer::drawNoTrainText(QPainter &p, const QSize &size) {
    const QString text = fromAnsi(input_.NoTrainText);
    QFont f = p.font();
    // At 1080 rows the letters are 38 pixels high in a box from row 324 to 431, and the shadow,
    // drawn first, is set off by 2 pixels.
    f.setPixelSize(std::max(8, size.height() / 28));
    p.setFont(f);
    const QRect box(0, size.height() * 30 / 100, size.width(), size.height() / 10);
    p.setPen(QColor(0, 0, 0, 110));
    p.drawText(box.translated(std::max(1, size.height() / 540), std::max(1, size.height() / 540)), Qt::AlignCenter,
               text);
    p.setPen(QColor(255, 255, 255));
    p.drawText(box, Qt::AlignCenter, text);
}

void SceneRenderer::paint(QPainter &p, const QSize &size, const QRegion &region, const Scene &scene) {
    prepare(size);
    // The pictures of wagons a quarter of the screen away are made before
    // they enter; those further off, or gone, are let go.
    const int margin = size.width() / 4;
    const std::vector<WagonPlace> near = places(scene, size, margin);
    // The first wagon of a train that comes within the second, off screen.
    std::vector<WagonPlace> coming;
    for (int t = 0; t < kTrackCount; ++t)
        if (const auto next = scene.upcoming(Track(t)); next && next->at - scene.now() < 1.0) {
            const SaverTrain &train = scene.input().Trains[std::size_t(next->train)];
            // The empty rectangle is a mere filler: these entries serve for their keys and are
            // never drawn.
            if (!train.Wagons.empty())
                coming.push_back({train.Wagons.front(), Track(t), QRect(-1, -1, 0, 0), next->direction > 0});
        }
    {
        // The coming wagons have no place near the screen yet, so without them in the list
        // keepOnly would drop their pictures again in each frame.
        std::vector<WagonPlace> kept = near;
        kept.insert(kept.end(), coming.begin(), coming.end());
        keepOnly(kept, size.height());
    }
    // The pictures of the wagons about to enter are made ahead on the
    // maker's thread, so that a train's start or a row of new wagons costs
    // the frame nothing.
    orderAhead(coming, near, size);

    p.save();
    // Rect by rect: the painter's fast paths take a rectangle as the clip,
    // not a region of several.
    for (const QRect &r : region) {
        p.setClipRect(r);
        // The background is copied over what was there without blending; everything after it is
        // laid on top by its transparency.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(r.topLeft(), background_, r);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        // Runs through near once for each rectangle, alongside the track loop, which works because
        // near is sorted by track.
        std::size_t next = 0;
        for (int t = 0; t < kTrackCount; ++t) {
            if (catenary_ && !masts_[t].image.isNull())
                for (int x : masts_[t].columns) {
                    const QRect at(masts_[t].at + QPoint(x, 0), masts_[t].image.size());
                    if (at.intersects(r))
                        p.drawImage(at.topLeft(), masts_[t].image);
                }
            for (; next < near.size() && int(near[next].track) == t; ++next) {
                const WagonPlace &w = near[next];
                // Also passes over the wagons in the margin, so sprite makes no picture here for
                // one that is still off screen.
                if (w.rect.intersects(r))
                    p.drawImage(w.rect.topLeft(), sprite(w.picture, Track(t), size.height(), w.mirrored));
            }
            if (catenary_ && !wires_[t].image.isNull()) {
                const QRect at(wires_[t].at, wires_[t].image.size());
                // Only the piece of the band within r is put on, its source counted from the
                // band's own corner.
                const QRect part = r & at;
                if (!part.isEmpty())
                    p.drawImage(part.topLeft(), wires_[t].image, part.translated(-at.topLeft()));
            }
        }
    }
    // The loop left its last rectangle as the clip; the text may fall across several.
    p.setClipRegion(region);
    if (!scene.hasTrains())
        drawNoTrainText(p, size);
    p.restore();
}

void SceneRenderer::render(QImage &target, const Scene &scene) {
    QPainter p(&target);
    paint(p, target.size(), QRegion(target.rect()), scene);
}

QImage SceneRenderer::renderFrame(const QSize &size, const Scene &scene) {
    // The new image's pixels are undefined until paint copies the background over the whole of it.
    QImage out(size, QImage::Format_RGB32);
    render(out, scene);
    return out;
}

} // namespace kivo::saver
