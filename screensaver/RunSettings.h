#pragma once
// How one run of the screensaver plays: the options of Control.ini as the
// defaults, each of which a command-line flag may override for that run only
// (nothing is ever written back).
#include "screensaver/Season.h"
#include "settings/Settings.h"

#include <optional>

namespace kivo::saver {

struct RunSettings {
    // More frames a second (the display's rate) for a smoother motion.
    bool Fast = false;
    bool Catenary = true;
    // The seasons follow each other every two days instead of the calendar.
    bool TwoDaySeason = false;
    // A season fixed for the run; none: by the date.
    std::optional<Season> FixedSeason;
    // How many tracks carry a train at the same time (1 to 3): with fewer,
    // a track waits until one of the others is free.
    int TrainsAtOnce = 3;
    // Every train's speed times this (0.1 to 10).
    double SpeedFactor = 1.0;
    // The frame rate and the process's CPU shown in a corner.
    bool ShowFps = false;
    // Frames a second at most; 0: the mode's own rate (25, with Fast the
    // display's).
    double MaxFps = 0;

    static RunSettings from(const ScreensaverOptions &o) {
        RunSettings r;
        r.Fast = o.Fast;
        r.Catenary = o.Catenary;
        r.TwoDaySeason = o.TwoDaySeason;
        return r;
    }
};

} // namespace kivo::saver
