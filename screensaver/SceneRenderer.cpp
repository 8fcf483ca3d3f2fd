#include "screensaver/SceneRenderer.h"

#include "platform/Ansi.h"
#include "screensaver/Scenery.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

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

const QImage &SceneRenderer::sprite(int picture, Track t, int height) {
    if (height != spriteHeight_) {
        for (auto &list : sprites_)
            list.assign(input_.Pictures.size(), QImage());
        spriteHeight_ = height;
    }
    QImage &s = sprites_[int(t)][std::size_t(picture)];
    if (s.isNull()) {
        const QImage &src = input_.Pictures[std::size_t(picture)];
        const double f = kTrackScale[int(t)] * height / kSceneHeight;
        const int w = std::max(1, int(std::lround(src.width() * f)));
        const int h = std::max(1, int(std::lround(src.height() * f)));
        s = src.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    return s;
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

std::vector<SceneRenderer::WagonPlace> SceneRenderer::wagonPlaces(const Scene &scene, const QSize &size) {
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
            const QImage &img = sprite(w, Track(t), h);
            QRect rect;
            if (r->direction > 0) {
                rect = QRect(edge - img.width(), rail - img.height(), img.width(), img.height());
                edge -= img.width();
            } else {
                rect = QRect(edge, rail - img.height(), img.width(), img.height());
                edge += img.width();
            }
            if (rect.right() >= 0 && rect.left() < size.width())
                out.push_back({w, Track(t), rect});
        }
    }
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

void SceneRenderer::render(QImage &target, const Scene &scene) {
    const QSize size = target.size();
    prepare(size);
    if (target.format() == background_.format() && target.bytesPerLine() == background_.bytesPerLine()) {
        std::memcpy(target.bits(), background_.constBits(), std::size_t(background_.sizeInBytes()));
    } else {
        QPainter copy(&target);
        copy.setCompositionMode(QPainter::CompositionMode_Source);
        copy.drawImage(0, 0, background_);
    }
    QPainter p(&target);
    const std::vector<WagonPlace> places = wagonPlaces(scene, size);
    const double k = size.height() / kSceneHeight;
    std::size_t next = 0;
    for (int t = 0; t < kTrackCount; ++t) {
        if (catenary_ && !masts_[t].image.isNull())
            for (int x : masts_[t].columns)
                p.drawImage(masts_[t].at + QPoint(x, 0), masts_[t].image);
        for (; next < places.size() && int(places[next].track) == t; ++next)
            p.drawImage(places[next].rect.topLeft(), sprite(places[next].picture, Track(t), size.height()));
        if (catenary_ && !wires_[t].image.isNull())
            p.drawImage(wires_[t].at, wires_[t].image);
    }
    (void)k;
    if (!scene.hasTrains())
        drawNoTrainText(p, size);
}

QImage SceneRenderer::renderFrame(const QSize &size, const Scene &scene) {
    QImage out(size, QImage::Format_RGB32);
    render(out, scene);
    return out;
}

} // namespace kivo::saver
