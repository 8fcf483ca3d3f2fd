// The preview strip on a 300-wagon train of 600 x 60 pictures at 8, 16, 24
// and 32 bits per pixel, from a catalogue of 2,000 wagons, in the preview
// window on the offscreen platform:
// - building the strip at every zoom level (1 to 4) beside decoding the same
//   300 pictures (target <= 1.3 x): the build as the editor makes it, after
//   the pass of the train's marks that found the pictures loading;
// - opening the train with the picture cache empty: that pass (which decodes
//   each of the train's distinct picture files once) and the build, beside
//   the same yardstick; and the same for a train of 300 wagons that each have
//   a picture file of their own, beside decoding those 300 files (target
//   <= 1.3 x);
// - Remove of the middle item, Swap and a re-zoom at level 4 (each <= 1 ms);
// - Append (at most one decode + 1 ms);
// - the copy to the clipboard beside decoding the pictures (target <= 2 x),
//   after two edits (each a pass of the marks) since the strip was built;
// - the memory the strip adds per picture (target <= 1.2 x width x height x 4).
// The cases run interleaved, in a random order, so that a busy moment of the
// machine falls on the work and on its yardstick alike. Prints the medians
// and the ratios against their targets at the end.
#include "bench/MedianReporter.h"
#include "catalogue/Kivo_List.h"
#include "catalogue/PictureLoadCache.h"
#include "catalogue/WagonPicture.h"
#include "dialogs/Kivo_Unit13.h"
#include "platform/Ansi.h"
#include "platform/BmpReader.h"
#include "platform/Files.h"
#include "preview/Kivo_Unit10.h"
#include "preview/Kivo_Unit12.h"
#include "tests/preview/FakeEditor.h"
#include "tools/fixtures/BmpWriter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <set>

