#pragma once
// The scenery of the screensaver, drawn with a painter in scene units: sky,
// hills, trees, villages, fields, the ground of the season and the three
// tracks; and the catenary's masts and wires. Every random choice comes from
// a fixed seed, so the scenery of a season is the same at every start.
#include "screensaver/Scene.h"
#include "screensaver/Season.h"

class QPainter;

namespace kivo::saver {

// Distance between masts, in scene units at scale 1.
inline constexpr double kMastSpacing = 190.0;
// Heights above the rails at scale 1: the mast's top, the messenger wire at
// the mast, its lowest point between masts, and the contact wire. The
// contact wire runs at the top of an electric locomotive's picture (60
// pixels high, its pantograph in the top row), so that the pantographs touch
// it on every track; the messenger stays low enough that the wires of a
// nearer track pass below the rails of the track behind it, never across its
// wagons.
inline constexpr double kContactWire = 60.0;
inline constexpr double kMessengerHigh = 65.0;
inline constexpr double kMessengerLow = 62.5;
inline constexpr double kMastTop = 67.0;

// Where the first mast of a track stands, in scene units.
double mastOffset(Track t);

// Everything that does not move, over the whole view (W scene units wide,
// kSceneHeight high), with the rear track's masts when catenary is on.
void drawScenery(QPainter &p, Season season, bool catenary, double W);
// The masts of a track along the view, or one of them at x.
void drawMasts(QPainter &p, Season season, Track t, double W);
void drawMast(QPainter &p, Season season, Track t, double x);
// The contact wire, the messenger wire and the droppers of a track.
void drawWires(QPainter &p, Track t, double W);

} // namespace kivo::saver
