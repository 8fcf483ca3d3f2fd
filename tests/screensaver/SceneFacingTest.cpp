// Trains face their way: wagons in file order from the leading end, every
// picture mirrored when the train runs to the right (the pictures face
// left). Scaled pictures exist only for the wagons near the screen; a
// picture taller than a track's band is scaled down to fit it; a frame drawn
// only where the scene changed is the frame drawn whole.
#include "screensaver/Scene.h"
#include "screensaver/SceneRenderer.h"
#include "screensaver/Scenery.h"
#include "tests/screensaver/SaverFixture.h"
#include "tools/fixtures/DemoWagons.h"

#include "catalogue/WagonPicture.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>

using namespace kivo::saver;
using kivo::saver::test::SaverFixture;
using kivo::saver::test::whenInView;

namespace {

const QColor kChimney(250, 120, 10), kBoiler(20, 20, 24), kCab(200, 30, 30), kTender(230, 200, 20);
const QSize kSize(960, 540);

double viewWidth(const QSize &s) { return s.width() * kSceneHeight / s.height(); }

// A steam loco facing left: chimney end (10 columns) at the left, boiler,
// cab (12 columns) at the right; a green band on top as in every picture.
QImage locoPicture() {
    QImage img(60, 24, QImage::Format_RGB32);
    img.fill(kBoiler);
    QPainter p(&img);
    p.fillRect(0, 0, 10, 24, kChimney);
    p.fillRect(48, 0, 12, 24, kCab);
    p.fillRect(0, 0, 60, 3, QColor(0, 255, 0));
    return img;
}

void addLocoAndTender(SaverFixture &f) {
    f.win->addWagon("loco.wgn", "NAAM=Loco\r\nBITMAP=loco.bmp\r\n");
    f.win->addPicture("loco.bmp", locoPicture());
    f.addWagon("tender", "Tender", kTender, 30, 20, 3);
}

// The colours met along row y, each run with its length, from the left or
// from the right, of the given colours only.
std::vector<std::pair<QRgb, int>> runs(const QImage &img, int y, bool fromRight, const std::vector<QColor> &of) {
    std::vector<std::pair<QRgb, int>> out;
    for (int i = 0; i < img.width(); ++i) {
        const int x = fromRight ? img.width() - 1 - i : i;
        const QRgb c = img.pixel(x, y) | 0xFF000000u;
        if (std::none_of(of.begin(), of.end(), [&](const QColor &k) { return k.rgb() == c; }))
            continue;
        if (out.empty() || out.back().first != c)
            out.push_back({c, 0});
        ++out.back().second;
    }
    return out;
}

TEST(Facing, TheLocoLeadsWithItsChimneyInBothDirectionsOnEveryTrack) {
    for (const Track track : {Track::Rear, Track::Middle, Track::Front})
        for (const bool right : {false, true}) {
            SCOPED_TRACE(std::string(right ? "to the right" : "to the left") + " on track " +
                         std::to_string(int(track)));
            SaverFixture f;
            addLocoAndTender(f);
            SaverFixture::Train t;
            t.front = track == Track::Front;
            t.middle = track == Track::Middle;
            t.rear = track == Track::Rear;
            t.toLeft = !right;
            t.toRight = right;
            t.speed = "60";
            f.addTrain("Trains", "Steam", t, {"Loco", "Tender"});
            const SaverInput in = f.load();
            ASSERT_EQ(in.Trains.size(), 1u);
            Scene scene(in, 3, viewWidth(kSize));
            SceneRenderer renderer(in);
            renderer.setLook(Season::Summer, false);
            ASSERT_GT(whenInView(scene, track, 0.55, 0.65), 0);
            const QImage frame = renderer.renderFrame(kSize, scene);
            const int rail = SceneRenderer::railRow(track, kSize.height());
            const double scale = kTrackScale[int(track)] * kSize.height() / kSceneHeight;
            const int y = rail - int(10 * scale);
            // From the head against the direction of travel: chimney,
            // boiler, cab, then the tender.
            const auto seen = runs(frame, y, right, {kChimney, kBoiler, kCab, kTender});
            ASSERT_EQ(seen.size(), 4u);
            EXPECT_EQ(seen[0].first, kChimney.rgb());
            EXPECT_EQ(seen[1].first, kBoiler.rgb());
            EXPECT_EQ(seen[2].first, kCab.rgb());
            EXPECT_EQ(seen[3].first, kTender.rgb());
            EXPECT_NEAR(seen[0].second, 10 * scale, 2.0);
            EXPECT_NEAR(seen[2].second, 12 * scale, 2.0);
            EXPECT_NEAR(seen[3].second, 30 * scale, 2.0);
            // The places say so too: the loco first, mirrored going right.
            const auto places = renderer.wagonPlaces(scene, kSize);
            ASSERT_EQ(places.size(), 2u);
            EXPECT_EQ(places[0].mirrored, right);
            EXPECT_EQ(right ? places[0].rect.left() : places[0].rect.right(),
                      right ? places[1].rect.right() + 1 : places[1].rect.left() - 1);
        }
}

TEST(Memory, ScaledPicturesOnlyForWagonsNearTheScreenAndLetGoWhenTheyLeave) {
    SaverFixture f;
    QList<QByteArray> names;
    for (int i = 0; i < 120; ++i) {
        const QByteArray n = "W" + QByteArray::number(i);
        f.addWagon(n.toLower(), n, QColor(10 + i * 2, 200 - i, 40 + i), 40 + i % 7, 20);
        names.append(n);
    }
    f.addTrain("Trains", "Long", {true, false, false, false, true, "300"}, names);
    const SaverInput in = f.load();
    ASSERT_EQ(in.Pictures.size(), 120);
    Scene scene(in, 9, viewWidth(kSize));
    SceneRenderer renderer(in);
    renderer.setLook(Season::Summer, false);
    QImage frame(kSize, QImage::Format_RGB32);
    const double wagonWidth = 40 * kTrackScale[int(Track::Front)] * kSize.height() / kSceneHeight;
    // On the screen and a quarter of it on either side.
    const int mostNear = int(kSize.width() * 1.5 / wagonWidth) + 3;
    int most = 0;
    bool ran = false;
    for (double t = 0; t < 120; t += 0.25) {
        scene.advanceTo(t);
        renderer.render(frame, scene);
        most = std::max(most, renderer.spritesHeld());
        EXPECT_LE(renderer.spritesHeld(), mostNear) << t;
        ran = ran || !renderer.wagonPlaces(scene, kSize).empty();
        if (ran && !scene.runOn(Track::Front))
            break; // the train has left
    }
    EXPECT_TRUE(ran);
    EXPECT_GT(most, 5);
    EXPECT_EQ(renderer.spritesHeld(), 0);
}

TEST(Memory, APictureTallerThanTheBandIsScaledDownToFitIt) {
    struct Case {
        QSize picture;
        QSize units; // at scale 1
    };
    const Case cases[] = {
        {QSize(40, 20), QSize(40, 20)},
        {QSize(50, 64), QSize(50, 64)},
        {QSize(40, 400), QSize(6, 64)},
        {QSize(1600, 128), QSize(800, 64)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.picture.width());
        EXPECT_EQ(wagonUnits(c.picture).toSize(), c.units);
        SaverFixture f;
        f.addWagon("big", "Big", QColor(90, 10, 130), c.picture.width(), c.picture.height(), 0);
        f.addTrain("Trains", "T", {true, false, false, true, false, "80"}, {"Big"});
        const SaverInput in = f.load();
        Scene scene(in, 1, viewWidth(kSize));
        SceneRenderer renderer(in);
        renderer.setLook(Season::Summer, false);
        ASSERT_GT(whenInView(scene, Track::Front, 0.0, 0.9), 0);
        const QImage frame = renderer.renderFrame(kSize, scene);
        const auto places = renderer.wagonPlaces(scene, kSize);
        ASSERT_EQ(places.size(), 1u);
        const double k = kTrackScale[int(Track::Front)] * kSize.height() / kSceneHeight;
        EXPECT_NEAR(places[0].rect.height(), c.units.height() * k, 1.0);
        // Drawn as tall as its place, not higher.
        const QRect r = places[0].rect;
        const int x = std::clamp(r.center().x(), 0, kSize.width() - 1);
        EXPECT_EQ(frame.pixelColor(x, r.top() + 1), QColor(90, 10, 130));
        EXPECT_NE(frame.pixelColor(x, r.top() - 2), QColor(90, 10, 130));
    }
}

TEST(Frames, DrawingOnlyWhatChangedGivesTheWholeFrame) {
    SaverFixture f;
    addLocoAndTender(f);
    f.addWagon("blue", "Blue", QColor(30, 60, 200), 50, 22);
    f.addTrain("Trains", "A", {true, false, false, true, false, "120"}, {"Loco", "Tender", "Blue", "Blue"});
    f.addTrain("Trains", "B", {false, true, false, false, true, "90"}, {"Loco", "Blue", "Tender"});
    f.addTrain("Trains", "C", {false, false, true, true, true, "150"}, {"Blue", "Loco", "Blue"});
    const SaverInput in = f.load();
    for (const bool catenary : {false, true}) {
        SCOPED_TRACE(catenary);
        Scene scene(in, 17, viewWidth(kSize));
        SceneRenderer partial(in), whole(in);
        partial.setLook(Season::Winter, catenary);
        whole.setLook(Season::Winter, catenary);
        QImage screen(kSize, QImage::Format_RGB32);
        screen.fill(Qt::magenta);
        int compared = 0, partly = 0;
        for (double t = 0; t < 40; t += 0.2) {
            scene.advanceTo(t);
            const QRegion changed = partial.changes(scene, kSize);
            {
                QPainter p(&screen);
                partial.paint(p, kSize, changed, scene);
            }
            partly += !changed.isEmpty() && changed != QRegion(screen.rect());
            if (int(t * 5) % 10 == 0) {
                ASSERT_EQ(screen, whole.renderFrame(kSize, scene)) << t;
                ++compared;
            }
        }
        EXPECT_GE(compared, 15);
        EXPECT_GT(partly, 50); // most frames touch only a part of the screen
    }
}

TEST(Catenary, EveryElectricLocosPantographMeetsItsTracksContactWire) {
    // The demo's electric locomotives, as the demo writes them.
    std::vector<kivo::fixtures::DemoWagon> electrics;
    for (const kivo::fixtures::DemoWagon &w : kivo::fixtures::demoWagons())
        if (w.name.startsWith("Electric loco"))
            electrics.push_back(w);
    ASSERT_GE(electrics.size(), 2u);
    for (const auto &e : electrics)
        for (const Track track : {Track::Rear, Track::Middle, Track::Front})
            for (const QSize size : {QSize(1280, 720), QSize(960, 540)}) {
                SCOPED_TRACE(e.name.toStdString() + " on track " + std::to_string(int(track)) + " at " +
                             std::to_string(size.height()));
                SaverInput in;
                in.Pictures.add(kivo::maskedWagonPicture(e.picture));
                SaverTrain t;
                t.Tracks[int(track)] = true;
                t.ToLeft = true;
                t.Wagons = {0};
                in.Trains.push_back(t);
                Scene scene(in, 2, viewWidth(size));
                ASSERT_GT(whenInView(scene, track, 0.3, 0.5), 0);
                SceneRenderer renderer(in);
                renderer.setLook(Season::Summer, false);
                const QImage with = renderer.renderFrame(size, scene);
                SaverInput none = in;
                none.Trains.clear();
                Scene empty(none, 2, viewWidth(size));
                SceneRenderer plain(none);
                plain.setLook(Season::Summer, false);
                const QImage behind = plain.renderFrame(size, empty);
                // The loco's highest pixel on screen: its pantograph.
                const auto places = renderer.wagonPlaces(scene, size);
                ASSERT_EQ(places.size(), 1u);
                const QRect r = places[0].rect;
                int top = -1;
                for (int y = std::max(0, r.top() - 3); y <= r.bottom() && top < 0; ++y)
                    for (int x = std::max(0, r.left()); x <= std::min(size.width() - 1, r.right()); ++x)
                        if (with.pixel(x, y) != behind.pixel(x, y)) {
                            top = y;
                            break;
                        }
                ASSERT_GE(top, 0);
                EXPECT_NEAR(top, SceneRenderer::wireRow(track, size.height()), 1);
                // And the wire is there: with catenary that row is darker
                // just behind the loco than without.
                renderer.setLook(Season::Summer, true);
                const QImage wired = renderer.renderFrame(size, scene);
                const int x = std::clamp(r.right() + 4, 0, size.width() - 1);
                const int wire = SceneRenderer::wireRow(track, size.height());
                int darkest = 0;
                for (int y = wire - 1; y <= wire + 1; ++y)
                    darkest = std::max(darkest, qGray(with.pixel(x, y)) - qGray(wired.pixel(x, y)));
                EXPECT_GT(darkest, 15);
            }
}

TEST(Catenary, NoWireCrossesTheWagonsOfAnotherTrack) {
    // A nearer track's wires, up to the messenger at its highest, stay below
    // the rails of the track behind it, where that track's wagons stand.
    for (int t = 1; t < kTrackCount; ++t) {
        SCOPED_TRACE(t);
        EXPECT_GE(kRailY[t] - kMessengerHigh * kTrackScale[t], kRailY[t - 1]);
    }
    // By pixels: the front track's wires, drawn alone, darken nothing above
    // the middle track's rails.
    SaverInput in;
    Scene scene(in, 1, viewWidth(QSize(1280, 720)));
    SceneRenderer on(in), off(in);
    on.setLook(Season::Spring, true);
    off.setLook(Season::Spring, false);
    const QImage a = on.renderFrame(QSize(1280, 720), scene), b = off.renderFrame(QSize(1280, 720), scene);
    const int middleRail = SceneRenderer::railRow(Track::Middle, 720);
    const int frontWire = SceneRenderer::wireRow(Track::Front, 720);
    int changedBetween = 0;
    for (int y = middleRail - 40; y < middleRail - 1; ++y)
        for (int x = 0; x < 1280; ++x)
            changedBetween += a.pixel(x, y) != b.pixel(x, y);
    // Only the front track's masts stand there (and the middle track's own
    // wires are far above).
    EXPECT_LT(changedBetween, 1280 * 39 / 10);
    int wireColumns = 0;
    for (int x = 0; x < 1280; ++x)
        wireColumns += a.pixel(x, frontWire) != b.pixel(x, frontWire);
    EXPECT_GT(wireColumns, 1200);
}

} // namespace

