// One frame of the screensaver's full scene at 1920 x 1080, three trains of
// 30 wagons on the three tracks with catenary, beside copying one full-screen
// image in the same run (target: a frame at most 3 x that copy). Also one
// second of animation at the normal frame rate (25) and with Fast (60): the
// CPU time it takes, and the frame rate a frame's time allows.
#include "bench/MedianReporter.h"
#include "catalogue/WagonPicture.h"
#include "screensaver/Scene.h"
#include "screensaver/SceneRenderer.h"
#include "tools/fixtures/DemoWagons.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>

using namespace kivo::saver;

namespace {

const QSize kScreen(1920, 1080);

// Three trains of 30 demo wagons, one for each track, running to the right.
SaverInput benchInput() {
    SaverInput in;
    for (const kivo::fixtures::DemoWagon &w : kivo::fixtures::demoWagons())
        in.Pictures.add(kivo::maskedWagonPicture(w.picture));
    for (int t = 0; t < kTrackCount; ++t) {
        SaverTrain train;
        train.Name = "Bench " + QByteArray::number(t);
        train.Tracks[t] = true;
        train.ToRight = true;
        train.Speed = 100;
        for (int i = 0; i < 30; ++i)
            train.Wagons.push_back((i * 7 + t * 3) % in.Pictures.size());
        in.Trains.push_back(train);
    }
    return in;
}

// A scene in which every track's train covers the whole width.
Scene fullScene(const SaverInput &in) {
    Scene scene(in, 1, kScreen.width() * kSceneHeight / kScreen.height());
    for (double t = 0; t < 200; t += 0.1) {
        scene.advanceTo(t);
        bool covered = true;
        for (int k = 0; k < kTrackCount; ++k) {
            const TrainRun *r = scene.runOn(Track(k));
            covered = covered && r && r->headAt(t, scene.viewWidth()) > scene.viewWidth() &&
                      r->headAt(t, scene.viewWidth()) - r->length < 0;
        }
        if (covered)
            break;
    }
    return scene;
}

void BM_CopyFullScreen(benchmark::State &state) {
    QImage from(kScreen, QImage::Format_RGB32), to(kScreen, QImage::Format_RGB32);
    from.fill(qRgb(90, 140, 200));
    to.fill(0);
    for (auto _ : state) {
        std::memcpy(to.bits(), from.constBits(), std::size_t(from.sizeInBytes()));
        benchmark::DoNotOptimize(to.bits());
        benchmark::ClobberMemory();
    }
}

void BM_Frame(benchmark::State &state) {
    const SaverInput in = benchInput();
    Scene scene = fullScene(in);
    SceneRenderer renderer(in);
    renderer.setLook(Season::Summer, state.range(0) != 0);
    QImage frame(kScreen, QImage::Format_RGB32);
    renderer.render(frame, scene); // layers and scaled pictures made once
    for (auto _ : state) {
        renderer.render(frame, scene);
        benchmark::DoNotOptimize(frame.bits());
    }
    state.counters["wagons"] = double(renderer.wagonPlaces(scene, kScreen).size());
}

// One second of animation at the given frame rate, as the window runs it:
// move the scene on, draw the frame.
void BM_AnimationSecond(benchmark::State &state) {
    const int fps = int(state.range(0));
    const SaverInput in = benchInput();
    Scene scene = fullScene(in);
    SceneRenderer renderer(in);
    renderer.setLook(Season::Summer, true);
    QImage frame(kScreen, QImage::Format_RGB32);
    renderer.render(frame, scene);
    double t = scene.now();
    for (auto _ : state) {
        for (int i = 0; i < fps; ++i) {
            t += 1.0 / fps;
            scene.advanceTo(t);
            renderer.render(frame, scene);
        }
        benchmark::DoNotOptimize(frame.bits());
    }
}

BENCHMARK(BM_CopyFullScreen)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame)->Arg(1)->Arg(0)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnimationSecond)
    ->Arg(25)
    ->Arg(60)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    kivo::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double copy = reporter.cpu("BM_CopyFullScreen");
    const double frame = reporter.cpu("BM_Frame/1");
    const double plain = reporter.cpu("BM_Frame/0");
    if (copy > 0 && frame > 0) {
        std::printf(
            "frame with catenary %.0f us, without %.0f us, full-screen copy %.0f us: ratio %.2f (target <= 3.00)\n",
            frame, plain, copy, frame / copy);
        std::printf("frame rate a frame's time allows: %.0f frames a second\n", 1e6 / frame);
    }
    for (int fps : {25, 60}) {
        const double second = reporter.cpu("BM_AnimationSecond/" + std::to_string(fps));
        if (second > 0)
            std::printf("%s (%d frames a second): %.0f ms CPU per second of animation (%.0f %% of one core)\n",
                        fps == 60 ? "Fast" : "normal", fps, second, second / 10);
    }
    benchmark::Shutdown();
    return 0;
}
