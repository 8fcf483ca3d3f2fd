// The demo installation as the screensaver shows it: every season, with and
// without catenary. With KIVO_SAVER_SHOTS=<dir> the frames are also saved
// there as PNG files, to look at them.
#include "screensaver/Scene.h"
#include "screensaver/SceneRenderer.h"
#include "tests/screensaver/SaverFixture.h"
#include "tools/fixtures/DemoTrains.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace kivo::saver;

namespace {

TEST(SceneLook, TheDemoRunsTrainsOnAllThreeTracksInEverySeason) {
    test::SaverFixture f;
    f.win->writeDemo();
    const SaverInput input = f.load();
    ASSERT_GE(input.Trains.size(), 6u);
    // Every demo train runs whole, the names with umlauts included, but for
    // the one wagon of the demo that the catalogue lacks on purpose.
    EXPECT_EQ(input.Trains.size(), std::size_t(kivo::fixtures::demoTrains().size()));
    int leftOut = 0;
    for (const SaverTrain &t : input.Trains) {
        leftOut += t.LeftOut;
        if (t.LeftOut != 0)
            EXPECT_FALSE(t.Wagons.empty()) << t.Name.constData(); // the rest still runs
    }
    EXPECT_EQ(leftOut, 1);
    const QSize size(1920, 1080);
    Scene scene(input, 7, size.width() * kSceneHeight / size.height());
    // The moment when all three tracks have a train in view.
    double when = -1;
    for (double t = 0; t < 120 && when < 0; t += 0.5) {
        scene.advanceTo(t);
        int tracks = 0;
        for (int k = 0; k < kTrackCount; ++k) {
            const TrainRun *r = scene.runOn(Track(k));
            if (r && r->headAt(t, scene.viewWidth()) > 500 && r->headAt(t, scene.viewWidth()) < 1400)
                ++tracks;
        }
        if (tracks == 3)
            when = t;
    }
    ASSERT_GT(when, 0) << "never three trains in view at once";
    SceneRenderer renderer(input);
    const QString shots = qEnvironmentVariable("KIVO_SAVER_SHOTS");
    QList<QImage> frames;
    for (Season s : {Season::Spring, Season::Summer, Season::Autumn, Season::Winter}) {
        for (bool catenary : {true, false}) {
            renderer.setLook(s, catenary);
            const QImage frame = renderer.renderFrame(size, scene);
            ASSERT_EQ(frame.size(), size);
            for (const QImage &other : frames)
                EXPECT_NE(frame, other);
            frames.append(frame);
            // The same scene in a preview's window: the scenery and the trains
            // scaled down, the wires still there.
            const QImage small = renderer.renderFrame(QSize(152, 112), scene);
            EXPECT_NE(small.pixel(76, 4), small.pixel(76, 108));
            if (!shots.isEmpty()) {
                small.save(shots +
                           QStringLiteral("/%1-%2-preview.png").arg(seasonName(s), catenary ? "catenary" : "plain"));
                QDir().mkpath(shots);
                frame.save(shots + QStringLiteral("/%1-%2.png").arg(seasonName(s), catenary ? "catenary" : "plain"));
            }
        }
    }
}

} // namespace
