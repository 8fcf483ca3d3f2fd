/*
 * Turns natural picture sizes into strip places in one left-to-right pass. Each picture is sized
 * alone by scaledPlace or, when the train must shrink to the view, by a ratio that needs the total
 * width first.
 */
#include "preview/StripLayout.h"

#include <algorithm>

namespace kivo {

std::int64_t naturalWidth(const std::vector<StripPictureSize> &sizes) {
    std::int64_t sum = 0;
    for (const StripPictureSize &s : sizes)
        sum += s.width;
    return sum;
}

StripPlace scaledPlace(const StripPictureSize &size, int level) {
    StripPlace p;
    p.width = size.width;
    p.height = size.height;
    if (level == 2 || level == 3) {
        const int divisor = level == 2 ? 2 : 4;
        p.width /= divisor;
        p.height /= divisor;
        p.stretched = true;
    }
    p.top = kStripBaseline - p.height;
    return p;
}

StripLayoutResult layoutStrip(const std::vector<StripPictureSize> &sizes, int level, int viewWidth) {
    StripLayoutResult r;
    r.places.reserve(sizes.size());
    const std::int64_t s = std::max(viewWidth, 0);
    const std::int64_t t = naturalWidth(sizes);
    // With s at least 0, fit implies t is above 0, so the divisions by t cannot hit zero.
    const bool fit = level == 4 && s < t;
    std::int64_t x = 0, c = 0;
    for (const StripPictureSize &size : sizes) {
        StripPlace p;
        if (fit) {
            c += size.width;
            const std::int64_t rightEdge = c * s / t;
            std::int64_t w = std::int64_t(size.width) * s / t;
            // Rounding down loses at most one pixel per picture: three widths of 100 in a view of
            // 200 give 66, 67, 67.
            if (x + w < rightEdge)
                ++w;
            p.width = int(w);
            p.height = int(std::int64_t(size.height) * s / t);
            p.top = kStripBaseline - p.height;
            p.stretched = true;
        } else {
            p = scaledPlace(size, level);
        }
        p.left = int(x);
        x += p.width;
        r.places.push_back(p);
    }
    r.width = int(x);
    // Rounds down, so 200 of 300 gives 66.
    if (level == 4 && !sizes.empty())
        r.stretchPercent = fit ? int(s * 100 / t) : 100;
    return r;
}

} // namespace kivo
