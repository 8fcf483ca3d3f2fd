#pragma once
// The arithmetic of the preview strip: where each wagon picture stands and how
// large it is drawn at each zoom level, without any window. The strip's
// pictures stand side by side from x = 0 in composition order, each with its
// bottom edge on the baseline y = 95.
//
// Level 1 is the natural size, 2 half and 3 a quarter (integer division of
// width and height), 4 fits the whole train to the view's width when it is
// wider than the view: each picture's right edge lands on C x S div T, where C
// is the natural width of the pictures up to and including it, S the view's
// width and T the natural width of all pictures, so that rounding never adds
// up and the train is exactly S wide. Any other level is the natural size.
//
// Widths and positions are plain ints and the products are taken in 64 bits:
// a train may be far wider than 65535 pixels.
#include <cstdint>
#include <vector>

namespace kivo {

struct StripPictureSize {
    int width = 0; // natural width; 0 for a picture that did not load
    int height = 0;
};

struct StripPlace {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool stretched = false; // drawn scaled to its size rather than at its natural size
    int right() const { return left + width; }
    bool operator==(const StripPlace &) const = default;
};

struct StripLayoutResult {
    std::vector<StripPlace> places; // one for each picture, in order
    int width = 0;                  // sum of the displayed widths
    // The text of StretchLbl without its brackets: the percent at level 4
    // with at least one picture, -1 when the label is empty.
    int stretchPercent = -1;
};

constexpr int kStripBaseline = 95;

// The sum of the natural widths.
std::int64_t naturalWidth(const std::vector<StripPictureSize> &sizes);

// The size one picture is drawn at, at level 1, 2, 3 or any other level
// except 4 (level 4 depends on the whole train).
StripPlace scaledPlace(const StripPictureSize &size, int level);

// Lays every picture out at a level for a view viewWidth pixels wide inside.
StripLayoutResult layoutStrip(const std::vector<StripPictureSize> &sizes, int level, int viewWidth);

} // namespace kivo
