// Kivo_Vovo --check over a large installation (10,000 wagons, each with its
// own picture, and 200 train files) against its yardstick: the catalogue
// build on the same files plus reading each picture's header. Each
// iteration times both, one after the other, so that the machine's load
// falls on both alike; the counters give each side's time and their ratio
// (the goal is at most 1.5).
#include "catalogue/InstallCheck.h"
#include "catalogue/Kivo_List.h"
#include "catalogue/WagonTable.h"
#include "platform/BmpReader.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "program/Startup.h"
#include "tools/fixtures/BmpWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

// Benchmarks an installation check against a baseline on the same generated files. The files are
// written once into a temporary directory and shared by later calls. A run swaps in its own
// message seam and program-wide list, fills the list's start values from that directory, then
// alternates baseline and check. The previous seam and list are put back at the end, since the
// run's own ones are locals.
class SilentMessages final : public kivo::MessageSeam {
  public:
    void information(const QString &) override {}
    bool confirm(const QString &) override { return false; }
    void errorReport(const QString &) override {}
};

void writeBytes(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    // A file that can't be created ends the program, so nothing is timed on a partial
    // installation.
    if (!f.open(QIODevice::WriteOnly))
        std::abort();
    f.write(bytes);
}

struct Installation {
    QTemporaryDir tmp;
    QByteArray root;
    // Picture names in lower case, as the wagon files give them.
    std::vector<QByteArray> bitmaps;
};

Installation &installation(int n) {
    // The library may call the benchmark several times while it settles the iteration count; the
    // static keeps the files from being written again. Only the first call's n counts: later calls
    // get the same installation whatever they pass.
    static std::unique_ptr<Installation> made;
    if (made)
        return *made;
    made = std::make_unique<Installation>();
    Installation &d = *made;
    const QString windows = d.tmp.path();
    // Must come before the first writeBytes, because QFile does not create directories.
    for (const char *dir : {"Kivo/Trains", "Kivo/Special", "Kivo/Person"})
        QDir(windows).mkpath(QString::fromLatin1(dir));
    writeBytes(windows + "/Kivo.scr", "#!/bin/sh\n");
    QImage img(40, 16, QImage::Format_RGB32);
    img.fill(QColor(0, 255, 0));
    const QByteArray picture = kivo::fixtures::writeBmp(img, {8});
    const QString trains = windows + "/Kivo/Trains";
    for (int i = 0; i < n; ++i) {
        const QByteArray base = "c" + QByteArray::number(i).rightJustified(7, '0');
        writeBytes(trains + "/" + QString::fromLatin1(base) + ".wgn",
                   "NAAM=Coach " + QByteArray::number(i) + "\r\nBITMAP=" + base +
                       ".bmp\r\nPASSAGIER=1\r\nLOCOMOTIEF=0\r\n*Length#9 24 m\r\n");
        // Stored as C0000042.BMP while wagon 42 asks for c0000042.bmp, so on a case-sensitive file
        // system the name must be matched without regard to case.
        writeBytes(trains + "/" + QString::fromLatin1(base.toUpper()) + ".BMP", picture);
        d.bitmaps.push_back(base + ".bmp");
    }
    for (int t = 0; t < 200; ++t) {
        QByteArray text = "OKVoor=1\r\nOKMidden=1\r\nOKAchter=1\r\nToLeft=1\r\nToRight=1\r\nSpeed=120\r\n";
        // Train 1 takes coaches 37, 138, 239 and so on. With n = 10000 the highest number is 199 *
        // 37 + 11 * 101 = 8474, so each line names an existing coach.
        for (int w = 0; w < 12; ++w)
            text += "Coach " + QByteArray::number((t * 37 + w * 101) % n) + "\r\n";
        const char *dir = t % 3 == 0 ? "Trains" : t % 3 == 1 ? "Special" : "Person";
        writeBytes(windows + "/Kivo/" + dir + "/Train " + QString::number(t) + ".trn", text);
    }
    d.root = QFile::encodeName(windows);
    return d;
}

// The catalogue build and each picture's header, read and checked.
void yardstick(kivo::KivoList &list, const Installation &d) {
    // Takes no list, so the caller must already have made this one current with setKivo.
    kivo::BuildWagonTable();
    std::int64_t needed = 0;
    for (const QByteArray &bitmap : d.bitmaps) {
        std::optional<kivo::InputFile> f = kivo::InputFile::open(list.WagonDir() + "\\" + bitmap);
        if (!f)
            std::abort();
        QByteArray head;
        f->readInto(head, qsizetype(kivo::BmpReader::kHeadBytes));
        needed += kivo::BmpReader::bytesNeeded(head, f->size());
    }
    // Keeps the compiler from dropping the sum as unused.
    benchmark::DoNotOptimize(needed);
}

void BM_CheckAgainstBuildAndHeaders(benchmark::State &state) {
    Installation &d = installation(int(state.range(0)));
    SilentMessages silent;
    kivo::MessageSeam *oldSeam = kivo::setMessages(&silent);
    kivo::KivoList list;
    kivo::KivoList *oldList = kivo::setKivo(&list);
    list.start = kivo::discoverStartup({"/c"}, d.root);
    list.FileListBox2.Directory = list.WagonDir();
    list.FileListBox2.Mask = "*.wgn";
    using Clock = std::chrono::steady_clock;
    double checkSeconds = 0, yardstickSeconds = 0;
    std::size_t faults = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        yardstick(list, d);
        const auto t1 = Clock::now();
        const kivo::InstallCheckResult r = kivo::checkInstallation(list.start);
        const auto t2 = Clock::now();
        faults += std::size_t(r.Faults.size());
        yardstickSeconds += std::chrono::duration<double>(t1 - t0).count();
        checkSeconds += std::chrono::duration<double>(t2 - t1).count();
        // Only the check's time is reported, so MinTime(2) counts check time alone and a run lasts
        // longer than that by its baseline.
        state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
    }
    // No return after the error: the restoring calls below must still run.
    if (faults != 0 || list.WagonCount != state.range(0))
        state.SkipWithError("the installation is not the sound one it should be");
    const double n = double(state.iterations());
    state.counters["check_ms"] = checkSeconds / n * 1e3;
    state.counters["yardstick_ms"] = yardstickSeconds / n * 1e3;
    // Both sums cover the same iterations, so n cancels: 1.2 s against 1.0 s gives 1.2.
    state.counters["ratio"] = checkSeconds / yardstickSeconds;
    kivo::setKivo(oldList);
    kivo::setMessages(oldSeam);
}

} // namespace

BENCHMARK(BM_CheckAgainstBuildAndHeaders)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

BENCHMARK_MAIN();
