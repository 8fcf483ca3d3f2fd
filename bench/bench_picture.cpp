// Loading a wagon picture of 600 x 60 at every depth (1, 4, 8, RLE8, 16, 24
// and 32 bits per pixel), like for like: every side reads the same file and
// ends in the pixmap that the picture area draws from (ARGB32 premultiplied).
//   our reader:       read the file, decode it straight into ARGB32
//                     premultiplied with pure green transparent, pixmap;
//   QImageReader:     read and decode the file with Qt, convert the image to
//                     ARGB32 premultiplied, pixmap (no transparency: less work);
//   LoadWagonPicture: the program's whole load (file checks, the picture
//                     cache, decode, pixmap, the picture's facts).
// Targets: our reader at most 1.0 x QImageReader at every depth,
// LoadWagonPicture at 8 bits at most 1.2 x. Runs are interleaved at random,
// so that a busy moment of the machine does not fall on one side only.
// Prints the medians and the ratios.
#include "bench/MedianReporter.h"
#include "catalogue/Kivo_List.h"
#include "catalogue/PictureLoadCache.h"
#include "catalogue/PicturesGui.h"
#include "catalogue/WagonImageWidget.h"
#include "platform/BmpReader.h"
#include "platform/Files.h"
#include "tools/fixtures/BmpWriter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPixmap>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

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

// The layouts measured, by benchmark argument.
struct Layout {
    const char *label;
    kivo::fixtures::BmpOptions options;
};
const Layout kLayouts[] = {
    {"1 bpp", {1}},   {"4 bpp", {4}},
    {"8 bpp", {8}},   {"RLE8", {8, kivo::fixtures::BmpHeader::Info40, kivo::fixtures::BmpCompression::Rle8}},
    {"16 bpp", {16}}, {"24 bpp", {24}},
    {"32 bpp", {32}},
};
constexpr int kLayoutCount = int(sizeof kLayouts / sizeof kLayouts[0]);

QByteArray pictureName(int layout) { return "wagon" + QByteArray::number(layout) + ".bmp"; }

QString nativeFile(int layout) { return gDir->path() + "/Kivo/Trains/" + QString::fromLatin1(pictureName(layout)); }

void BM_OurReader(benchmark::State &state) {
    const QByteArray path = QFile::encodeName(nativeFile(int(state.range(0))));
    for (auto _ : state) {
        kivo::BmpPicture p = kivo::BmpReader::readMasked(kivo::readFile(path));
        QPixmap pixmap = QPixmap::fromImage(p.image, Qt::NoFormatConversion);
        benchmark::DoNotOptimize(pixmap.cacheKey());
    }
}

void BM_QImageReader(benchmark::State &state) {
    const QString path = nativeFile(int(state.range(0)));
    for (auto _ : state) {
        QImageReader reader(path);
        QImage img = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPixmap pixmap = QPixmap::fromImage(img, Qt::NoFormatConversion);
        benchmark::DoNotOptimize(pixmap.cacheKey());
    }
}

void BM_LoadWagonPicture(benchmark::State &state) {
    const int row = int(state.range(0));
    kivo::WagonImageWidget image;
    kivo::WagonInfo info;
    for (auto _ : state) {
        // The picture cache would hand the picture shown last back without
        // reading it: emptied first (a few instructions), so that each load
        // reads and decodes the file.
        kivo::pictureLoadCache().clear();
        const bool ok = kivo::LoadWagonPicture(&image, row, info);
        benchmark::DoNotOptimize(ok);
    }
}

void allLayouts(benchmark::internal::Benchmark *b) {
    for (int i = 0; i < kLayoutCount; ++i)
        b->Arg(i);
}

// The layouts of the wagon pictures the program meets most: 8 and 24 bits.
constexpr int k8Bit = 2, k24Bit = 5;

BENCHMARK(BM_OurReader)->Apply(allLayouts)->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK(BM_QImageReader)->Apply(allLayouts)->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK(BM_LoadWagonPicture)->Arg(k8Bit)->Arg(k24Bit)->Repetitions(15)->ReportAggregatesOnly(true);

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
    list.start.SystemRootDir = QFile::encodeName(dir.path());
    list.start.DataDir = list.start.SystemRootDir + "\\Kivo";
    const QImage picture = wagonPicture();
    for (int i = 0; i < kLayoutCount; ++i) {
        QFile f(nativeFile(i));
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write(kivo::fixtures::writeBmp(picture, kLayouts[i].options));
        kivo::WagonRecord r;
        r.Info.Name = "Wagon " + QByteArray::number(i);
        r.Info.Bitmap = pictureName(i);
        list.WagonTable.push_back(r);
    }
    list.WagonCount = std::uint16_t(kLayoutCount);

    kivo::bench::initializeInterleaved(argc, argv);
    kivo::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (int i = 0; i < kLayoutCount; ++i) {
        const std::string arg = "/" + std::to_string(i);
        const double ours = reporter.real("BM_OurReader" + arg);
        const double qt = reporter.real("BM_QImageReader" + arg);
        if (ours > 0 && qt > 0)
            std::printf("%-6s: our reader %.1f us, QImageReader %.1f us (both to an ARGB32 premultiplied pixmap): "
                        "ratio %.2f (target <= 1.00)\n",
                        kLayouts[i].label, ours / 1000, qt / 1000, ours / qt);
    }
    for (int i : {k8Bit, k24Bit}) {
        const std::string arg = "/" + std::to_string(i);
        const double qt = reporter.real("BM_QImageReader" + arg);
        const double load = reporter.real("BM_LoadWagonPicture" + arg);
        if (qt > 0 && load > 0)
            std::printf("%-6s: LoadWagonPicture %.1f us (checks, cache, decode, pure green transparent, pixmap), "
                        "QImageReader %.1f us (decode, convert, pixmap): ratio %.2f%s\n",
                        kLayouts[i].label, load / 1000, qt / 1000, load / qt, i == k8Bit ? " (target <= 1.20)" : "");
    }
    kivo::setKivo(nullptr);
    benchmark::Shutdown();
    return 0;
}
