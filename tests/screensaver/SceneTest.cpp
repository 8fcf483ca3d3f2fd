// The scene drawn into images with a fixed clock and a fixed seed: tracks and
// directions as the train files allow, speed, wagons in file order, pure
// green transparent, catenary, seasons, and the calm scene without trains.
#include "screensaver/Scene.h"
#include "screensaver/SceneRenderer.h"
#include "screensaver/Season.h"
#include "tests/screensaver/SaverFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

using namespace kivo::saver;
using kivo::saver::test::SaverFixture;
using kivo::saver::test::whenInView;

namespace {

// The colours double as markers: the tests find a wagon in a frame by exact pixel equality. They
// must therefore differ from each other and from whatever the scenery draws in the rows that are
// searched.
const QColor kRed(200, 30, 30), kBlue(30, 60, 200), kYellow(230, 200, 20), kPurple(140, 40, 160), kCyan(20, 180, 190);
const QSize kSize(960, 540);

// Width of the view in scene units for a screen of size s. The scene's height is fixed at
// kSceneHeight, so only the shape of the screen matters: 960 by 540 gives 16/9 of kSceneHeight.
double viewWidth(const QSize &s) { return s.width() * kSceneHeight / s.height(); }

// Rows where a track's wagons of height h stand: from the rail up.
int count(const QImage &img, QColor c, int top, int bottom) {
    int n = 0;
    // Half open: the row top counts, the row bottom does not. Both are clamped to the image, so a
    // caller may pass rail - h even where that falls above the first row.
    for (int y = std::max(0, top); y < std::min(img.height(), bottom); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += img.pixelColor(x, y) == c;
    return n;
}

// Puts five wagons of one colour each into the catalogue. A test adds its own trains to f and then
// calls load(), in that order, because the scene and the renderer are built from the loaded input.
class SceneFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        f.addWagon("red", "Red", kRed);
        f.addWagon("blue", "Blue", kBlue);
        f.addWagon("yellow", "Yellow", kYellow);
        f.addWagon("purple", "Purple", kPurple);
        f.addWagon("cyan", "Cyan", kCyan);
    }
    SaverFixture f;
};

// Lets the scene run for 900 seconds and checks it twice: by pixels, that a colour stays off the
// tracks its train may not use, and by the history, that the permitted tracks and directions were
// all used.
TEST_F(SceneFixture, ATrainRunsOnlyOnItsTracksAndInItsDirections) {
    // The flags are front, middle, rear, to the left, to the right. R may thus use just the rear
    // track, and just to the right, which the history shows as direction +1.
    f.addTrain("Trains", "R", {false, false, true, false, true, ""}, {"Red"});
    f.addTrain("Trains", "B", {false, true, false, true, false, ""}, {"Blue"});
    f.addTrain("Special", "Y", {true, false, false, true, true, ""}, {"Yellow"});
    f.addTrain("Special", "P", {true, false, true, true, false, ""}, {"Purple"});
    const SaverInput in = f.load();
    ASSERT_EQ(in.Trains.size(), 4u);
    Scene scene(in, 4711, viewWidth(kSize));
    SceneRenderer renderer(in);
    std::map<QByteArray, std::set<int>> tracks, directions;
    int framesChecked = 0;
    for (double t = 0; t < 900; t += 0.5) {
        scene.advanceTo(t);
        // Drawing is slow, so just one step in 40 is rendered: a frame every 20 seconds, 45 in
        // all. Half seconds are exact in binary, so the test on t * 2 hits each of them.
        if (int(t * 2) % 40 == 0) {
            // By pixels: each colour only in the rows of a track it may use.
            const QImage frame = renderer.renderFrame(kSize, scene);
            for (int i = 0; i < 4; ++i) {
                const SaverTrain &train = in.Trains[std::size_t(i)];
                const QImage picture = in.Pictures.image(train.Wagons[0]);
                // Taken from the middle of the picture, because the top rows of a wagon's picture
                // are the transparent green.
                const QColor colour = picture.pixelColor(picture.width() / 2, picture.height() / 2);
                for (int k = 0; k < kTrackCount; ++k) {
                    const int rail = SceneRenderer::railRow(Track(k), kSize.height());
                    // The sprite's height depends on the track as well as on the screen, so the
                    // band to search is worked out per track.
                    const int h = renderer.sprite(train.Wagons[0], Track(k), kSize.height()).height();
                    // Counts the colour in the h rows directly above the rail. A wagon of a
                    // neighbouring track that reached into this band would be counted too, so the
                    // zero expected below also needs the bands to stay apart.
                    const int n = count(frame, colour, rail - h, rail);
                    const TrainRun *r = scene.runOn(Track(k));
                    const bool here = r && r->train == i && !scene.placedWagons().empty();
                    if (!train.mayRunOn(Track(k))) {
                        EXPECT_EQ(n, 0) << train.Name.constData() << " on track " << k << " at " << t;
                    }
                    // Guards against an empty success: the zero counts above would also hold if no
                    // train were ever drawn. Hence the check at the end that trains were really
                    // seen on their tracks.
                    if (here && n > 0)
                        ++framesChecked;
                }
            }
        }
    }
    for (const TrainRun &r : scene.history()) {
        const QByteArray name = in.Trains[std::size_t(r.train)].Name;
        tracks[name].insert(int(r.track));
        directions[name].insert(r.direction);
    }
    // The sets are compared whole, so a track missing is as much a failure as one too many. A
    // train that never ran fails as well, since the lookup then yields an empty set.
    EXPECT_EQ(tracks["R"], (std::set<int>{int(Track::Rear)}));
    EXPECT_EQ(tracks["B"], (std::set<int>{int(Track::Middle)}));
    EXPECT_EQ(tracks["Y"], (std::set<int>{int(Track::Front)}));
    EXPECT_EQ(tracks["P"], (std::set<int>{int(Track::Rear), int(Track::Front)}));
    EXPECT_EQ(directions["R"], (std::set<int>{+1}));
    EXPECT_EQ(directions["B"], (std::set<int>{-1}));
    EXPECT_EQ(directions["Y"], (std::set<int>{-1, +1})); // both allowed: chosen at random
    EXPECT_EQ(directions["P"], (std::set<int>{-1}));
    EXPECT_GT(framesChecked, 5);
}

