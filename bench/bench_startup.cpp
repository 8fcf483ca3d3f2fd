// Time from process start to the main window's first complete frame, for
// Kivo_Vovo in configuration mode on the demo installation and for two
// yardsticks: an empty window of the same size, and a plain window with the
// main window's controls and texts. The three run interleaved, round after
// round in a rotating order, so that a slower or busier moment of the
// machine falls on all of them alike. Each program writes the moment of its
// first complete frame on the monotonic clock (platform/FirstFrameGui.h);
// what the program does after that (ending, freeing the fonts) is not timed.
//
// Reported as counters: the median of each program in milliseconds, and the
// ratios of Kivo_Vovo's median to the yardsticks' (targets: at most 1.15 x
// the full yardstick); and the median peak of the resident memory at the
// first frame of each, with Kivo_Vovo's ratio to the full yardstick's
// (target: at most 1.1 x). KIVO_STARTUP_ROUNDS sets the number of rounds (21).
// Uses the display in DISPLAY when there is one, else the offscreen platform.
#include "bench/BenchSupport.h"
#include "tools/fixtures/InstallationBuilder.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <optional>
#include <vector>

namespace {

QString binaryDir() { return QCoreApplication::applicationDirPath() + QStringLiteral("/.."); }

long long nowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

struct Program {
    const char *name;
    QString path;
    QStringList args;
    QProcessEnvironment env;
    std::vector<double> ms;
    std::vector<double> peakKb;
};

struct FirstFrame {
    double ms = 0;     // from the start of the process
    double peakKb = 0; // the peak of its resident memory until then
};

// The time from the start of the process to its first complete frame, and
// its memory's peak until then.
std::optional<FirstFrame> startToFirstFrame(const Program &p) {
    QProcess proc;
    proc.setProcessEnvironment(p.env);
    proc.setProcessChannelMode(QProcess::SeparateChannels);
    const long long start = nowNs();
    proc.start(p.path, p.args);
    if (!proc.waitForFinished(30000) || proc.exitCode() != 0)
        return std::nullopt;
    std::optional<FirstFrame> frame;
    for (const QByteArray &line : proc.readAllStandardOutput().split('\n')) {
        if (line.startsWith("first-frame "))
            frame = FirstFrame{double(line.mid(12).toLongLong() - start) / 1e6, frame ? frame->peakKb : 0};
        else if (line.startsWith("first-frame-peak-kb ") && frame)
            frame->peakKb = line.mid(20).toDouble();
    }
    return frame;
}

using kivo::bench::median;

QProcessEnvironment environment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("DISPLAY")) && !env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("KIVO_QUIT_WHEN_SHOWN"), QStringLiteral("1"));
    return env;
}

void StartupToFirstFrame(benchmark::State &state) {
    QTemporaryDir demo;
    kivo::fixtures::InstallationBuilder(demo.path() + QStringLiteral("/windows")).writeDemo();
    QProcessEnvironment kivoEnv = environment();
    kivoEnv.insert(QStringLiteral("KIVO_SYSTEMROOT"), demo.path() + QStringLiteral("/windows"));
    // The program remembers the installation it starts on; the demo of a
    // benchmark is not the user's.
    kivoEnv.insert(QStringLiteral("XDG_CONFIG_HOME"), demo.path() + QStringLiteral("/config"));
    std::vector<Program> programs = {
        {"empty", binaryDir() + QStringLiteral("/bench/kivo_min_window"), {}, environment(), {}},
        {"yardstick", binaryDir() + QStringLiteral("/bench/kivo_yardstick_window"), {}, environment(), {}},
        {"kivo", binaryDir() + QStringLiteral("/Kivo_Vovo"), {QStringLiteral("/c")}, kivoEnv, {}},
    };
    const int rounds = qEnvironmentVariableIsSet("KIVO_STARTUP_ROUNDS")
                           ? std::max(1, qEnvironmentVariableIntValue("KIVO_STARTUP_ROUNDS"))
                           : 21;
    for (auto _ : state) {
        // One round to warm the file cache and the fonts, not counted.
        for (const Program &p : programs)
            startToFirstFrame(p);
        for (int round = 0; round < rounds; ++round) {
            for (size_t i = 0; i < programs.size(); ++i) {
                Program &p = programs[(i + size_t(round)) % programs.size()];
                const std::optional<FirstFrame> frame = startToFirstFrame(p);
                if (!frame) {
                    state.SkipWithError((QByteArray(p.name) + " did not end at its first frame").constData());
                    return;
                }
                p.ms.push_back(frame->ms);
                p.peakKb.push_back(frame->peakKb);
            }
        }
        state.SetIterationTime(median(programs[2].ms) / 1000.0);
    }
    const double empty = median(programs[0].ms), yardstick = median(programs[1].ms), kivo = median(programs[2].ms);
    state.counters["empty_ms"] = empty;
    state.counters["yardstick_ms"] = yardstick;
    state.counters["kivo_ms"] = kivo;
    state.counters["kivo_per_empty"] = kivo / empty;
    state.counters["kivo_per_yardstick"] = kivo / yardstick;
    const double yardstickPeak = median(programs[1].peakKb), kivoPeak = median(programs[2].peakKb);
    state.counters["yardstick_peak_MiB"] = yardstickPeak / 1024;
    state.counters["kivo_peak_MiB"] = kivoPeak / 1024;
    state.counters["kivo_peak_per_yardstick"] = yardstickPeak > 0 ? kivoPeak / yardstickPeak : 0;
}

BENCHMARK(StartupToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
