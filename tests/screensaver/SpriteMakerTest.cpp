// The scaled wagon pictures made ahead on a thread of their own: the maker
// gives what was last ordered and nothing else, the pictures it makes are
// those a frame makes, and a frame that comes after the maker is done makes
// none itself.
#include "screensaver/SpriteMaker.h"
#include "screensaver/Scene.h"
#include "screensaver/SceneRenderer.h"
#include "tests/screensaver/SaverFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace kivo::saver;
using kivo::saver::test::SaverFixture;
using kivo::saver::test::whenInView;

namespace {

// A picture of four quarters of distinct colours, so that a mirrored or
// shifted copy shows.
QImage quarters(const QSize &size, int shade) {
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const bool right = x >= size.width() / 2, low = y >= size.height() / 2;
            img.setPixel(x, y, qRgb(right ? 220 : 30, low ? 200 : 40, shade));
        }
    return img;
}

std::vector<quint64> keysOf(const std::vector<SpriteMaker::Made> &made) {
    std::vector<quint64> keys;
    for (const SpriteMaker::Made &m : made)
        keys.push_back(m.key);
    std::sort(keys.begin(), keys.end());
    return keys;
}

TEST(SpriteMaker, MakesWhatWasOrderedAsAFrameWouldMakeIt) {
    SaverPictures pictures;
    pictures.add(quarters(QSize(40, 20), 10));
    pictures.add(quarters(QSize(64, 30), 90));
    pictures.addFile("/nonexistent-dir-of-wagons", "gone.bmp", QSize(30, 12));
    struct Case {
        quint64 key;
        int picture;
        QSize size;
        bool mirrored;
    };
    const Case cases[] = {
        {11, 0, QSize(50, 25), false},                                // enlarged
        {12, 0, QSize(50, 25), true},                                 // the same, mirrored
        {13, 1, QSize(32, 15), false},                                // made smaller
        {14, 1, QSize(97, 45), true},  {15, 2, QSize(39, 16), false}, // its file is gone: a gap
    };
    SpriteMaker maker(pictures);
    std::vector<SpriteMaker::Order> orders;
    for (const Case &c : cases)
        orders.push_back({c.key, c.picture, c.size, c.mirrored});
    maker.order(orders);
    maker.waitUntilDone();
    EXPECT_EQ(maker.waiting(), int(std::size(cases)));
    std::vector<SpriteMaker::Made> made = maker.take();
    EXPECT_EQ(maker.waiting(), 0);
    ASSERT_EQ(made.size(), std::size(cases));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        const auto m = std::find_if(made.begin(), made.end(), [&](const auto &x) { return x.key == c.key; });
        ASSERT_NE(m, made.end());
        EXPECT_EQ(m->size, c.size);
        EXPECT_EQ(m->image, makeSprite(pictures.image(c.picture), c.size, c.mirrored));
    }
    // Mirrored is not the same picture, and the gap is clear.
    EXPECT_NE(makeSprite(pictures.image(0), QSize(50, 25), true), makeSprite(pictures.image(0), QSize(50, 25), false));
    const QImage gap = makeSprite(pictures.image(2), QSize(39, 16), false);
    EXPECT_EQ(gap.size(), QSize(39, 16));
    EXPECT_EQ(gap.pixel(20, 8), 0u);
}

TEST(SpriteMaker, KeepsOnlyWhatTheLastOrderWants) {
    SaverPictures pictures;
    for (int i = 0; i < 6; ++i)
        pictures.add(quarters(QSize(120 + i, 60), 20 * i));
    SpriteMaker maker(pictures);
    auto order = [&](std::vector<int> which) {
        std::vector<SpriteMaker::Order> orders;
        for (int i : which)
            orders.push_back({quint64(100 + i), i, QSize(300, 150), i % 2 == 1});
        maker.order(orders);
    };
    // Ordered, then no longer wanted before it is taken: dropped, whether it
    // was made, being made or not begun.
    order({0, 1, 2, 3, 4, 5});
    order({4, 2});
    maker.waitUntilDone();
    EXPECT_EQ(keysOf(maker.take()), (std::vector<quint64>{102, 104}));
    order({1, 3});
    maker.waitUntilDone();
    order({3});
    EXPECT_EQ(maker.waiting(), 1);
    EXPECT_EQ(keysOf(maker.take()), (std::vector<quint64>{103}));
    // A picture still wanted after it was taken is made again only when
    // ordered again.
    order({3});
    maker.waitUntilDone();
    EXPECT_EQ(keysOf(maker.take()), (std::vector<quint64>{103}));
    order({});
    maker.waitUntilDone();
    EXPECT_EQ(maker.waiting(), 0);
    EXPECT_TRUE(maker.take().empty());
}