TEST_F(SceneFixture, NeverTwoTrainsOnOneTrackButSeveralAtOnce) {
    // Five trains that may go anywhere compete for three tracks, so it is the scene's own rules
    // that keep them apart and not the trains' settings.
    for (const char *n : {"A", "B", "C", "D", "E"})
        f.addTrain("Trains", n, {true, true, true, true, true, ""}, {"Red", "Blue"});
    const SaverInput in = f.load();
    Scene scene(in, 99, viewWidth(kSize));
    int mostAtOnce = 0;
    for (double t = 0; t < 600; t += 0.25) {
        scene.advanceTo(t);
        int busy = 0;
        std::set<int> trains;
        for (int k = 0; k < kTrackCount; ++k)
            if (const TrainRun *r = scene.runOn(Track(k))) {
                ++busy;
                trains.insert(r->train);
            }
        // The set drops duplicates: with three busy tracks and the same train on two of them it
        // holds 2 entries against busy = 3.
        EXPECT_EQ(int(trains.size()), busy) << "one train on two tracks at " << t;
        mostAtOnce = std::max(mostAtOnce, busy);
    }
    EXPECT_EQ(mostAtOnce, 3);
    // Per track the runs follow each other: each starts after the one before has left.
    std::map<int, double> freeFrom;
    for (const TrainRun &r : scene.history()) {
        // A track is free once the last wagon has left, so the head has to cover the view and the
        // train's own length. With a view of 1000 units, a length of 200 and a speed of 100 that
        // takes 12 seconds.
        const double end = r.start + (scene.viewWidth() + r.length) / r.speed;
        // The first run on a track is compared with 0, which the map supplies for a new key. A
        // start at the very moment the track becomes free is allowed.
        EXPECT_GE(r.start, freeFrom[int(r.track)]);
        freeFrom[int(r.track)] = end;
    }
    // The same seed gives the same scene whatever the steps of the clock.
    Scene coarse(in, 99, viewWidth(kSize));
    for (double t = 0; t < 600; t += 3.7)
        coarse.advanceTo(t);
    // The fine loop stops at 599.75 and the coarse one at 599.4. Without this last step a run
    // starting in between would be in one history but not in the other.
    coarse.advanceTo(scene.now());
    ASSERT_EQ(coarse.history().size(), scene.history().size());
    for (std::size_t i = 0; i < coarse.history().size(); ++i) {
        EXPECT_EQ(coarse.history()[i].train, scene.history()[i].train);
        // The start must come from the schedule itself. If it were the time of the step that
        // noticed it, steps of 0.25 and 3.7 seconds would give different values here.
        EXPECT_DOUBLE_EQ(coarse.history()[i].start, scene.history()[i].start);
    }
}

