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
// reports its peak resident memory (target: 2,000 wagons at most 2 x 30).
//
// A train's start: the same child run starts the train 15 times, each time
// with a renderer made afresh, and compares the longest frame of the start
// (from 1 s before the head enters to 1 s after) with the median frame of
// the two seconds after, the same scene with the train running (target:
// at most 2 x). It gives the median and range of that ratio over the
// starts in this thread's CPU time and in wall time, the ratio over frames
// that are each the median of that frame in all starts, and how many
// pictures a frame had to make itself because they were not made ahead.
// Where valgrind is installed, one start under callgrind gives the same
// ratio in instructions, which the machine's other work does not change.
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
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define KIVO_HAVE_CALLGRIND 1
#else
#define KIVO_HAVE_CALLGRIND 0
#endif

#include <algorithm>
#include <chrono>
#include <cmath>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <optional>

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

// A train of n wagons of distinct 190 x 56 pictures on the front track, in
// an installation on disk that lasts as long as this.
struct LongTrain {
    QTemporaryDir dir;
    SaverInput in;
    explicit LongTrain(int n) {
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
        in = kivo::saver::loadSaverInput(list);
        kivo::setKivo(previous);
    }
    bool loaded(int n) const { return in.Trains.size() == 1 && int(in.Trains[0].Wagons.size()) == n; }
};

// This thread's CPU time and the wall clock, in microseconds.
double threadMicroseconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e6 + double(ts.tv_nsec) / 1e3;
}
double wallMicroseconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1e6 + double(ts.tv_nsec) / 1e3;
}

