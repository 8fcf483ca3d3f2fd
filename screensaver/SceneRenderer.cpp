#include "screensaver/SceneRenderer.h"

#include "platform/Ansi.h"
#include "screensaver/Scenery.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kivo::saver {

SceneRenderer::SceneRenderer(const SaverInput &input) : input_(input) {}

void SceneRenderer::setLook(Season season, bool catenary) {
    season_ = season;
    catenary_ = catenary;
}

int SceneRenderer::railRow(Track t, int height) { return int(std::lround(kRailY[int(t)] * height / kSceneHeight)); }

int SceneRenderer::wireRow(Track t, int height) {
    return int(std::lround((kRailY[int(t)] - kContactWire * kTrackScale[int(t)]) * height / kSceneHeight));
}

QSize SceneRenderer::wagonPixels(const QSize &picture, Track t, int height) {
    const QSizeF units = wagonUnits(picture);
    const double f = kTrackScale[int(t)] * height / kSceneHeight;
    return QSize(std::max(1, int(std::lround(units.width() * f))), std::max(1, int(std::lround(units.height() * f))));
}

namespace {
quint64 spriteKey(int picture, Track t, bool mirrored) {
    return (quint64(quint32(picture)) << 3) | (quint64(int(t)) << 1) | (mirrored ? 1u : 0u);
}
} // namespace

namespace {
// Draws rows [from, to) of a wagon's scaled picture into s. The painter's
// bilinear filter scales and, for a train running right, mirrors in one pass,
// several times cheaper than a smooth scale and a mirrored copy. Each pixel
// depends only on the source and the transform, so a picture drawn in bands
// is the picture drawn whole.
void drawScaled(QImage &s, const QImage &src, bool mirrored, int from, int to) {
    QPainter p(&s);
    p.setClipRect(0, from, s.width(), to - from);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (mirrored)
        p.setTransform(QTransform(-1, 0, 0, 1, s.width(), 0));
    p.drawImage(QRect(QPoint(0, 0), s.size()), src);
}

QImage clearSprite(const QSize &px) {
    QImage s(px, QImage::Format_ARGB32_Premultiplied);
    s.fill(Qt::transparent);
    return s;
}
} // namespace

const QImage &SceneRenderer::sprite(int picture, Track t, int height, bool mirrored) {
    if (height != spriteHeight_) {
        sprites_.clear();
        spriteHeight_ = height;
    }
    const quint64 key = spriteKey(picture, t, mirrored);
    QImage &s = sprites_[key];
    if (s.isNull()) {
        const QSize px = wagonPixels(input_.Pictures.sizeOf(picture), t, height);
        const bool pending = picture == pending_.picture;
        const QImage src = pending ? pending_.source : input_.Pictures.image(picture);
        if (src.isNull()) {
            // The file went away since the start: a gap of the wagon's size.
            s = clearSprite(px);
        } else if (pending && pending_.key == key && pending_.height == height && !pending_.sprite.isNull()) {
            s = std::move(pending_.sprite);
            drawScaled(s, src, mirrored, pending_.rows, px.height());
        } else {
            s = clearSprite(px);
            drawScaled(s, src, mirrored, 0, px.height());
        }
        if (pending)
            pending_ = Pending{};
    }
    return s;
}