// Measures the speed on the screen, from how far the head moves between two frames, and then
// compares the run's stored speed, which has no pixel rounding in it.
TEST_F(SceneFixture, ATrainRunsAtItsSpeedOrAtItsTracksOwn) {
    struct Case {
        QByteArray speed;
        Track track;
        int kmh;
    };
    const Case cases[] = {
        {"120", Track::Front, 120},
        {"350", Track::Front, 350},
        {"45", Track::Rear, 45},
        {"", Track::Front, kDefaultSpeed[int(Track::Front)]},
        {"", Track::Middle, kDefaultSpeed[int(Track::Middle)]},
        {"", Track::Rear, kDefaultSpeed[int(Track::Rear)]},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.speed + " on " + QByteArray::number(int(c.track))).constData());
        SaverFixture g;
        g.addWagon("red", "Red", kRed);
        g.addWagon("cyan", "Cyan", kCyan);
        SaverFixture::Train t;
        // One track and one direction are allowed, so the run found on c.track is this train and
        // its head is its right end.
        t.front = c.track == Track::Front;
        t.middle = c.track == Track::Middle;
        t.rear = c.track == Track::Rear;
        t.toRight = true;
        t.speed = c.speed;
        // The head is the one red wagon, so the rightmost red pixel in a row is the front of the
        // train.
        g.addTrain("Trains", "T", t, {"Red", "Cyan", "Cyan", "Cyan", "Cyan", "Cyan", "Cyan", "Cyan"});
        const SaverInput in = g.load();
        Scene scene(in, 5, viewWidth(kSize));
        SceneRenderer renderer(in);
        renderer.setLook(Season::Autumn, false); // no mast of a nearer track in front
        const double t1 = whenInView(scene, c.track, 0.25, 0.35);
        ASSERT_GT(t1, 0);
        const double dt = 0.5;
        // The red head's right edge on the screen, at two moments.
        auto headColumn = [&](double time) {
            scene.advanceTo(time);
            const QImage frame = renderer.renderFrame(kSize, scene);
            const int rail = SceneRenderer::railRow(c.track, kSize.height());
            // A third of the wagon's height above the rail lies in its coloured part, clear of the
            // transparent rows at the top.
            const int y = rail - renderer.sprite(in.Trains[0].Wagons[0], c.track, kSize.height()).height() / 3;
            // Stays -1 if the row has no red at all. The assertion on x1 catches that before the
            // difference is used.
            int right = -1;
            for (int x = 0; x < kSize.width(); ++x)
                if (frame.pixelColor(x, y) == kRed)
                    right = x;
            return right;
        };
        // The two initialisers run from left to right, which keeps the scene's clock going
        // forwards.
        const int x1 = headColumn(t1), x2 = headColumn(t1 + dt);
        ASSERT_GE(x1, 0);
        const double pixelsPerUnit = kSize.height() / kSceneHeight;
        // From km/h to scene units per second, scaled for the track's distance, times the half
        // second, then to pixels. The tolerance of 1.5 is there because both columns are whole
        // pixels and their difference can be off by about one.
        const double expected = c.kmh * kUnitsPerKmh * kTrackScale[int(c.track)] * dt * pixelsPerUnit;
        EXPECT_NEAR(x2 - x1, expected, 1.5) << x1 << " " << x2 << " t1 " << t1 << " head "
                                            << scene.runOn(c.track)->headAt(t1, scene.viewWidth()) * pixelsPerUnit;
        EXPECT_DOUBLE_EQ(scene.runOn(c.track)->speed, unitsPerSecond(c.kmh, c.track));
    }
}

