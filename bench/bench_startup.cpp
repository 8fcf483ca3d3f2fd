// Time from start to the main window shown (its first paint), beside a
// minimal Qt Widgets program that shows an empty window, in the same run.
// Uses the display in DISPLAY when there is one, else the offscreen platform.
#include "tools/fixtures/InstallationBuilder.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QString binaryDir() { return QCoreApplication::applicationDirPath() + QStringLiteral("/.."); }

void runUntilShown(benchmark::State &state, const QString &program, const QStringList &args,
                   const QProcessEnvironment &env) {
    for (auto _ : state) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(program, args);
        if (!p.waitForFinished(30000) || p.exitCode() != 0) {
            state.SkipWithError("program did not end at its first paint");
            return;
        }
    }
}

QProcessEnvironment environment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("DISPLAY")) && !env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

QTemporaryDir &demo() {
    static QTemporaryDir dir;
    static bool made = false;
    if (!made) {
        kivo::fixtures::InstallationBuilder b(dir.path() + QStringLiteral("/windows"));
        b.writeDemo();
        made = true;
    }
    return dir;
}

void MinimalQtWindow(benchmark::State &state) {
    runUntilShown(state, binaryDir() + QStringLiteral("/bench/kivo_min_window"), {}, environment());
}

void KivoVovoMainWindow(benchmark::State &state) {
    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("KIVO_SYSTEMROOT"), demo().path() + QStringLiteral("/windows"));
    env.insert(QStringLiteral("KIVO_QUIT_WHEN_SHOWN"), QStringLiteral("1"));
    runUntilShown(state, binaryDir() + QStringLiteral("/Kivo_Vovo"), {QStringLiteral("/c")}, env);
}

BENCHMARK(MinimalQtWindow)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(KivoVovoMainWindow)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