namespace {

// How many trains run at once, as the run allows; and a train chosen ahead
// is the one that comes.
TEST(RunSettings, NoMoreTrainsAtOnceThanTheRunAllows) {
    SaverFixture f;
    f.addWagon("red", "Red", QColor(200, 30, 30));
    f.addWagon("blue", "Blue", QColor(30, 60, 200));
    f.addWagon("cyan", "Cyan", QColor(20, 180, 190));
    for (const char *n : {"Red", "Blue", "Cyan"})
        f.addTrain("Trains", n, {true, true, true, true, true, ""}, {n, n});
    const SaverInput loaded = f.load();
    for (const int limit : {1, 2, 3}) {
        SCOPED_TRACE(limit);
        SaverInput in = loaded;
        in.Run.TrainsAtOnce = limit;
        Scene scene(in, 31, 1920);
        int most = 0;
        int announced = 0, kept = 0;
        for (double t = 0; t < 900; t += 0.1) {
            std::optional<Scene::Upcoming> next[kTrackCount];
            for (int k = 0; k < kTrackCount; ++k)
                next[k] = scene.upcoming(Track(k));
            const std::size_t before = scene.history().size();
            scene.advanceTo(t);
            int running = 0;
            for (int k = 0; k < kTrackCount; ++k)
                running += scene.runOn(Track(k)) != nullptr;
            most = std::max(most, running);
            // A run that started now on a track that had announced a train.
            for (std::size_t i = before; i < scene.history().size(); ++i) {
                const TrainRun &r = scene.history()[i];
                if (next[int(r.track)]) {
                    ++announced;
                    kept += next[int(r.track)]->train == r.train && next[int(r.track)]->direction == r.direction;
                }
            }
        }
        EXPECT_EQ(most, limit);
        EXPECT_GT(announced, 20);
        // Chosen anew only when it went onto another track meanwhile.
        EXPECT_GE(kept * 10, announced * 6);
    }
}

} // namespace