TEST_F(SceneFixture, WagonsFollowTheHeadInFileOrderAndPureGreenIsTransparent) {
    // Both directions, because the order on the screen is mirrored while the order in the file
    // stays the same.
    for (const bool right : {true, false}) {
        SCOPED_TRACE(right ? "to the right" : "to the left");
        SaverFixture g;
        g.addWagon("red", "Red", kRed);
        // Blue and yellow get different widths, so the comparison of widths below would notice if
        // their pictures were swapped.
        g.addWagon("blue", "Blue", kBlue, 30, 20);
        g.addWagon("yellow", "Yellow", kYellow, 50, 20);
        g.addTrain("Trains", "T", {true, false, false, !right, right, "60"}, {"Red", "Blue", "Yellow"});
        const SaverInput in = g.load();
        Scene scene(in, 11, viewWidth(kSize));
        SceneRenderer renderer(in);
        renderer.setLook(Season::Summer, false);
        ASSERT_GT(whenInView(scene, Track::Front, 0.45, 0.55), 0);
        const QImage frame = renderer.renderFrame(kSize, scene);
        const int rail = SceneRenderer::railRow(Track::Front, kSize.height());
        // The head first in the direction of travel: scanning against it
        // meets red, then blue, then yellow, each as wide as its picture.
        const int y = rail - 10;
        QList<QColor> seen;
        QList<int> widths;
        for (int i = 0; i < kSize.width(); ++i) {
            // Starts at the edge the train is heading for: i = 0 is column 959 for a train to the
            // right and column 0 for one to the left. The head is then met first in both cases.
            const int x = right ? kSize.width() - 1 - i : i;
            const QColor c = frame.pixelColor(x, y);
            // Scenery is skipped and does not end a wagon, so a gap between two wagons goes
            // unnoticed here. The comparison of the rectangles below is what finds one.
            if (c != kRed && c != kBlue && c != kYellow)
                continue;
            // A change of colour opens a new entry in both lists, which keeps seen and widths in
            // step.
            if (seen.isEmpty() || seen.last() != c) {
                seen.append(c);
                widths.append(0);
            }
            ++widths.last();
        }
        EXPECT_EQ(seen, (QList<QColor>{kRed, kBlue, kYellow}));
        // The places come in the order of the train, head first, so the index 0 is red whichever
        // way the train runs.
        const auto places = renderer.wagonPlaces(scene, kSize);
        ASSERT_EQ(places.size(), 3u);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(widths.value(i), places[std::size_t(i)].rect.width(), 2);
        // End to end without a gap.
        for (int i = 0; i < 2; ++i) {
            const QRect a = places[std::size_t(i)].rect, b = places[std::size_t(i + 1)].rect;
            // QRect::right() is the last column inside, hence the + 1: a wagon at 100 with a width
            // of 30 ends at 129 and its neighbour starts at 130. To the right the next wagon lies
            // left of this one, to the left it lies right of it.
            EXPECT_EQ(right ? a.left() : a.right() + 1, right ? b.right() + 1 : b.left());
        }
        // The green top rows show the scenery behind: the same as a frame
        // without the train, and never pure green.
        SaverInput empty = in;
        empty.Trains.clear();
        // Same seed and same look, so the train is the difference. This scene stays at its
        // starting time while the other has moved on, so the comparison also needs scenery in
        // these rows that does not change with the clock.
        Scene none(empty, 11, viewWidth(kSize));
        SceneRenderer plain(empty);
        plain.setLook(Season::Summer, false);
        const QImage behind = plain.renderFrame(kSize, none);
        const QRect red = places[0].rect;
        // The top 4 of the picture's 20 rows are green, scaled to the height drawn: 30 pixels give
        // 6 rows. The loop leaves out the last of them and the outer columns, where the green
        // meets something else.
        const int greenRows = red.height() * 4 / 20;
        int same = 0, total = 0;
        for (int yy = red.top(); yy < red.top() + greenRows - 1; ++yy)
            for (int x = red.left() + 1; x < red.right(); ++x, ++total)
                same += frame.pixel(x, yy) == behind.pixel(x, yy);
        EXPECT_EQ(same, total);
        // If the wagon were drawn so small that no row was left to compare, 0 == 0 would pass
        // above.
        EXPECT_GT(total, 20);
        EXPECT_EQ(count(frame, QColor(0, 255, 0), 0, kSize.height()), 0);
    }
}

