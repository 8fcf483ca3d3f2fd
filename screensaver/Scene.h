#pragma once
// The moving part of the screensaver: which train runs on which track, in
// which direction, from when and how fast. Positions are in scene units: the
// scene is 1080 units high whatever the size of the screen, and as wide as
// the screen's aspect gives (1920 on a 16:9 screen). A wagon picture on a
// track is its pixel size times the track's scale. Time is in seconds on the
// caller's clock, so a test drives the scene with a fixed one.
#include "screensaver/SaverInput.h"

#include <QRectF>

#include <optional>
#include <random>
#include <vector>

namespace kivo::saver {

inline constexpr double kSceneHeight = 1080.0;

// Scale of the wagon pictures on each track, rear to front.
inline constexpr double kTrackScale[kTrackCount] = {1.25, 1.8, 2.6};
// The top of each track's rails (where the wheels stand), in scene units.
inline constexpr double kRailY[kTrackCount] = {688.0, 842.0, 1012.0};
// The speed of a train without one of its own, km/h, per track.
inline constexpr int kDefaultSpeed[kTrackCount] = {140, 110, 90};
// Scene units a train covers per second for each km/h at scale 1.
inline constexpr double kUnitsPerKmh = 1.0;

// The tallest a wagon stands, in scene units at scale 1: the room between
// one track's rails and the next track's. A taller picture is scaled down,
// keeping its shape, to this height (a picture of a poster size would
// otherwise cover the scene); every other picture keeps its pixel size.
inline constexpr double kMaxWagonHeight = 64.0;
// A wagon's size in scene units at scale 1 for a picture of that pixel size.
QSizeF wagonUnits(const QSize &pixels);

// Scene units per second of a train at speed km/h on track t.
double unitsPerSecond(int kmh, Track t);

struct TrainRun {
    int train = -1; // index into SaverInput::Trains
    Track track = Track::Front;
    int direction = +1; // +1: to the right; -1: to the left
    double start = 0;   // when its head enters at the edge
    double speed = 0;   // scene units per second
    double length = 0;  // scene units, all wagons end to end
    // Where the head of the train is at time t: its right end when it runs
    // to the right, its left end when it runs to the left.
    double headAt(double t, double viewWidth) const;
    // Whether it has left the view entirely at time t.
    bool goneAt(double t, double viewWidth) const;
};

// One wagon's place on the screen at some moment.
struct PlacedWagon {
    int picture = -1;
    Track track = Track::Front;
    QRectF rect; // scene units; its bottom is the track's rail line
};

class Scene {
  public:
    Scene(const SaverInput &input, unsigned seed, double viewWidth);

    double viewWidth() const { return viewWidth_; }
    bool hasTrains() const { return !input_.Trains.empty(); }
    const SaverInput &input() const { return input_; }

    // Moves the scene on to time t (seconds, never backwards): runs that
    // have left end, and each free track takes a new train once its pause is
    // over. Every start happens at the moment its pause ends, whatever the
    // steps of t, so the scene does not depend on the frame rate.
    void advanceTo(double t);
    double now() const { return now_; }

    // The train that comes next on a free track, its direction and when its
    // head enters; chosen when the track fell free (it may still be chosen
    // anew at that moment, should it have gone onto another track).
    struct Upcoming {
        int train;
        int direction;
        double at;
    };
    std::optional<Upcoming> upcoming(Track t) const;

    // The run on each track (nullptr when the track is free).
    const TrainRun *runOn(Track t) const;
    // Every run that was started so far, in order of start.
    const std::vector<TrainRun> &history() const { return history_; }

    // The wagons visible at the current time, rear track first, each
    // train's wagons in file order.
    std::vector<PlacedWagon> placedWagons() const;
    // The wagons of a run at time t, visible or not, in file order.
    std::vector<PlacedWagon> wagonsOf(const TrainRun &run, double t) const;

    // The pause before the first train on each track and between trains.
    static constexpr double kFirstPauseMax = 2.5;
    static constexpr double kPauseMin = 1.5;
    static constexpr double kPauseMax = 7.0;

  private:
    bool busyElsewhere(int train, Track t) const;
    void choose(Track t);
    double speedFactor() const;
    int activeRuns() const;
    // The moment the run's tail leaves the view.
    double endOf(const TrainRun &r) const;
    void startRun(Track t, double at);

    SaverInput input_;
    double viewWidth_;
    std::mt19937 rng_;
    double now_ = 0;
    int active_[kTrackCount] = {-1, -1, -1}; // index into history_, or -1
    double nextStart_[kTrackCount] = {0, 0, 0};
    struct Pick {
        int train = -1;
        int direction = +1;
    };
    Pick pending_[kTrackCount];
    std::vector<TrainRun> history_;
};

} // namespace kivo::saver
