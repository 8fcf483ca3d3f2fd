// One frame of the screensaver's full scene at 1920 x 1080, three trains of
// 30 wagons on the three tracks with catenary, beside copying one full-screen
// image in the same run (target: a frame at most 3 x that copy). Also one
// second of animation at the normal frame rate (25) and with Fast (60): the
// CPU time it takes, and the frame rate a frame's time allows.
//
// A frame as it is put on screen: through the screensaver's window on the
// offscreen platform, the scene moved on, the posted repaint handled and the
// backing store flushed, interleaved with one full-screen copy in each round
// (target: at most 1.5 x that copy); and a second of animation that way, in
// the process's CPU time.
//
// Memory: a child run of this program plays a train of 30 and one of 2,000
// wagons of distinct pictures, read from an installation on disk, and
// reports its peak resident memory (target: 2,000 wagons at most 2 x 30) and
// its frames' CPU times while the train starts (target: none above 2 x the
// median).
#include "bench/MedianReporter.h"
#include "catalogue/WagonPicture.h"
#include "editor/TrainFile.h"
#include "program/Startup.h"
#include "screensaver/SaverWidget.h"
#include "screensaver/Scene.h"
#include "screensaver/SceneRenderer.h"
#include "tools/fixtures/DemoWagons.h"
#include "tools/fixtures/InstallationBuilder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>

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

// The screensaver's window at full size, its clock at the moment when every
// track's train covers the screen.
struct WindowAtWork {
    SaverInput in = benchInput();
    double now = fullScene(in).now();
    SaverWidget w{in, 1};
    WindowAtWork() {
        w.setClock([this] { return now; });
        w.resize(kScreen);
        w.show();
        QCoreApplication::processEvents();
        w.repaint(); // layers and scaled pictures made once
    }
    // One frame as the timer makes it: the scene moved on, its changes
    // posted and painted into the backing store, which is flushed.
    void frame(double dt) {
        now += dt;
        w.tick();
        QCoreApplication::processEvents();
    }
};

void BM_WindowFrameVsCopy(benchmark::State &state) {
    WindowAtWork win;
    QImage from(kScreen, QImage::Format_RGB32), to(kScreen, QImage::Format_RGB32);
    from.fill(qRgb(90, 140, 200));
    to.fill(0);
    double copySeconds = 0, frameSeconds = 0;
    for (auto _ : state) {
        const auto a = std::chrono::steady_clock::now();
        std::memcpy(to.bits(), from.constBits(), std::size_t(from.sizeInBytes()));
        benchmark::DoNotOptimize(to.bits());
        benchmark::ClobberMemory();
        const auto b = std::chrono::steady_clock::now();
        win.frame(1.0 / 25);
        const auto c = std::chrono::steady_clock::now();
        const double copy = std::chrono::duration<double>(b - a).count();
        const double frame = std::chrono::duration<double>(c - b).count();
        copySeconds += copy;
        frameSeconds += frame;
        state.SetIterationTime(frame);
    }
    state.counters["copy_us"] = 1e6 * copySeconds / double(state.iterations());
    state.counters["ratio"] = copySeconds > 0 ? frameSeconds / copySeconds : 0;
}

// One second of animation through the window at the given frame rate, in
// the process's CPU time.
void BM_WindowAnimationSecond(benchmark::State &state) {
    const int fps = int(state.range(0));
    WindowAtWork win;
    for (auto _ : state)
        for (int i = 0; i < fps; ++i)
            win.frame(1.0 / fps);
}

BENCHMARK(BM_WindowFrameVsCopy)
    ->UseManualTime()
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WindowAnimationSecond)
    ->Arg(25)
    ->Arg(60)
    ->MeasureProcessCPUTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyFullScreen)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame)->Arg(1)->Arg(0)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnimationSecond)
    ->Arg(25)
    ->Arg(60)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

} // namespace

// The peak resident memory of this process in kB (VmHWM), 0 when unknown.
long peakKilobytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