// The pictures of wagons about to enter are made ahead, on a thread of their
// own while the frames go on; the frame they then show in is the frame that
// a renderer making every picture at once draws.
TEST_F(SceneFixture, PicturesMadeAheadAreThePicturesMadeAtOnce) {
    for (const bool right : {true, false}) {
        SCOPED_TRACE(right ? "to the right" : "to the left");
        SaverFixture g;
        g.addWagon("red", "Red", kRed, 60, 24, 5);
        g.addWagon("blue", "Blue", kBlue, 45, 20, 7);
        g.addWagon("yellow", "Yellow", kYellow, 70, 22, 3);
        g.addTrain("Trains", "T", {true, false, false, !right, right, "60"},
                   {"Red", "Blue", "Yellow", "Red", "Yellow"});
        const SaverInput in = g.load();
        // A scene of its own finds the moment, so the two scenes that are compared both start
        // fresh from the same seed.
        Scene probe(in, 23, viewWidth(kSize));
        const double at = whenInView(probe, Track::Front, 0.45, 0.55);
        ASSERT_GT(at, 0);
        Scene stepped(in, 23, viewWidth(kSize)), jumped(in, 23, viewWidth(kSize));
        SceneRenderer ahead(in), atOnce(in);
        ahead.setLook(Season::Summer, false);
        atOnce.setLook(Season::Summer, false);
        QImage frame;
        // Steps of 0.04 seconds, 25 frames a second, each of them rendered: the renderer sees the
        // wagons approach and can prepare their pictures, which a single jump would not let it do.
        for (double t = 0; t < at; t += 0.04) {
            stepped.advanceTo(t);
            frame = ahead.renderFrame(kSize, stepped);
        }
        // The loop stops short of at. This step brings the clock to exactly the time of the jumped
        // scene, as even a small difference could shift the train by a pixel.
        stepped.advanceTo(at);
        frame = ahead.renderFrame(kSize, stepped);
        // One jump to the same moment. The comparison relies on the scene being independent of the
        // steps of its clock.
        jumped.advanceTo(at);
        const QImage expected = atOnce.renderFrame(kSize, jumped);
        EXPECT_EQ(frame, expected);
        // Two frames without a train would be equal too, so the train has to be in the picture.
        EXPECT_GT(count(expected, kRed, 0, kSize.height()), 100);
    }
}

TEST_F(SceneFixture, CatenaryDrawsMastsAndWiresOverTheTracks) {
    f.addTrain("Trains", "T", {true, true, true, true, true, ""}, {"Red"});
    const SaverInput in = f.load();
    // This scene is not advanced during the test, so the frames below differ by the look that was
    // set and not by anything that moved.
    Scene scene(in, 3, viewWidth(kSize));
    SceneRenderer renderer(in);
    // Columns where a row at the contact wire is darker with catenary than
    // without it.
    auto wireColumns = [](const QImage &on, const QImage &off, int wire) {
        int n = 0;
        for (int x = 0; x < on.width(); ++x) {
            bool darker = false;
            // One row of play on either side of the wire, and a difference in grey of more than
            // 20, so that a slight change of shade does not count as a wire.
            for (int y = wire - 1; y <= wire + 1; ++y)
                darker = darker || qGray(off.pixel(x, y)) - qGray(on.pixel(x, y)) > 20;
            n += darker;
        }
        return n;
    };
    for (Season s : {Season::Summer, Season::Winter}) {
        renderer.setLook(s, true);
        const QImage on = renderer.renderFrame(kSize, scene);
        renderer.setLook(s, false);
        const QImage off = renderer.renderFrame(kSize, scene);
        // The control: a second frame with the same look. It must show no wire columns against the
        // first, or the count above would prove nothing about the catenary.
        renderer.setLook(s, false);
        const QImage offAgain = renderer.renderFrame(kSize, scene);
        for (int k = 0; k < kTrackCount; ++k) {
            SCOPED_TRACE(k);
            const int wire = SceneRenderer::wireRow(Track(k), kSize.height());
            // The contact wire runs across the whole screen.
            EXPECT_GT(wireColumns(on, off, wire), kSize.width() * 95 / 100);
            EXPECT_EQ(wireColumns(off, offAgain, wire), 0);
        }
        // Masts: columns darker with catenary from the rail up to the wires.
        const int rail = SceneRenderer::railRow(Track::Front, kSize.height());
        const int wire = SceneRenderer::wireRow(Track::Front, kSize.height());
        int mastColumns = 0;
        for (int x = 0; x < kSize.width(); ++x) {
            int darker = 0;
            // Stays 4 rows below the wire and 6 above the rail, so that the wire and the track
            // itself are not taken for a mast.
            for (int y = wire + 4; y < rail - 6; ++y)
                darker += on.pixel(x, y) != off.pixel(x, y);
            // The loop covers rail - wire - 10 rows and nine tenths of them must differ: with the
            // wire at 300 and the rail at 400 that is more than 81 of 90 rows.
            mastColumns += darker > (rail - wire - 10) * 9 / 10;
        }
        EXPECT_GE(mastColumns, 3 * 5); // five masts or more, each a few pixels wide
        // At most 120 columns, so a change across the whole picture cannot pass as masts.
        EXPECT_LE(mastColumns, kSize.width() / 8);
        EXPECT_NE(on, off);
    }
}

