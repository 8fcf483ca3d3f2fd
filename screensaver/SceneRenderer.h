#pragma once
// Draws the scene into an image with QPainter: the scenery of the season
// (sky, hills, trees, fields, the three tracks), the masts and wires of the
// catenary, and the trains at their places. Everything that does not move is
// drawn once per size, season and catenary into layers; a frame copies the
// background and puts the wagon pictures (scaled once per size) on it.
#include "screensaver/Scene.h"
#include "screensaver/Season.h"

#include <QImage>
#include <QRect>
#include <QSize>

#include <vector>

namespace kivo::saver {

class SceneRenderer {
  public:
    explicit SceneRenderer(const SaverInput &input);

    void setLook(Season season, bool catenary);
    Season season() const { return season_; }
    bool catenary() const { return catenary_; }

    // Draws the scene at its current time over the whole of target (an
    // RGB32 or premultiplied ARGB image), scaled so that the scene's 1080
    // units fill the image's height.
    void render(QImage &target, const Scene &scene);
    // The same into a new RGB32 image of the given size.
    QImage renderFrame(const QSize &size, const Scene &scene);

    // Where render puts each visible wagon, in pixels of an image of the
    // given size, in the order placedWagons gives. The wagons of one train
    // stand end to end without gaps: their places are counted from the head
    // in whole pixels.
    struct WagonPlace {
        int picture;
        Track track;
        QRect rect;
    };
    std::vector<WagonPlace> wagonPlaces(const Scene &scene, const QSize &size);

    // The picture as render draws it on track t for an image of height h.
    const QImage &sprite(int picture, Track t, int height);

    // The pixel row of a track's rails (the wheels' bottom line) for an image
    // of height h, and the contact wire's row above it.
    static int railRow(Track t, int height);
    static int wireRow(Track t, int height);

  private:
    void prepare(const QSize &size);
    void drawNoTrainText(QPainter &p, const QSize &size);

    const SaverInput &input_;
    Season season_ = Season::Summer;
    bool catenary_ = true;

    QSize preparedSize_;
    Season preparedSeason_ = Season::Summer;
    bool preparedCatenary_ = true;
    QImage background_; // scenery, tracks and the rear track's masts
    struct Layer {
        QImage image;
        QPoint at;
        std::vector<int> columns; // masts: where each one stands
    };
    Layer masts_[kTrackCount]; // one mast of the middle and front tracks
    Layer wires_[kTrackCount]; // the wires of every track

    int spriteHeight_ = -1;
    std::vector<QImage> sprites_[kTrackCount];
};

} // namespace kivo::saver