// The child run: a train of n wagons of distinct 190 x 56 pictures on the
// front track, from an installation on disk, played at 25 frames a second
// while it starts and then at places along its whole length.
int memoryRun(int n) {
    QTemporaryDir dir;
    kivo::fixtures::InstallationBuilder win(dir.path() + QStringLiteral("/windows"));
    win.makeDataDir();
    QList<QByteArray> names;
    for (int i = 0; i < n; ++i) {
        const QByteArray base = "w" + QByteArray::number(i);
        const QByteArray name = "Wagon " + QByteArray::number(i);
        win.addWagon(base + ".wgn", "NAAM=" + name + "\r\nBITMAP=" + base + ".bmp\r\n");
        QImage img(190, 56, QImage::Format_RGB32);
        img.fill(qRgb(0, 255, 0));
        QPainter p(&img);
        p.fillRect(4, 8, 182, 40, QColor::fromHsv(i * 37 % 360, 120 + i % 120, 100 + i * 7 % 150));
        p.fillRect(10 + i % 150, 14, 20, 10, Qt::white);
        p.end();
        win.addPicture(base + ".bmp", img);
        names << name;
    }
    win.addTrain("Trains", "Long", kivo::trainFileText({true, false, false, true, false}, "120", names, {}));
    kivo::KivoList list;
    kivo::KivoList *previous = kivo::setKivo(&list);
    list.start = kivo::discoverStartup({}, win.systemRoot());
    const SaverInput in = kivo::saver::loadSaverInput(list);
    kivo::setKivo(previous);
    if (in.Trains.size() != 1 || int(in.Trains[0].Wagons.size()) != n) {
        std::fprintf(stderr, "the train of %d wagons did not load\n", n);
        return 1;
    }
    Scene scene(in, 3, kScreen.width() * kSceneHeight / kScreen.height());
    SceneRenderer renderer(in);
    renderer.setLook(Season::Summer, true);
    QImage frame(kScreen, QImage::Format_RGB32);
    // The first seconds, frame by frame: the scene's first train starts
    // within them (after at most 2.5 s).
    // Each frame's work in this thread's CPU time, so that the machine's
    // other work does not count as the frame's.
    auto threadMicroseconds = [] {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
    };
    std::vector<double> times;
    for (int i = 0; i < 25 * 8; ++i) {
        scene.advanceTo(i / 25.0);
        const double before = threadMicroseconds();
        renderer.render(frame, scene);
        times.push_back(threadMicroseconds() - before);
    }
    // The frames from the train's start on, while its first wagons enter.
    double startMax = 0;
    if (const TrainRun *first = scene.runOn(Track::Front))
        for (std::size_t i = std::size_t(std::ceil(first->start * 25)); i < times.size() && i / 25.0 < first->start + 1;
             ++i)
            startMax = std::max(startMax, times[i]);
    // Then at places along the whole train, until it has left.
    const TrainRun *r = scene.runOn(Track::Front);
    const double end = r ? r->start + (scene.viewWidth() + r->length) / r->speed : 0;
    for (int k = 1; k <= 40 && r; ++k) {
        scene.advanceTo(8 + (end - 8) * k / 40.0);
        renderer.render(frame, scene);
    }
    // The first frames make the layers of the scenery: left out.
    std::vector<double> start(times.begin() + 5, times.end());
    std::vector<double> sorted = start;
    std::sort(sorted.begin(), sorted.end());
    std::printf("peak_kb=%ld median_us=%.0f start_us=%.0f max_us=%.0f held=%d\n", peakKilobytes(),
                sorted[sorted.size() / 2], startMax, sorted.back(), renderer.spritesHeld());
    return 0;
}

struct MemoryFigures {
    long peakKb = 0;
    double medianUs = 0, startUs = 0, maxUs = 0;
};

MemoryFigures runChild(const char *self, int n) {
    QProcess p;
    p.start(QString::fromLocal8Bit(self), {QStringLiteral("--memory-run"), QString::number(n)});
    MemoryFigures m;
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        return m;
    for (const QByteArray &field : p.readAllStandardOutput().trimmed().split(' ')) {
        const QList<QByteArray> kv = field.split('=');
        if (kv.size() != 2)
            continue;
        if (kv[0] == "peak_kb")
            m.peakKb = kv[1].toLong();
        else if (kv[0] == "median_us")
            m.medianUs = kv[1].toDouble();
        else if (kv[0] == "start_us")
            m.startUs = kv[1].toDouble();
        else if (kv[0] == "max_us")
            m.maxUs = kv[1].toDouble();
    }
    return m;
}

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && std::strcmp(argv[1], "--memory-run") == 0) {
        QGuiApplication app(argc, argv);
        return memoryRun(std::atoi(argv[2]));
    }
    QApplication app(argc, argv);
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
    const double onScreen = reporter.real("BM_WindowFrameVsCopy");
    if (onScreen > 0)
        std::printf("frame on screen through the window %.0f us, full-screen copy beside it %.0f us: ratio %.2f "
                    "(target <= 1.50)\n",
                    onScreen, reporter.counter("BM_WindowFrameVsCopy", "copy_us"),
                    reporter.counter("BM_WindowFrameVsCopy", "ratio"));
    for (int fps : {25, 60}) {
        const double second = reporter.cpu("BM_WindowAnimationSecond/" + std::to_string(fps));
        if (second > 0)
            std::printf("through the window, %s (%d frames a second): %.0f ms process CPU per second of animation\n",
                        fps == 60 ? "Fast" : "normal", fps, second);
    }
    // Memory, in child runs of their own (peak memory only grows in a
    // process). Fewer wagons in a smoke run, where only running counts.
    const bool smoke = qEnvironmentVariableIsSet("KIVO_BENCH_SMOKE");
    const MemoryFigures small = runChild(argv[0], 30), large = runChild(argv[0], smoke ? 200 : 2000);
    if (small.peakKb <= 0 || large.peakKb <= 0) {
        std::printf("ERROR OCCURRED: the memory runs did not report\n");
        return 1;
    }
    std::printf("peak memory: 30 wagons %ld kB, %d wagons %ld kB: ratio %.2f (target <= 2.00)\n", small.peakKb,
                smoke ? 200 : 2000, large.peakKb, double(large.peakKb) / double(small.peakKb));
    for (const auto &[n, m] : {std::pair{30, small}, std::pair{smoke ? 200 : 2000, large}})
        std::printf("%d wagons: frames' CPU median %.0f us; longest in the second the train starts %.0f us (%.2f x, "
                    "target <= 2.00 x); longest of all %.0f us\n",
                    n, m.medianUs, m.startUs, m.startUs / std::max(1.0, m.medianUs), m.maxUs);
    benchmark::Shutdown();
    return 0;
}