TEST(Season, FollowsTheCalendarOrMovesOnEveryTwoDays) {
    struct Case {
        QDate date;
        Season calendar;
    };
    // Pairs of neighbouring days, the last of one season and the first of the next, so a limit
    // that is off by one day shows. The January date checks that winter goes on past the turn of
    // the year.
    const Case cases[] = {
        {QDate(2026, 3, 20), Season::Winter},  {QDate(2026, 3, 21), Season::Spring},
        {QDate(2026, 6, 20), Season::Spring},  {QDate(2026, 6, 21), Season::Summer},
        {QDate(2026, 9, 22), Season::Summer},  {QDate(2026, 9, 23), Season::Autumn},
        {QDate(2026, 12, 20), Season::Autumn}, {QDate(2026, 12, 21), Season::Winter},
        {QDate(2027, 1, 15), Season::Winter},
    };
    for (const Case &c : cases)
        EXPECT_EQ(seasonFor(c.date, false), c.calendar) << c.date.toString().toStdString();
    // Every two days the next season, whatever the month; after eight days
    // the same again.
    const QDate start(2026, 7, 1);
    const Season first = seasonFor(start, true);
    int changes = 0;
    for (int d = 1; d < 16; ++d) {
        const Season a = seasonFor(start.addDays(d - 1), true), b = seasonFor(start.addDays(d), true);
        if (a != b) {
            ++changes;
            // The seasons are numbered 0 to 3 in the order of the cycle, and the remainder leads
            // from the last back to the first.
            EXPECT_EQ(int(b), (int(a) + 1) % 4);
        }
        EXPECT_EQ(seasonFor(start.addDays(d), true), seasonFor(start.addDays(d + 8), true));
    }
    // The number depends on the start. 1 July 2026 has an odd Julian day, so the season already
    // changes at d = 1, then at 3, 5 and so on to 15. A start on an even day would give 7 changes.
    EXPECT_EQ(changes, 8);
    EXPECT_EQ(seasonFor(start.addDays(8), true), first);
    // Ties the cycle to the Julian day: 1 January 2026 is day 2461042, halved 1230521, and the
    // remainder by 4 is season number 1.
    EXPECT_EQ(seasonFor(QDate(2026, 1, 1), true), Season(int((QDate(2026, 1, 1).toJulianDay() / 2) % 4)));
}

TEST(Season, TheSceneryChangesWithTheSeason) {
    // An input without trains, and the catenary off below, so nothing stands in front of the
    // ground that is measured.
    SaverInput in;
    Scene scene(in, 1, viewWidth(kSize));
    SceneRenderer renderer(in);
    // The ground between the middle and the rear track: its mean colour.
    auto ground = [&](Season s) {
        renderer.setLook(s, false);
        const QImage img = renderer.renderFrame(kSize, scene);
        double r = 0, g = 0, b = 0;
        int n = 0;
        // Rows 378 to 398 and every third column, 21 times 320 samples. The mean evens out single
        // tufts or specks, so the limits below can speak of the ground as a whole.
        for (int y = int(kSize.height() * 0.70); y < int(kSize.height() * 0.74); ++y)
            for (int x = 0; x < kSize.width(); x += 3, ++n) {
                const QColor c = img.pixelColor(x, y);
                r += c.red();
                g += c.green();
                b += c.blue();
            }
        return QColor(int(r / n), int(g / n), int(b / n));
    };
    const QColor spring = ground(Season::Spring), summer = ground(Season::Summer), autumn = ground(Season::Autumn),
                 winter = ground(Season::Winter);
    EXPECT_GT(winter.red(), 225); // snow
    EXPECT_GT(winter.blue(), 225);
    for (const QColor &c : {spring, summer})
        EXPECT_GT(c.green(), c.red() + 40);     // green grass
    EXPECT_GT(spring.green(), summer.green());  // fresh green, then deeper
    EXPECT_GT(autumn.red(), summer.red() + 25); // withered
}

