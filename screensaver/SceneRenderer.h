#pragma once
// Draws the scene with QPainter: the scenery of the season (sky, hills,
// trees, fields, the three tracks), the masts and wires of the catenary, and
// the trains at their places. Everything that does not move is drawn once
// per size, season and catenary into layers; a frame puts the background of
// the parts that changed and the wagon pictures on them, straight into what
// goes on screen. The scaled pictures of the wagons about to enter are made
// ahead on a thread of their own (SpriteMaker), so that a train's start or a
// row of new wagons costs the frame nothing.
//
// Facing: a wagon picture shows its wagon facing left, as the pictures of an
// installation do (a locomotive's front, a steam locomotive's chimney, at the
// picture's left edge; the wagon file does not say, and its format stays as
// it is). A train shows its wagons in file order from its leading end; going
// left its pictures stand as drawn, going right they are mirrored, so that
// every wagon faces the direction of travel.
#include "screensaver/Scene.h"
#include "screensaver/Season.h"
#include "screensaver/SpriteMaker.h"

#include <QImage>
#include <QRect>
#include <QRegion>
#include <QSize>

#include <unordered_map>
#include <vector>

class QPainter;

namespace kivo::saver {

class SceneRenderer {
  public:
    explicit SceneRenderer(const SaverInput &input);
    SceneRenderer(const SceneRenderer &) = delete;
    SceneRenderer &operator=(const SceneRenderer &) = delete;

    void setLook(Season season, bool catenary);
    Season season() const { return season_; }
    bool catenary() const { return catenary_; }

    // Draws region of the scene at its current time with p, whose device
    // is size pixels large, scaled so that the scene's 1080 units fill the
    // height. Only region is touched.
    void paint(QPainter &p, const QSize &size, const QRegion &region, const Scene &scene);
    // Draws the whole scene over target (an RGB32 or premultiplied ARGB
    // image).
    void render(QImage &target, const Scene &scene);
    // The same into a new RGB32 image of the given size.
    QImage renderFrame(const QSize &size, const Scene &scene);

    // The part of a screen of the given size that differs between the scene
    // as it is now and as it was at the last call: where the trains were and
    // where they are, track by track (the sky and the still scenery never
    // change). The first call, or one for another size, gives everything.
    QRegion changes(const Scene &scene, const QSize &size);

    // Where paint puts each visible wagon, in pixels of an image of the
    // given size, in the order placedWagons gives. The wagons of one train
    // stand end to end without gaps: their places are counted from the head
    // in whole pixels, their widths from the pictures' sizes.
    struct WagonPlace {
        int picture;
        Track track;
        QRect rect;
        bool mirrored; // the train runs to the right
    };
    std::vector<WagonPlace> wagonPlaces(const Scene &scene, const QSize &size) const;

    // The picture as paint draws it on track t for an image of height h;
    // made here and now when it is not held.
    const QImage &sprite(int picture, Track t, int height, bool mirrored = false);
    // How many scaled pictures are held now: those of the wagons on screen
    // or about to enter it at the last paint, with those made ahead and not
    // yet taken by a frame.
    int spritesHeld() const { return int(sprites_.size()) + maker_.waiting(); }
    // How many pictures were made in the frames themselves (by sprite)
    // rather than ahead on the maker's thread, since the renderer was made.
    int picturesMadeInFrames() const { return madeInFrames_; }
    // Blocks until the pictures ordered ahead at the last paint are made, so
    // that the next paint has them (for tests and benchmarks).
    void finishAhead() { maker_.waitUntilDone(); }

    // The pixel row of a track's rails (the wheels' bottom line) for an image
    // of height h, and the contact wire's row above it.
    static int railRow(Track t, int height);
    static int wireRow(Track t, int height);
    // A wagon's size in pixels on track t for an image of height h.
    static QSize wagonPixels(const QSize &picture, Track t, int height);

  private:
    void prepare(const QSize &size);
    void drawNoTrainText(QPainter &p, const QSize &size);
    // Places of the wagons within margin pixels of the screen's sides.
    std::vector<WagonPlace> places(const Scene &scene, const QSize &size, int margin) const;
    // Takes the pictures made ahead that are still wanted, and orders
    // those of the wagons about to enter that are not held.
    void orderAhead(const std::vector<WagonPlace> &coming, const std::vector<WagonPlace> &near, const QSize &size);
    // Lets go of the scaled pictures that no wagon near the screen uses.
    void keepOnly(const std::vector<WagonPlace> &near, int height);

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
    std::unordered_map<quint64, QImage> sprites_;
    int madeInFrames_ = 0;

    QSize changesSize_;
    QRect moving_[kTrackCount]; // where each track's train was at the last changes

    // Last, so that its thread is stopped and joined first.
    SpriteMaker maker_;
};

} // namespace kivo::saver
