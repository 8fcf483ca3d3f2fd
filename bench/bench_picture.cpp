// Decoding a wagon picture of 600 x 60 at 8 and 24 bits per pixel with our own
// reader beside Qt's QImageReader on the same file, in the same run, and the
// whole LoadWagonPicture (read, decode, green to transparent, screen format).
// Prints the medians and the ratio of our decoding to Qt's (target <= 1.2).
#include "catalogue/Kivo_List.h"
#include "catalogue/PicturesGui.h"
#include "catalogue/WagonImageWidget.h"
#include "platform/Ansi.h"
#include "platform/BmpReader.h"
#include "platform/Files.h"
#include "tools/fixtures/BmpWriter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <map>
#include <memory>

namespace {

QTemporaryDir *gDir = nullptr;

// A wagon: a coloured body with windows and wheels on pure green.
QImage wagonPicture() {
    QImage img(600, 60, QImage::Format_RGB32);
    img.fill(qRgb(0, 255, 0));
    for (int y = 8; y < 50; ++y)
        for (int x = 10; x < 590; ++x) {
            const bool window = y > 14 && y < 28 && (x % 40) > 8 && (x % 40) < 32;
            img.setPixel(x, y, window ? qRgb(180, 200, 220 - (x % 40)) : qRgb(120 + (y % 16), 30, 40 + (x % 60)));
        }
    for (int wheel = 40; wheel < 600; wheel += 130)
        for (int y = 48; y < 60; ++y)
            for (int x = wheel; x < wheel + 24; ++x)
                img.setPixel(x, y, qRgb(30 + (x - wheel) * 3, 30, 30));
    return img;
}

QByteArray pictureName(int bpp) { return "wagon" + QByteArray::number(bpp) + ".bmp"; }

QString nativeFile(int bpp) { return gDir->path() + "/Kivo/Trains/" + QString::fromLatin1(pictureName(bpp)); }

void BM_OurReader(benchmark::State &state) {
    const QByteArray path = kivo::toAnsi(nativeFile(int(state.range(0))));
    for (auto _ : state) {
        kivo::BmpPicture p = kivo::BmpReader::read(kivo::readFile(path));
        benchmark::DoNotOptimize(p.image.constBits());
    }
}

void BM_QImageReader(benchmark::State &state) {
    const QString path = nativeFile(int(state.range(0)));
    for (auto _ : state) {
        QImageReader reader(path);
        QImage img = reader.read();
        benchmark::DoNotOptimize(img.constBits());
    }
}

void BM_LoadWagonPicture(benchmark::State &state) {
    const int row = state.range(0) == 8 ? 0 : 1;
    kivo::WagonImageWidget image;
    kivo::WagonInfo info;
    for (auto _ : state) {
        const bool ok = kivo::LoadWagonPicture(&image, row, info);
        benchmark::DoNotOptimize(ok);
    }
}

BENCHMARK(BM_OurReader)->Arg(8)->Arg(24)->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK(BM_QImageReader)->Arg(8)->Arg(24)->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK(BM_LoadWagonPicture)->Arg(8)->Arg(24)->Repetitions(15)->ReportAggregatesOnly(true);

// Keeps the medians so that the ratios can be printed at the end.
class MedianReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &r : runs)
            if (r.aggregate_name == "median")
                medians[r.run_name.function_name + "/" + r.run_name.args] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> medians;
};

} // namespace

int main(int argc, char **argv) {
    // Freed memory stays with the process, as in a program that has been
    // running a while, so that both readers are timed decoding rather than
    // the kernel clearing fresh pages for each of their allocations.
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    gDir = &dir;
    QDir(dir.path()).mkpath("Kivo/Trains");
    kivo::KivoList list;
    kivo::setKivo(&list);
    list.start.SystemRootDir = kivo::toAnsi(dir.path());
    list.start.DataDir = list.start.SystemRootDir + "\\Kivo";
    const QImage picture = wagonPicture();
    for (int bpp : {8, 24}) {
        QFile f(nativeFile(bpp));
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write(kivo::fixtures::writeBmp(picture, {bpp}));
        kivo::WagonRecord r;
        r.Info.Name = "Wagon " + QByteArray::number(bpp);
        r.Info.Bitmap = pictureName(bpp);
        list.WagonTable.push_back(r);
    }
    list.WagonCount = 2;

    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (int bpp : {8, 24}) {
        const std::string arg = "/" + std::to_string(bpp);
        const double ours = reporter.medians["BM_OurReader" + arg];
        const double qt = reporter.medians["BM_QImageReader" + arg];
        const double load = reporter.medians["BM_LoadWagonPicture" + arg];
        if (ours > 0 && qt > 0 && load > 0)
            std::printf("%2d bpp: LoadWagonPicture %.1f us (read, decode, convert for the screen), "
                        "QImageReader %.1f us: ratio %.2f (target <= 1.20); our reader alone %.1f us, ratio %.2f\n",
                        bpp, load / 1000, qt / 1000, load / qt, ours / 1000, ours / qt);
    }
    kivo::setKivo(nullptr);
    benchmark::Shutdown();
    return 0;
}