TEST(NoTrains, ACalmSceneWithOneLine) {
    SaverFixture f;
    f.addWagon("red", "Red", kRed);
    // Neither train has a wagon that can be drawn: one has none at all, the other names one the
    // catalogue lacks. Loading drops both, which is how the scene ends up without trains.
    f.addTrain("Trains", "Empty", {true, true, true, true, true, ""}, {});
    f.addTrain("Trains", "Unknown", {true, true, true, true, true, ""}, {"Nobody knows"});
    const SaverInput in = f.load();
    ASSERT_TRUE(in.Trains.empty());
    Scene scene(in, 8, viewWidth(kSize));
    SceneRenderer renderer(in);
    renderer.setLook(Season::Summer, true);
    // Gives the scene a minute in which a train could have started, so the empty history means
    // more than it would at time 0.
    scene.advanceTo(60);
    EXPECT_FALSE(scene.hasTrains());
    EXPECT_TRUE(scene.history().empty());
    const QImage frame = renderer.renderFrame(kSize, scene);
    // The line stands in the sky, white; nothing else there is pure white.
    const int white = count(frame, Qt::white, kSize.height() * 30 / 100, kSize.height() * 40 / 100);
    EXPECT_GT(white, 300);
    // The control: the same scene and look with NoTrainText replaced. If white is gone from the
    // band, the pixels counted before were the line and not clouds or wires.
    SaverInput silent = in;
    silent.NoTrainText = "";
    SceneRenderer quiet(silent);
    quiet.setLook(Season::Summer, true);
    EXPECT_EQ(count(quiet.renderFrame(kSize, scene), Qt::white, kSize.height() * 30 / 100, kSize.height() * 40 / 100),
              0);
}

} // namespace

namespace {

// A wagon the catalogue lacks and a picture in a foreign format are left
// out: the rest of the train runs, coupled without a gap.
TEST(BadData, TheRestOfTheTrainRunsCoupled) {
    SaverFixture f;
    f.addWagon("red", "Red", kRed);
    f.addWagon("blue", "Blue", kBlue);
    f.win->addWagon("gif.wgn", "NAAM=Gif\r\nBITMAP=gif.bmp\r\n");
    // Named as a bitmap, but the content starts with the signature of a GIF, so the format has to
    // be recognised from the bytes and not from the name.
    f.win->addPictureFile("gif.bmp", "GIF89a\x01\x00\x01\x00\x80\x00\x00");
    // The two bad wagons stand in the middle, between red and blue, where leaving them out could
    // open a gap.
    f.addTrain("Trains", "T", {true, false, false, false, true, "80"}, {"Red", "Nobody", "Gif", "Blue"});
    const SaverInput in = f.load();
    ASSERT_EQ(in.Trains.size(), 1u);
    Scene scene(in, 12, viewWidth(kSize));
    SceneRenderer renderer(in);
    renderer.setLook(Season::Spring, false);
    ASSERT_GT(whenInView(scene, Track::Front, 0.5, 0.6), 0);
    const QImage frame = renderer.renderFrame(kSize, scene);
    const auto places = renderer.wagonPlaces(scene, kSize);
    ASSERT_EQ(places.size(), 2u);
    const int y = SceneRenderer::railRow(Track::Front, kSize.height()) - 10;
    const QRect red = places[0].rect, blue = places[1].rect;
    // The train runs to the right, so blue, behind red, lies to its left. Its last column must
    // touch red's first.
    EXPECT_EQ(blue.right() + 1, red.left());
    // Sampled two pixels inside each end, so that the wagons are shown to fill their rectangles
    // right up to the coupling.
    EXPECT_EQ(frame.pixelColor(red.left() + 2, y), kRed);
    EXPECT_EQ(frame.pixelColor(red.right() - 2, y), kRed);
    EXPECT_EQ(frame.pixelColor(blue.right() - 2, y), kBlue);
    EXPECT_EQ(frame.pixelColor(blue.left() + 2, y), kBlue);
    // Three pixels behind the last wagon there must be scenery again: nothing of the train is
    // drawn beyond the places reported.
    EXPECT_NE(frame.pixelColor(blue.left() - 3, y), kBlue);
    EXPECT_NE(frame.pixelColor(blue.left() - 3, y), kRed);
}

} // namespace