void SceneRenderer::makeAhead(const WagonPlace &w, int height) {
    const quint64 key = spriteKey(w.picture, w.track, w.mirrored);
    if (w.picture != pending_.picture) {
        pending_ = Pending{};
        pending_.picture = w.picture;
        pending_.source = input_.Pictures.image(w.picture);
    } else if (!pending_.source.isNull() && (pending_.key != key || pending_.height != height)) {
        const QSize px = wagonPixels(input_.Pictures.sizeOf(w.picture), w.track, height);
        pending_.key = key;
        pending_.height = height;
        pending_.sprite = clearSprite(px);
        pending_.rows = px.height() / 2;
        drawScaled(pending_.sprite, pending_.source, w.mirrored, 0, pending_.rows);
    } else {
        sprite(w.picture, w.track, height, w.mirrored);
    }
}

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
            const QRect px = QRectF(unit.left() * k, unit.top() * k, unit.width() * k, unit.height() * k)
                                 .toAlignedRect()
                                 .adjusted(-1, -1, 1, 1);
            QImage img(px.size(), QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::transparent);
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing, true);
            p.translate(-px.left(), -px.top());
            p.scale(k, k);
            drawMast(p, season_, Track(t), 0);
            p.end();
            masts_[t].image = img;
            masts_[t].at = px.topLeft();
            masts_[t].columns.clear();
            for (double x = mastOffset(Track(t)); x < W + 20 * s; x += kMastSpacing * s)
                masts_[t].columns.push_back(int(std::lround(x * k)));
        }
        const QRectF band(0, rail - (kMessengerHigh + 3) * s, W, (kMessengerHigh - kContactWire + 5) * s);
        const int top = int(std::floor(band.top() * k)) - 1;
        const int bottom = int(std::ceil(band.bottom() * k)) + 1;
        QImage img(QSize(size.width(), bottom - top), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.translate(0, -top);
        p.scale(k, k);
        drawWires(p, Track(t), W);
        p.end();
        wires_[t] = {img, QPoint(0, top), {}};
    }
    preparedSize_ = size;
    preparedSeason_ = season_;
    preparedCatenary_ = catenary_;
}

std::vector<SceneRenderer::WagonPlace> SceneRenderer::places(const Scene &scene, const QSize &size, int margin) const {
    std::vector<WagonPlace> out;
    const int h = size.height();
    const double k = h / kSceneHeight;
    for (int t = 0; t < kTrackCount; ++t) {
        const TrainRun *r = scene.runOn(Track(t));
        if (!r)
            continue;
        const SaverTrain &train = scene.input().Trains[std::size_t(r->train)];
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
            if (rect.right() >= -margin && rect.left() < size.width() + margin)
                out.push_back({w, Track(t), rect, r->direction > 0});
        }
    }
    return out;
}

std::vector<SceneRenderer::WagonPlace> SceneRenderer::wagonPlaces(const Scene &scene, const QSize &size) const {
    return places(scene, size, 0);
}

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
            if (!train.Wagons.empty())
                coming.push_back({train.Wagons.front(), Track(t), QRect(-1, -1, 0, 0), next->direction > 0});
        }
    {
        std::vector<WagonPlace> kept = near;
        kept.insert(kept.end(), coming.begin(), coming.end());
        keepOnly(kept, size.height());
    }
    // Of the wagons about to enter, one picture at a time is made ahead (the
    // first wagon of a coming train first), a step a frame, so that a train's
    // start or a row of new wagons costs no frame more than one step; those
    // on screen are made when drawn.
    const QRect screen(QPoint(0, 0), size);
    const auto missing = [&](const WagonPlace &w) {
        return sprites_.find(spriteKey(w.picture, w.track, w.mirrored)) == sprites_.end();
    };
    const WagonPlace *ahead = nullptr;
    for (const WagonPlace &w : coming)
        if (!ahead && missing(w))
            ahead = &w;
    for (const WagonPlace &w : near)
        if (!ahead && !w.rect.intersects(screen) && missing(w))
            ahead = &w;
    if (ahead)
        makeAhead(*ahead, size.height());

    p.save();
    // Rect by rect: the painter's fast paths take a rectangle as the clip,
    // not a region of several.
    for (const QRect &r : region) {
        p.setClipRect(r);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(r.topLeft(), background_, r);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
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
                if (w.rect.intersects(r))
                    p.drawImage(w.rect.topLeft(), sprite(w.picture, Track(t), size.height(), w.mirrored));
            }
            if (catenary_ && !wires_[t].image.isNull()) {
                const QRect at(wires_[t].at, wires_[t].image.size());
                const QRect part = r & at;
                if (!part.isEmpty())
                    p.drawImage(part.topLeft(), wires_[t].image, part.translated(-at.topLeft()));
            }
        }
    }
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
    QImage out(size, QImage::Format_RGB32);
    render(out, scene);
    return out;
}

} // namespace kivo::saver