double medianOf(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One frame as the screensaver's loop makes it: the scene moved on, the
// frame drawn. Under callgrind the instructions of each are counted alone
// (this thread's only) and written out after it.
void measuredFrame(SceneRenderer &renderer, QImage &frame, Scene &scene, double t) {
#if KIVO_HAVE_CALLGRIND
    CALLGRIND_TOGGLE_COLLECT;
#endif
    scene.advanceTo(t);
    renderer.render(frame, scene);
#if KIVO_HAVE_CALLGRIND
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_DUMP_STATS;
#endif
}

// The seed of a scene whose first train enters after its first 2 s: the
// window of its start then begins a second after the scene's first frame,
// so that the first frames of the screensaver itself (those after the one
// that draws the scenery's layers cost more for a few frames, with the same
// instructions) stay out of it.
unsigned lateStartSeed(const SaverInput &in) {
    for (unsigned seed = 1; seed < 100; ++seed) {
        Scene scene(in, seed, kScreen.width() * kSceneHeight / kScreen.height());
        scene.advanceTo(Scene::kFirstPauseMax);
        const TrainRun *r = scene.runOn(Track::Front);
        if (r && r->start >= 2.0)
            return seed;
    }
    return 1;
}

// A train's start, frame by frame at 25 frames a second, with a renderer
// made afresh: "start" are the frames from 1 s before the train's head
// enters (its first picture is then made ahead) until 1 s after (its first
// wagons entering), "running" the two seconds after them, the same scene
// with the train under way: the yardstick of the start frames. The frames
// come one after the other, without the pause the window leaves between
// them, unless the maker of the pictures is waited for between frames
// (in the run under callgrind, where the threads take turns).
struct StartFrames {
    std::vector<double> cpu, wall; // per frame of the start and running
    std::size_t startEnd = 0;      // frames [0, startEnd) are the start
    int before = 0;                // frames drawn before those
    int madeInFrames = 0;
};

StartFrames playStart(const SaverInput &in, unsigned seed, bool waitForMaker) {
    Scene probe(in, seed, kScreen.width() * kSceneHeight / kScreen.height());
    probe.advanceTo(Scene::kFirstPauseMax);
    const TrainRun *run = probe.runOn(Track::Front);
    StartFrames out;
    if (!run)
        return out;
    const double entry = run->start;
    Scene scene(in, seed, kScreen.width() * kSceneHeight / kScreen.height());
    SceneRenderer renderer(in);
    renderer.setLook(Season::Summer, true);
    QImage frame(kScreen, QImage::Format_RGB32);
    measuredFrame(renderer, frame, scene, 0); // the layers of the scenery
    out.before = 1;
    for (int i = 1; i / 25.0 < entry + 3; ++i) {
        const double t = i / 25.0;
        if (waitForMaker)
            renderer.finishAhead();
        if (t < entry - 1) {
            measuredFrame(renderer, frame, scene, t);
            ++out.before;
            continue;
        }
        if (t >= entry + 1 && out.startEnd == 0)
            out.startEnd = out.cpu.size();
        const double c = threadMicroseconds(), w = wallMicroseconds();
        measuredFrame(renderer, frame, scene, t);
        out.cpu.push_back(threadMicroseconds() - c);
        out.wall.push_back(wallMicroseconds() - w);
    }
    out.madeInFrames = renderer.picturesMadeInFrames();
    return out;
}

// The longest start frame over the median running frame, of one start.
double startRatio(const std::vector<double> &frames, std::size_t startEnd) {
    if (startEnd == 0 || startEnd >= frames.size())
        return 0;
    const double longest = *std::max_element(frames.begin(), frames.begin() + std::ptrdiff_t(startEnd));
    return longest / std::max(1e-3, medianOf({frames.begin() + std::ptrdiff_t(startEnd), frames.end()}));
}

// The same over frames that are each the median of that frame in every
// start: the frame's own cost, without the machine's passing noise.
double typicalStartRatio(const std::vector<StartFrames> &starts, bool wall) {
    if (starts.empty())
        return 0;
    std::vector<double> typical;
    for (std::size_t i = 0; i < starts[0].cpu.size(); ++i) {
        std::vector<double> at;
        for (const StartFrames &s : starts)
            if (i < s.cpu.size())
                at.push_back(wall ? s.wall[i] : s.cpu[i]);
        typical.push_back(medianOf(at));
    }
    return startRatio(typical, starts[0].startEnd);
}

// The child run: a train of n wagons, played at 25 frames a second while it
// starts and then at places along its whole length (peak memory); then its
// start again and again, each time with a renderer made afresh.
int memoryRun(int n, int starts) {
    LongTrain train(n);
    if (!train.loaded(n)) {
        std::fprintf(stderr, "the train of %d wagons did not load\n", n);
        return 1;
    }
    const SaverInput &in = train.in;
    {
        Scene scene(in, 3, kScreen.width() * kSceneHeight / kScreen.height());
        SceneRenderer renderer(in);
        renderer.setLook(Season::Summer, true);
        QImage frame(kScreen, QImage::Format_RGB32);
        for (int i = 0; i < 25 * 8; ++i)
            measuredFrame(renderer, frame, scene, i / 25.0);
        const TrainRun *r = scene.runOn(Track::Front);
        const double end = r ? r->start + (scene.viewWidth() + r->length) / r->speed : 0;
        for (int k = 1; k <= 40 && r; ++k)
            measuredFrame(renderer, frame, scene, 8 + (end - 8) * k / 40.0);
        std::printf("peak_kb=%ld held=%d ", peakKilobytes(), renderer.spritesHeld());
    }
    const unsigned seed = lateStartSeed(in);
    std::vector<StartFrames> runs;
    std::vector<double> cpuRatios, wallRatios, running;
    int madeInFrames = 0;
    for (int k = 0; k < starts; ++k) {
        runs.push_back(playStart(in, seed, false));
        const StartFrames &s = runs.back();
        cpuRatios.push_back(startRatio(s.cpu, s.startEnd));
        wallRatios.push_back(startRatio(s.wall, s.startEnd));
        running.push_back(medianOf({s.cpu.begin() + std::ptrdiff_t(s.startEnd), s.cpu.end()}));
        madeInFrames += s.madeInFrames;
    }
    std::sort(cpuRatios.begin(), cpuRatios.end());
    std::sort(wallRatios.begin(), wallRatios.end());
    std::printf("running_us=%.0f cpu_ratio=%.2f cpu_min=%.2f cpu_max=%.2f cpu_typical=%.2f wall_ratio=%.2f "
                "wall_min=%.2f wall_max=%.2f wall_typical=%.2f made_in_frames=%d\n",
                medianOf(running), medianOf(cpuRatios), cpuRatios.front(), cpuRatios.back(),
                typicalStartRatio(runs, false), medianOf(wallRatios), wallRatios.front(), wallRatios.back(),
                typicalStartRatio(runs, true), madeInFrames);
    return 0;
}

// The child run under callgrind: one start, its frames' instructions
// counted by the tool, which dumps them after each measuredFrame.
int framesRun(int n) {
    LongTrain train(n);
    if (!train.loaded(n))
        return 1;
    const StartFrames s = playStart(train.in, lateStartSeed(train.in), true);
    std::printf("before=%d start_frames=%zu frames=%zu made_in_frames=%d\n", s.before, s.startEnd, s.cpu.size(),
                s.madeInFrames);
    return 0;
}

using Figures = std::map<QByteArray, double>;

Figures parseFigures(const QByteArray &out) {
    Figures m;
    for (const QByteArray &field : out.simplified().split(' ')) {
        const QList<QByteArray> kv = field.split('=');
        if (kv.size() == 2)
            m[kv[0]] = kv[1].toDouble();
    }
    return m;
}

Figures runChild(const char *self, int n, int starts) {
    QProcess p;
    p.start(QString::fromLocal8Bit(self),
            {QStringLiteral("--memory-run"), QString::number(n), QString::number(starts)});
    if (!p.waitForFinished(1200000) || p.exitCode() != 0)
        return {};
    return parseFigures(p.readAllStandardOutput());
}

// One start under callgrind: the instructions of each frame, and the ratio
// of the longest start frame to the median running frame. Empty when
// valgrind is not installed.
struct Instructions {
    double ratio = 0, runningK = 0, longestK = 0;
    int madeInFrames = 0;
};
std::optional<Instructions> countInstructions(const char *self, int n) {
    const QString valgrind = QStandardPaths::findExecutable(QStringLiteral("valgrind"));
    QTemporaryDir out;
    if (!KIVO_HAVE_CALLGRIND || valgrind.isEmpty() || !out.isValid())
        return std::nullopt;
    QProcess p;
    p.start(valgrind, {QStringLiteral("--tool=callgrind"), QStringLiteral("--collect-atstart=no"),
                       QStringLiteral("--callgrind-out-file=") + out.filePath(QStringLiteral("cg")),
                       QString::fromLocal8Bit(self), QStringLiteral("--frames-run"), QString::number(n)});
    if (!p.waitForFinished(1800000) || p.exitCode() != 0)
        return std::nullopt;
    const Figures f = parseFigures(p.readAllStandardOutput());
    const auto startFrames = std::size_t(f.count("start_frames") ? f.at("start_frames") : 0);
    // Dump k (from 1) is the k-th frame; those of the start and running
    // come after the first frames.
    std::vector<double> frames;
    const int before = f.count("before") ? int(f.at("before")) : 0;
    for (int k = before + 1; before > 0; ++k) {
        QFile dump(out.filePath(QStringLiteral("cg.%1").arg(k)));
        if (!dump.open(QIODevice::ReadOnly))
            break;
        double count = -1;
        while (!dump.atEnd()) {
            const QByteArray line = dump.readLine();
            if (line.startsWith("summary:") || line.startsWith("totals:")) {
                count = line.mid(line.indexOf(':') + 1).trimmed().split(' ').first().toDouble();
                break;
            }
        }
        if (count < 0)
            break;
        frames.push_back(count);
    }
    if (startFrames == 0 || frames.size() <= startFrames)
        return std::nullopt;
    Instructions r;
    r.ratio = startRatio(frames, startFrames);
    r.madeInFrames = f.count("made_in_frames") ? int(f.at("made_in_frames")) : 0;
    r.runningK = medianOf({frames.begin() + std::ptrdiff_t(startFrames), frames.end()}) / 1e3;
    r.longestK = *std::max_element(frames.begin(), frames.begin() + std::ptrdiff_t(startFrames)) / 1e3;
    return r;
}

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 4 && std::strcmp(argv[1], "--memory-run") == 0) {
        QGuiApplication app(argc, argv);
        return memoryRun(std::atoi(argv[2]), std::atoi(argv[3]));
    }
    if (argc == 3 && std::strcmp(argv[1], "--frames-run") == 0) {
        QGuiApplication app(argc, argv);
        return framesRun(std::atoi(argv[2]));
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
    // Memory and starts, in child runs of their own (peak memory only grows
    // in a process). Fewer wagons and starts in a smoke run, where only
    // running counts.
    const bool smoke = qEnvironmentVariableIsSet("KIVO_BENCH_SMOKE");
    const int large = smoke ? 200 : 2000, starts = smoke ? 2 : 15;
    const Figures a = runChild(argv[0], 30, starts), b = runChild(argv[0], large, starts);
    if (!a.count("peak_kb") || !b.count("peak_kb") || !a.count("cpu_ratio") || !b.count("cpu_ratio")) {
        std::printf("ERROR OCCURRED: the memory runs did not report\n");
        return 1;
    }
    std::printf("peak memory: 30 wagons %.0f kB, %d wagons %.0f kB: ratio %.2f (target <= 2.00)\n", a.at("peak_kb"),
                large, b.at("peak_kb"), b.at("peak_kb") / a.at("peak_kb"));
    for (const auto &[n, m] : {std::pair{30, a}, std::pair{large, b}}) {
        std::printf("%d wagons, %d starts: the longest frame of a train's start against the median frame of the "
                    "train running (target <= 2.00 x):\n",
                    n, starts);
        std::printf("  thread CPU: median %.2f x (range %.2f-%.2f), each frame's median over the starts %.2f x; "
                    "running frame %.0f us\n",
                    m.at("cpu_ratio"), m.at("cpu_min"), m.at("cpu_max"), m.at("cpu_typical"), m.at("running_us"));
        std::printf("  wall:       median %.2f x (range %.2f-%.2f), each frame's median over the starts %.2f x\n",
                    m.at("wall_ratio"), m.at("wall_min"), m.at("wall_max"), m.at("wall_typical"));
        std::printf("  pictures made in frames rather than ahead: %.0f; held at the end: %.0f\n",
                    m.at("made_in_frames"), m.at("held"));
        if (!smoke)
            if (const auto ins = countInstructions(argv[0], n))
                std::printf("  instructions (callgrind, one start, the pictures' maker waited for between frames): "
                            "longest start frame %.0f k, median running frame %.0f k: %.2f x; pictures made in "
                            "frames %d\n",
                            ins->longestK, ins->runningK, ins->ratio, ins->madeInFrames);
    }
    benchmark::Shutdown();
    return 0;
}
