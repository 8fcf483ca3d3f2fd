// The catalogue build over large wagon directories, interleaved with the
// least any build must do: open, read and close every wagon file and test
// each picture's existence with plain system calls (target: the build at
// most 1.5 x that baseline at 5,000 wagons). The directories hold valid
// wagons only (names of 8 + 3 characters, every picture there), so the build
// makes no report; one more directory with a fault in every tenth wagon is
// measured apart, since it pays for its report.
#include "bench/BenchSupport.h"
#include "catalogue/Kivo_List.h"
#include "catalogue/WagonTable.h"
#include "platform/Ansi.h"
#include "platform/Messages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

struct WagonDir {
    QTemporaryDir tmp;
    QString trains;                   // native WagonDir
    std::vector<QByteArray> wagons;   // native paths of the wagon files
    std::vector<QByteArray> pictures; // native paths of the pictures as on disk
    int faulty = 0;                   // wagons that the build leaves out
};

void writeBytes(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        std::abort();
    f.write(bytes);
}

// n wagon files in mixed case, each naming its picture in lower case while
// the picture's file is in upper case. With faults, every tenth wagon has
// one, in turn: its picture is missing, its picture's name is longer than 8 +
// 3 characters, or it has no name line.
WagonDir &wagonDir(int n, bool faults) {
    static std::map<std::pair<int, bool>, std::unique_ptr<WagonDir>> dirs;
    auto &slot = dirs[{n, faults}];
    if (slot)
        return *slot;
    slot = std::make_unique<WagonDir>();
    WagonDir &d = *slot;
    QDir(d.tmp.path()).mkpath("Kivo/Trains");
    d.trains = d.tmp.path() + "/Kivo/Trains";
    const QByteArray picture(200, '\x55');
    for (int i = 0; i < n; ++i) {
        const int fault = faults && i % 10 == 9 ? (i / 10) % 3 + 1 : 0;
        const QByteArray base = "c" + QByteArray::number(i).rightJustified(7, '0'); // 8 characters
        const QByteArray bitmap = fault == 2 ? base + "xx.bmp" : base + ".bmp";
        const QString wgn =
            (i % 2 ? QStringLiteral("W%1.WGN") : QStringLiteral("w%1.wgn")).arg(i, 7, 10, QLatin1Char('0'));
        const QByteArray name = fault == 3 ? QByteArray() : "NAAM=Coach " + QByteArray::number((i * 7919) % n) + "\r\n";
        const QByteArray text =
            name + "BITMAP=" + bitmap + "\r\nPASSAGIER=1\r\nLOCOMOTIEF=0\r\n*Length#9 24 m\r\n*Built for the demo\r\n";
        writeBytes(d.trains + "/" + wgn, text);
        d.wagons.push_back(QFile::encodeName(d.trains + "/" + wgn));
        const QString bmp = QString::fromLatin1(bitmap.toUpper());
        if (fault != 1)
            writeBytes(d.trains + "/" + bmp, picture);
        d.pictures.push_back(QFile::encodeName(d.trains + "/" + bmp));
        d.faulty += fault != 0;
    }
    return d;
}

// Holds the list and the message seam of one benchmark for its run.
struct Catalogue {
    explicit Catalogue(WagonDir &d) : oldSeam(kivo::setMessages(&silent)), oldList(kivo::setKivo(&list)) {
        list.start.DataDir = kivo::toAnsi(d.tmp.path()) + "\\KIVO"; // resolved without regard to case
        list.FileListBox2.Directory = list.WagonDir();
        list.FileListBox2.Mask = "*.wgn";
    }
    ~Catalogue() {
        kivo::setKivo(oldList);
        kivo::setMessages(oldSeam);
    }
    // Whether the last build holds what the directory should give.
    const char *fault(const WagonDir &d, int n, bool faults) const {
        // A wagon whose picture is missing stays in the catalogue, the others
        // with a fault are left out.
        if (list.WagonCount < n - d.faulty || list.WagonCount > n - (faults ? 1 : 0))
            return "the catalogue does not hold every valid wagon";
        if ((silent.boxes > 0) != faults)
            return faults ? "the faults were not reported" : "a valid directory gave a report";
        return nullptr;
    }
    kivo::bench::CountingMessages silent;
    kivo::MessageSeam *oldSeam;
    kivo::KivoList list;
    kivo::KivoList *oldList;
};

// The least any build must do: open, read to the end and close every wagon
// file, and test each picture's existence.
long openReadClose(const WagonDir &d) {
    char buffer[4096];
    long found = 0;
    for (std::size_t i = 0; i < d.wagons.size(); ++i) {
        const int fd = ::open(d.wagons[i].constData(), O_RDONLY);
        if (fd < 0)
            std::abort();
        while (::read(fd, buffer, sizeof buffer) > 0) {
        }
        ::close(fd);
        struct stat st;
        found += ::stat(d.pictures[i].constData(), &st) == 0;
    }
    return found;
}

double seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// The build and its baseline in turns, each iteration both of them, the one
// first and then the other, so that a busier moment of the machine falls on
// both alike. The time reported is the build's; the counters give both
// sides' medians and their ratio.
void BM_BuildWagonTable(benchmark::State &state) {
    const int n = int(state.range(0));
    WagonDir &d = wagonDir(n, false);
    Catalogue c(d);
    std::vector<double> build, baseline;
    bool buildFirst = true;
    for (auto _ : state) {
        double b = 0, y = 0;
        for (int side = 0; side < 2; ++side) {
            const auto t0 = std::chrono::steady_clock::now();
            if ((side == 0) == buildFirst) {
                kivo::BuildWagonTable();
                benchmark::DoNotOptimize(c.list.WagonCount);
                b = seconds(t0, std::chrono::steady_clock::now());
            } else {
                benchmark::DoNotOptimize(openReadClose(d));
                y = seconds(t0, std::chrono::steady_clock::now());
            }
        }
        buildFirst = !buildFirst;
        state.SetIterationTime(b);
        build.push_back(b);
        baseline.push_back(y);
    }
    if (const char *fault = c.fault(d, n, false))
        state.SkipWithError(fault);
    const double mb = kivo::bench::median(build), my = kivo::bench::median(baseline);
    state.counters["build_ms"] = mb * 1e3;
    state.counters["baseline_ms"] = my * 1e3;
    state.counters["ratio"] = my > 0 ? mb / my : 0;
}

// A directory with a fault in every tenth wagon, which pays for its report.
void BM_BuildWagonTableWithFaults(benchmark::State &state) {
    const int n = int(state.range(0));
    WagonDir &d = wagonDir(n, true);
    Catalogue c(d);
    for (auto _ : state) {
        kivo::BuildWagonTable();
        benchmark::DoNotOptimize(c.list.WagonCount);
    }
    if (const char *fault = c.fault(d, n, true))
        state.SkipWithError(fault);
    state.counters["faulty"] = d.faulty;
}

} // namespace

BENCHMARK(BM_BuildWagonTable)->Arg(1000)->Arg(5000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildWagonTableWithFaults)->Arg(5000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