namespace {

constexpr int kCatalogue = 2000;
constexpr int kTrain = 300;
constexpr int kDistinctPictures = 60;
constexpr int kWidth = 600, kHeight = 60;

struct World {
    QTemporaryDir dir;
    kivo::KivoList list;
    kivo::test::FakeEditor *editor = nullptr;
    kivo::TForm10 *form = nullptr;
    kivo::TForm12 *copy = nullptr;
    QList<QByteArray> train;
    std::vector<QByteArray> trainFiles; // the picture file of each train item
    // A train of 300 other wagons, each with a picture file of its own.
    QList<QByteArray> ownTrain;
    std::vector<QByteArray> ownFiles;
};
World *gWorld = nullptr;

QImage wagonPicture(int seed) {
    QImage img(kWidth, kHeight, QImage::Format_RGB32);
    img.fill(qRgb(0, 255, 0));
    for (int y = 6; y < kHeight; ++y)
        for (int x = 4; x < kWidth - 4; ++x) {
            const bool window = y > 12 && y < 28 && (x % 40) > 8 && (x % 40) < 32;
            img.setPixel(x, y,
                         window ? qRgb(180, 200, 220 - (x % 40)) : qRgb(100 + seed, 30 + (y % 16), 40 + (x % 60)));
        }
    return img;
}

// What the event loop does between two actions of the user: the posted
// events (deferred deletes, polish requests) and the paints.
void flushDeletes() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void setLevel(std::uint16_t level) {
    gWorld->list.settings.PreviewZoom = level;
    gWorld->form->PlaceForEditor(0);
    gWorld->form->resize(1280, 144);
}

void loadTrain(const QList<QByteArray> &train) {
    gWorld->editor->load(train);
    flushDeletes();
}
void loadTrain() { loadTrain(gWorld->train); }

// The pass of the train's marks that each edit in the editor makes: is each
// picture there and does it load (decoded when the cache has not seen the
// file), one look at each in the open wagon directory.
void marksPass(const std::vector<QByteArray> &files) {
    const QByteArray dirNative = QFile::encodeName(kivo::nativePath(gWorld->list.WagonDir()));
    const int fd = ::open(dirNative.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    kivo::PictureLoadCache &cache = kivo::pictureLoadCache();
    cache.beginPass(dirNative);
    for (const QByteArray &f : files)
        benchmark::DoNotOptimize(cache.loadsAt(fd, f, dirNative + '/' + f, gWorld->list.WagonDir() + "\\" + f));
    ::close(fd);
}
void marksPass() { marksPass(gWorld->trainFiles); }

double seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// The yardstick: the 300 pictures read and decoded into the screen's format
// with pure green transparent (the decode that showing a picture needs), and
// held, as a strip holds them (they are let go untimed).
void decodePictures(benchmark::State &state, const std::vector<QByteArray> &files) {
    const QByteArray dir = gWorld->list.WagonDir() + "\\";
    std::vector<kivo::BmpPicture> pictures;
    pictures.reserve(files.size());
    for (auto _ : state) {
        for (const QByteArray &f : files) {
            pictures.push_back(kivo::BmpReader::readMasked(kivo::readFile(dir + f)));
            benchmark::DoNotOptimize(pictures.back().image.constBits());
        }
        state.PauseTiming();
        pictures.clear();
        state.ResumeTiming();
    }
}
void BM_DecodeTrainPictures(benchmark::State &state) { decodePictures(state, gWorld->trainFiles); }
// The same for the train whose wagons have pictures of their own.
void BM_DecodeOwnPictures(benchmark::State &state) { decodePictures(state, gWorld->ownFiles); }

void BM_BuildStrip(benchmark::State &state) {
    setLevel(std::uint16_t(state.range(0)));
    loadTrain();
    std::int64_t read = 0;
    for (auto _ : state) {
        state.PauseTiming();
        marksPass();
        const std::int64_t before = kivo::pictureFilesOpened();
        state.ResumeTiming();
        kivo::BuildPreviewStrip();
        state.PauseTiming();
        read += kivo::pictureFilesOpened() - before;
        flushDeletes();
        state.ResumeTiming();
    }
    state.counters["files_read"] = benchmark::Counter(double(read), benchmark::Counter::kAvgIterations);
}

// Opening the train with nothing in the picture cache: the marks' pass
// decodes each picture file once, the build takes them from there. Argument
// 1: the train whose wagons have pictures of their own.
void BM_OpenTrainCold(benchmark::State &state) {
    setLevel(std::uint16_t(state.range(0)));
    const bool own = state.range(1) != 0;
    loadTrain(own ? gWorld->ownTrain : gWorld->train);
    std::int64_t read = 0;
    double buildSeconds = 0; // of the time, the build's part
    for (auto _ : state) {
        state.PauseTiming();
        flushDeletes();
        kivo::pictureLoadCache().clear();
        const std::int64_t before = kivo::pictureFilesOpened();
        state.ResumeTiming();
        marksPass(own ? gWorld->ownFiles : gWorld->trainFiles);
        const auto t1 = std::chrono::steady_clock::now();
        kivo::BuildPreviewStrip();
        buildSeconds += seconds(t1, std::chrono::steady_clock::now());
        state.PauseTiming();
        read += kivo::pictureFilesOpened() - before;
        state.ResumeTiming();
    }
    flushDeletes();
    state.counters["files_read"] = benchmark::Counter(double(read), benchmark::Counter::kAvgIterations);
    state.counters["build_ms"] = benchmark::Counter(buildSeconds * 1e3, benchmark::Counter::kAvgIterations);
}

// Each operation is timed alone; the train is put back untimed.
void BM_RemoveMiddle(benchmark::State &state) {
    setLevel(std::uint16_t(state.range(0)));
    loadTrain();
    auto *ed = gWorld->editor;
    for (auto _ : state) {
        ed->select(kTrain / 2);
        const QByteArray name = kivo::toAnsi(ed->ListBox2->item(kTrain / 2)->text());
        const auto t0 = std::chrono::steady_clock::now();
        ed->RemSpdBtnClick();
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(seconds(t0, t1));
        ed->add(name);
        flushDeletes();
    }
}

void BM_Swap(benchmark::State &state) {
    setLevel(std::uint16_t(state.range(0)));
    loadTrain();
    auto *ed = gWorld->editor;
    for (auto _ : state) {
        ed->select(kTrain / 2);
        const auto t0 = std::chrono::steady_clock::now();
        ed->DownSpdBtnClick();
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(seconds(t0, t1));
    }
}

// From the natural sizes to the stretched ones, as after a resize of the window.
void BM_Rezoom4(benchmark::State &state) {
    setLevel(4);
    loadTrain();
    for (auto _ : state) {
        kivo::ZoomPreviewPicture(1);
        const auto t0 = std::chrono::steady_clock::now();
        kivo::ZoomPreviewPicture(4);
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(seconds(t0, t1));
    }
}

void BM_Append(benchmark::State &state) {
    setLevel(std::uint16_t(state.range(0)));
    loadTrain();
    auto *ed = gWorld->editor;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        ed->add(gWorld->train[kTrain / 3]);
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(seconds(t0, t1));
        ed->select(kTrain);
        ed->RemSpdBtnClick();
        flushDeletes();
    }
}

void BM_DecodeOnePicture(benchmark::State &state) {
    const QByteArray path = gWorld->list.WagonDir() + "\\" + gWorld->trainFiles[kTrain / 3];
    for (auto _ : state) {
        kivo::BmpPicture p = kivo::BmpReader::readMasked(kivo::readFile(path));
        benchmark::DoNotOptimize(p.image.constBits());
    }
}

void BM_CopyTrain(benchmark::State &state) {
    setLevel(2);
    loadTrain();
    std::int64_t read = 0;
    for (auto _ : state) {
        state.PauseTiming();
        marksPass();
        marksPass();
        const std::int64_t before = kivo::pictureFilesOpened();
        state.ResumeTiming();
        gWorld->form->Copy();
        state.PauseTiming();
        read += kivo::pictureFilesOpened() - before;
        flushDeletes();
        state.ResumeTiming();
    }
    state.counters["files_read"] = benchmark::Counter(double(read), benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_DecodeTrainPictures)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_BuildStrip)->DenseRange(1, 4)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_DecodeOwnPictures)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_OpenTrainCold)
    ->ArgsProduct({{2, 4}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_RemoveMiddle)
    ->Arg(2)
    ->Arg(4)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Swap)
    ->Arg(2)
    ->Arg(4)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Rezoom4)->UseManualTime()->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_Append)
    ->Arg(2)
    ->Arg(4)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_DecodeOnePicture)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_CopyTrain)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

