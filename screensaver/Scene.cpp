/*
 * Decides which trains run on the tracks and where their wagons stand, as a function of time and
 * not of frames. Each track alternates between a run, kept in active_ as an index into history_,
 * and a wait until nextStart_, during which pending_ can hold the train picked for it. advanceTo
 * carries out endings and departures up to a given time, and placedWagons then lays out the wagons
 * for the time reached. The random draws share rng_, so their order is part of what a seed
 * produces.
 */
#include "screensaver/Scene.h"

#include <algorithm>

namespace kivo::saver {

// Pictures above the height limit shrink in proportion: one twice as high as kMaxWagonHeight ends
// at that height and half its width.
QSizeF wagonUnits(const QSize &pixels) {
    if (pixels.height() <= kMaxWagonHeight)
        return QSizeF(pixels);
    const double f = kMaxWagonHeight / pixels.height();
    return QSizeF(pixels.width() * f, kMaxWagonHeight);
}

double unitsPerSecond(int kmh, Track t) { return kmh * kUnitsPerKmh * kTrackScale[int(t)]; }

// Position of the leading edge. Before start it rests at the side where the train enters. With
// start 2, speed 100 and a view of 960, at t = 5 it is 300 going right and 660 going left.
double TrainRun::headAt(double t, double viewWidth) const {
    const double travelled = std::max(0.0, t - start) * speed;
    return direction > 0 ? travelled : viewWidth - travelled;
}

bool TrainRun::goneAt(double t, double viewWidth) const {
    const double head = headAt(t, viewWidth);
    return direction > 0 ? head - length >= viewWidth : head + length <= 0;
}

Scene::Scene(const SaverInput &input, unsigned seed, double viewWidth)
    : input_(input), viewWidth_(viewWidth), rng_(seed) {
    std::uniform_real_distribution<double> first(0.0, kFirstPauseMax);
    for (double &n : nextStart_)
        n = first(rng_);
    for (int k = 0; k < kTrackCount; ++k)
        choose(Track(k));
}

const TrainRun *Scene::runOn(Track t) const {
    const int i = active_[int(t)];
    return i < 0 ? nullptr : &history_[std::size_t(i)];
}

// Counts running trains only. Two tracks may therefore hold the same pending train, which is why
// startRun asks again.
bool Scene::busyElsewhere(int train, Track t) const {
    for (int k = 0; k < kTrackCount; ++k)
        if (k != int(t) && active_[k] >= 0 && history_[std::size_t(active_[k])].train == train)
            return true;
    return false;
}

// The lower bound keeps a factor of 0 from giving speed 0, by which endOf would divide.
double Scene::speedFactor() const { return std::clamp(input_.Run.SpeedFactor, 0.1, 10.0); }

int Scene::activeRuns() const {
    int n = 0;
    for (int a : active_)
        n += a >= 0;
    return n;
}

// The tail has left after the view's width plus the train's length: start 5, view 960, length 240
// and speed 100 give 5 + 12 = 17.
double Scene::endOf(const TrainRun &r) const { return r.start + (viewWidth_ + r.length) / r.speed; }

void Scene::choose(Track t) {
    std::vector<int> candidates;
    for (int i = 0; i < int(input_.Trains.size()); ++i)
        if (input_.Trains[std::size_t(i)].mayRunOn(t) && !busyElsewhere(i, t))
            candidates.push_back(i);
    Pick &p = pending_[int(t)];
    p = Pick{};
    if (candidates.empty())
        return;
    p.train = candidates[std::uniform_int_distribution<std::size_t>(0, candidates.size() - 1)(rng_)];
    const SaverTrain &train = input_.Trains[std::size_t(p.train)];
    if (train.ToLeft && train.ToRight)
        p.direction = std::uniform_int_distribution<int>(0, 1)(rng_) ? +1 : -1;
    else
        p.direction = train.ToRight ? +1 : -1;
}

// The time is the earliest one: startRun may still postpone the departure or pick another train.
std::optional<Scene::Upcoming> Scene::upcoming(Track t) const {
    const Pick &p = pending_[int(t)];
    if (active_[int(t)] >= 0 || p.train < 0)
        return std::nullopt;
    return Upcoming{p.train, p.direction, nextStart_[int(t)]};
}

void Scene::startRun(Track t, double at) {
    // The limit is at least 1, so some train is running in this branch and first gets a real time.
    // The pending pick is kept for the next attempt.
    if (activeRuns() >= std::clamp(input_.Run.TrainsAtOnce, 1, kTrackCount)) {
        // As many trains as the run allows are on their way: this track
        // waits for the first of them to leave, then for its own pause.
        double first = 1e300;
        for (int a : active_)
            if (a >= 0)
                first = std::min(first, endOf(history_[std::size_t(a)]));
        nextStart_[int(t)] = first + std::uniform_real_distribution<double>(kPauseMin, kPauseMax)(rng_);
        return;
    }
    // The train chosen when the track fell free, unless it has gone onto
    // another track meanwhile.
    if (pending_[int(t)].train < 0 || busyElsewhere(pending_[int(t)].train, t))
        choose(t);
    const Pick chosen = pending_[int(t)];
    pending_[int(t)] = Pick{};
    if (chosen.train < 0) {
        // Nothing for this track now; a track no train may use stays empty.
        bool anyAllowed = false;
        for (const SaverTrain &train : input_.Trains)
            anyAllowed = anyAllowed || train.mayRunOn(t);
        // When the permitted trains are all out on other tracks, try again a second later; 1e300
        // is a time advanceTo does not reach.
        nextStart_[int(t)] = anyAllowed ? at + 1.0 : 1e300;
        return;
    }
    const int pick = chosen.train;
    const SaverTrain &train = input_.Trains[std::size_t(pick)];
    TrainRun r;
    r.train = pick;
    r.track = t;
    r.direction = chosen.direction;
    r.start = at;
    r.speed = unitsPerSecond(train.Speed > 0 ? train.Speed : kDefaultSpeed[int(t)], t) * speedFactor();
    // Scaled as in wagonsOf, so that endOf matches the moment the last drawn wagon leaves.
    for (int w : train.Wagons)
        r.length += wagonUnits(input_.Pictures.sizeOf(w)).width() * kTrackScale[int(t)];
    active_[int(t)] = int(history_.size());
    history_.push_back(r);
}

void Scene::advanceTo(double t) {
    if (t < now_)
        t = now_;
    std::uniform_real_distribution<double> pause(kPauseMin, kPauseMax);
    // Events in the order of their moments, so that the choice of a train
    // (which may not run on two tracks at once) does not depend on the steps.
    for (;;) {
        int track = -1;
        double when = t;
        for (int k = 0; k < kTrackCount; ++k) {
            double at;
            if (active_[k] >= 0) {
                // The moment the tail leaves the view.
                at = endOf(history_[std::size_t(active_[k])]);
            } else {
                at = nextStart_[k];
            }
            // Finds the earliest event not after t. With t = 10 and events at 4, 7 and 12, the
            // first pass takes 4 and the next pass looks again, since handling one event changes
            // the others.
            if (at <= when) {
                when = at;
                track = k;
            }
        }
        if (track < 0)
            break;
        if (active_[track] >= 0) {
            active_[track] = -1;
            // Counted from the event's own moment, not from t, so a late call does not lengthen
            // the pause.
            nextStart_[track] = when + pause(rng_);
            // The next train is chosen now, so that its pictures can be
            // made before it comes.
            choose(Track(track));
        } else {
            startRun(Track(track), when);
        }
    }
    now_ = t;
}

std::vector<PlacedWagon> Scene::wagonsOf(const TrainRun &run, double t) const {
    std::vector<PlacedWagon> out;
    const SaverTrain &train = input_.Trains[std::size_t(run.train)];
    const double scale = kTrackScale[int(run.track)];
    const double rail = kRailY[int(run.track)];
    double edge = run.headAt(t, viewWidth_);
    out.reserve(train.Wagons.size());
    for (int w : train.Wagons) {
        const QSizeF units = wagonUnits(input_.Pictures.sizeOf(w));
        const double width = units.width() * scale, height = units.height() * scale;
        PlacedWagon pw;
        pw.picture = w;
        pw.track = run.track;
        // The first wagon leads in both directions. With the head at 300 and widths 100 and 80,
        // going right they cover 200 to 300 and 120 to 200, going left 300 to 400 and 400 to 480.
        if (run.direction > 0) {
            pw.rect = QRectF(edge - width, rail - height, width, height);
            edge -= width;
        } else {
            pw.rect = QRectF(edge, rail - height, width, height);
            edge += width;
        }
        out.push_back(pw);
    }
    return out;
}

std::vector<PlacedWagon> Scene::placedWagons() const {
    std::vector<PlacedWagon> out;
    for (int k = 0; k < kTrackCount; ++k) {
        const TrainRun *r = runOn(Track(k));
        if (!r)
            continue;
        // A wagon that only touches the edge of the view is left out. The list runs from the rear
        // track to the front one.
        for (const PlacedWagon &w : wagonsOf(*r, now_))
            if (w.rect.right() > 0 && w.rect.left() < viewWidth_)
                out.push_back(w);
    }
    return out;
}

} // namespace kivo::saver