TEST(SpriteMaker, GoesWhileItIsMakingPictures) {
    SaverPictures pictures;
    pictures.add(quarters(QSize(200, 100), 50));
    for (int round = 0; round < 3; ++round) {
        SpriteMaker maker(pictures);
        std::vector<SpriteMaker::Order> orders;
        for (int i = 0; i < 40; ++i)
            orders.push_back({quint64(i), 0, QSize(900, 450), i % 2 == 0});
        maker.order(orders);
        // Destroyed now: its thread stops after the picture it is making
        // and is joined.
    }
    SpriteMaker unused(pictures); // never ordered: no thread to stop
    unused.waitUntilDone();
    EXPECT_EQ(unused.waiting(), 0);
}

const QColor kRed(200, 30, 30), kBlue(30, 60, 200), kYellow(230, 200, 20);
const QSize kSize(960, 540);

double viewWidth(const QSize &s) { return s.width() * kSceneHeight / s.height(); }

int count(const QImage &img, QColor c) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += img.pixelColor(x, y) == c;
    return n;
}

// Frames at 25 a second, the maker done between them as it is in the pause
// between a window's frames: every picture comes from the maker's thread,
// and the frame is the one a renderer that makes every picture in its frame
// draws; on every track, both ways.
TEST(SpriteMaker, AFrameAfterTheMakerIsDoneMakesNoPictureAndShowsTheSame) {
    for (int track = 0; track < kTrackCount; ++track)
        for (const bool right : {true, false}) {
            SCOPED_TRACE(testing::Message() << "track " << track << (right ? " to the right" : " to the left"));
            SaverFixture g;
            // Each with a front of another colour: a mirrored picture shows.
            auto wagon = [&](const QByteArray &base, const QByteArray &name, QColor body, QColor front, int w, int h) {
                g.win->addWagon(base + ".wgn", "NAAM=" + name + "\r\nBITMAP=" + base + ".bmp\r\n");
                QImage img(w, h, QImage::Format_RGB32);
                img.fill(body);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w / 4; ++x)
                        img.setPixel(x, y, front.rgb());
                g.win->addPicture(base + ".bmp", img);
            };
            wagon("red", "Red", kRed, kBlue, 60, 24);
            wagon("blue", "Blue", kBlue, kYellow, 45, 20);
            wagon("yellow", "Yellow", kYellow, kRed, 70, 22);
            g.addTrain("Trains", "T", {track == 2, track == 1, track == 0, !right, right, "60"},
                       {"Red", "Blue", "Yellow", "Red", "Yellow"});
            const SaverInput in = g.load();
            Scene probe(in, 31, viewWidth(kSize));
            const double at = whenInView(probe, Track(track), 0.6, 0.7);
            ASSERT_GT(at, 0);
            Scene stepped(in, 31, viewWidth(kSize)), jumped(in, 31, viewWidth(kSize));
            SceneRenderer ahead(in), atOnce(in);
            ahead.setLook(Season::Summer, true);
            atOnce.setLook(Season::Summer, true);
            QImage frame;
            for (int i = 0; i / 25.0 < at; ++i) {
                stepped.advanceTo(i / 25.0);
                frame = ahead.renderFrame(kSize, stepped);
                ahead.finishAhead();
            }
            stepped.advanceTo(at);
            frame = ahead.renderFrame(kSize, stepped);
            jumped.advanceTo(at);
            const QImage expected = atOnce.renderFrame(kSize, jumped);
            EXPECT_EQ(ahead.picturesMadeInFrames(), 0);
            EXPECT_GE(atOnce.picturesMadeInFrames(), 3);
            EXPECT_EQ(frame, expected);
            EXPECT_GT(count(expected, kRed), 100);
            EXPECT_GT(count(expected, kYellow), 100);
        }
}

} // namespace