// Heap bytes the strip adds for each picture of a 300-wagon train.
double bytesPerPicture() {
    setLevel(2);
    gWorld->editor->load({});
    flushDeletes();
    malloc_trim(0);
    const std::size_t before = mallinfo2().uordblks;
    loadTrain();
    const std::size_t after = mallinfo2().uordblks;
    return double(after - before) / kTrain;
}

} // namespace

int main(int argc, char **argv) {
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    World world;
    gWorld = &world;
    kivo::setKivo(&world.list);
    QDir(world.dir.path()).mkpath("Kivo/Trains");
    world.list.start.SystemRootDir = QFile::encodeName(world.dir.path());
    world.list.start.DataDir = world.list.start.SystemRootDir + "\\Kivo";
    const int depths[] = {8, 16, 24, 32};
    for (int i = 0; i < kDistinctPictures; ++i) {
        QFile f(world.dir.path() + "/Kivo/Trains/pict" + QString::number(i) + ".bmp");
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write(kivo::fixtures::writeBmp(wagonPicture(i), {depths[i % 4]}));
    }
    world.editor = new kivo::test::FakeEditor;
    for (int i = 0; i < kCatalogue; ++i) {
        kivo::WagonRecord r;
        r.Info.Name = "Wagon " + QByteArray::number(10000 + i);
        r.Info.Bitmap = "pict" + QByteArray::number(i % kDistinctPictures) + ".bmp";
        world.list.WagonTable.push_back(r);
        world.editor->ListBox1->addItem(kivo::fromAnsi(r.Info.Name));
    }
    world.list.WagonCount = kCatalogue;
    for (int i = 0; i < kTrain; ++i) {
        const int row = (i * 6 + 1) % kCatalogue;
        world.train << world.list.WagonTable[std::size_t(row)].Info.Name;
        world.trainFiles.push_back(world.list.WagonTable[std::size_t(row)].Info.Bitmap);
        // Wagons that the first train does not hold get pictures of their own.
        kivo::WagonRecord &own = world.list.WagonTable[std::size_t(row + 2)];
        own.Info.Bitmap = "own" + QByteArray::number(i) + ".bmp";
        QFile f(world.dir.path() + "/Kivo/Trains/" + QString::fromLatin1(own.Info.Bitmap));
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write(kivo::fixtures::writeBmp(wagonPicture(i % 100), {depths[i % 4]}));
        world.ownTrain << own.Info.Name;
        world.ownFiles.push_back(own.Info.Bitmap);
    }
    auto *item = new kivo::TForm13;
    world.copy = new kivo::TForm12;
    world.form = new kivo::TForm10(world.editor);
    world.editor->PreviewChkBx->setChecked(true);
    world.form->resize(1280, 144);
    QCoreApplication::processEvents();

    const double perPicture = bytesPerPicture();

    kivo::bench::initializeInterleaved(argc, argv);
    kivo::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto m = [&](const std::string &name) { return reporter.realSeconds(name); };
    const double decode = m("BM_DecodeTrainPictures"), one = m("BM_DecodeOnePicture");
    const int distinct = int(std::set<QByteArray>(world.trainFiles.begin(), world.trainFiles.end()).size());
    if (decode > 0) {
        for (const char *level : {"1", "2", "3", "4"}) {
            const std::string build = std::string("BM_BuildStrip/") + level;
            std::printf("level %s: build of %d wagons %.1f ms (%.0f files read), decoding their pictures %.1f ms: "
                        "ratio %.2f (target <= 1.30)\n",
                        level, kTrain, m(build) * 1e3, reporter.counter(build, "files_read"), decode * 1e3,
                        m(build) / decode);
        }
        for (const char *level : {"2", "4"}) {
            const std::string open = std::string("BM_OpenTrainCold/") + level + "/0";
            std::printf("level %s: opening the train with the picture cache empty (marks' pass and build) %.1f ms "
                        "(%.0f files read, the train's %d distinct pictures), decoding the %d pictures %.1f ms: "
                        "ratio %.2f\n",
                        level, m(open) * 1e3, reporter.counter(open, "files_read"), distinct, kTrain, decode * 1e3,
                        m(open) / decode);
            const std::string own = std::string("BM_OpenTrainCold/") + level + "/1", ownDecode = "BM_DecodeOwnPictures";
            std::printf("level %s: opening a train of %d wagons with pictures of their own, cache empty, %.1f ms "
                        "(%.0f files read), decoding those pictures %.1f ms: ratio %.2f (target <= 1.30)\n",
                        level, kTrain, m(own) * 1e3, reporter.counter(own, "files_read"), m(ownDecode) * 1e3,
                        m(own) / m(ownDecode));
            std::printf("level %s: remove of the middle %.0f us, swap %.0f us (target <= 1000 us each); append %.0f "
                        "us = one decode (%.0f us) + %.0f us (target <= 1000 us)\n",
                        level, m(std::string("BM_RemoveMiddle/") + level) * 1e6,
                        m(std::string("BM_Swap/") + level) * 1e6, m(std::string("BM_Append/") + level) * 1e6, one * 1e6,
                        (m(std::string("BM_Append/") + level) - one) * 1e6);
        }
        std::printf("re-zoom at level 4: %.0f us (target <= 1000 us)\n", m("BM_Rezoom4") * 1e6);
        std::printf("copy of %d wagons %.1f ms (%.0f files read), after two edits: ratio %.2f to decoding (target <= "
                    "2.00)\n",
                    kTrain, m("BM_CopyTrain") * 1e3, reporter.counter("BM_CopyTrain", "files_read"),
                    m("BM_CopyTrain") / decode);
    }
    std::printf("memory the strip adds per picture: %.0f bytes, %.2f x width x height x 4 (target <= 1.20)\n",
                perPicture, perPicture / (kWidth * kHeight * 4.0));
    delete world.form;
    delete world.copy;
    delete item;
    delete world.editor;
    kivo::setKivo(nullptr);
    benchmark::Shutdown();
    return 0;
}
