// The strip's arithmetic alone: sizes at the four zoom levels, the stretch
// rule with its correction, and trains far wider than 65535 pixels.
#include "preview/StripLayout.h"

#include <gtest/gtest.h>

using namespace kivo;

namespace {

// Gives a nested braced list its element type, so a test can hand several sizes to layoutStrip in
// one expression.
std::vector<StripPictureSize> sizes(std::initializer_list<StripPictureSize> l) { return l; }

} // namespace

TEST(StripLayoutTest, OnePictureAtEachLevel) {
    struct Case {
        int level;
        StripPictureSize natural;
        // Left, top, width, height, and a mark that is set at levels 2 and 3 even for an empty
        // picture. The top is 95 minus the height, so pictures share one baseline: 101 x 51 at
        // level 2 is halved and cut to 50 x 25, which starts at 70. Level 3 takes a quarter.
        StripPlace expected;
    } cases[] = {
        {1, {600, 60}, {0, 35, 600, 60, false}},
        {2, {101, 51}, {0, 70, 50, 25, true}},
        {3, {600, 60}, {0, 80, 150, 15, true}},
        {1, {120, 120}, {0, -25, 120, 120, false}}, // taller than the band: cut at the top
        {0, {101, 51}, {0, 44, 101, 51, false}},    // no zoom button: natural size
        {7, {101, 51}, {0, 44, 101, 51, false}},
        {2, {0, 0}, {0, 95, 0, 0, true}}, // a picture that did not load takes no room
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.level);
        const StripLayoutResult r = layoutStrip({c.natural}, c.level, 956);
        ASSERT_EQ(r.places.size(), 1u);
        EXPECT_EQ(r.places[0], c.expected);
        EXPECT_EQ(r.width, c.expected.width);
        EXPECT_EQ(r.stretchPercent, -1);
    }
}

TEST(StripLayoutTest, StretchFitsTheTrainToTheViewWithoutAddingUpRounding) {
    // Right edges are scaled, not widths: 600, 1200 and 1500 times 956 / 1500 give 382, 764 and
    // 956, so the last width is 956 - 764 = 192. Scaling each width alone would give 382 + 382 +
    // 191 = 955, one pixel short of the view.
    const StripLayoutResult r = layoutStrip(sizes({{600, 60}, {600, 60}, {300, 60}}), 4, 956);
    ASSERT_EQ(r.places.size(), 3u);
    EXPECT_EQ(r.places[0], (StripPlace{0, 57, 382, 38, true}));
    EXPECT_EQ(r.places[1], (StripPlace{382, 57, 382, 38, true}));
    EXPECT_EQ(r.places[2], (StripPlace{764, 57, 192, 38, true}));
    EXPECT_EQ(r.width, 956);
    EXPECT_EQ(r.stretchPercent, 63);
}

// Level 4 only shrinks: 500 pixels in a view of 956 stay at 100 percent with the mark unset. An
// empty train has no percentage and gives -1.
TEST(StripLayoutTest, StretchOfATrainNarrowerThanTheViewKeepsNaturalSizes) {
    const StripLayoutResult r = layoutStrip(sizes({{300, 40}, {200, 50}}), 4, 956);
    EXPECT_EQ(r.places[0], (StripPlace{0, 55, 300, 40, false}));
    EXPECT_EQ(r.places[1], (StripPlace{300, 45, 200, 50, false}));
    EXPECT_EQ(r.width, 500);
    EXPECT_EQ(r.stretchPercent, 100);
    EXPECT_EQ(layoutStrip({}, 4, 956).stretchPercent, -1);
}

TEST(StripLayoutTest, PicturesThatDidNotLoadTakeNoRoomAtAnyLevel) {
    for (int level = 1; level <= 4; ++level) {
        SCOPED_TRACE(level);
        const StripLayoutResult r = layoutStrip(sizes({{400, 80}, {0, 0}, {800, 40}}), level, 600);
        EXPECT_EQ(r.places[1].width, 0);
        // The empty place keeps the running left edge, so its neighbours touch.
        EXPECT_EQ(r.places[1].left, r.places[0].right());
        EXPECT_EQ(r.places[2].left, r.places[0].right());
        EXPECT_EQ(r.width, r.places[2].right());
    }
}

// 120 pictures of 600 pixels make 72,000; 100 of 30,000 make 3,000,000, whose
// products with the view's width do not fit 32 bits.
TEST(StripLayoutTest, WideTrainsDoNotWrapAndStretchLandsEachRightEdgeExactly) {
    struct Case {
        int count, width, view;
    } cases[] = {{120, 600, 956}, {100, 30000, 100000}, {7, 333, 1000}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.width);
        std::vector<StripPictureSize> train;
        // Widths differ by up to two pixels, so the rounding remainder changes along the train.
        for (int i = 0; i < c.count; ++i)
            train.push_back({c.width - (i % 3), 60 + i % 5});
        const StripLayoutResult natural = layoutStrip(train, 1, c.view);
        std::int64_t sum = 0;
        for (int i = 0; i < c.count; ++i) {
            EXPECT_EQ(natural.places[std::size_t(i)].left, sum);
            sum += train[std::size_t(i)].width;
        }
        EXPECT_EQ(natural.width, sum);
        const StripLayoutResult fitted = layoutStrip(train, 4, c.view);
        std::int64_t c2 = 0;
        for (int i = 0; i < c.count; ++i) {
            c2 += train[std::size_t(i)].width;
            // The running sum is 64 bits wide, which the product needs: 2,999,901 * 100,000 is
            // about 3 * 10^11. At the last picture c2 equals sum, so its right edge is exactly the
            // view's width.
            EXPECT_EQ(fitted.places[std::size_t(i)].right(), c2 * c.view / sum) << i;
            EXPECT_EQ(fitted.places[std::size_t(i)].height, std::int64_t(train[std::size_t(i)].height) * c.view / sum);
        }
        EXPECT_EQ(fitted.width, c.view);
        EXPECT_EQ(fitted.stretchPercent, std::int64_t(c.view) * 100 / sum);
    }
}
