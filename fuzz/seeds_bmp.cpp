// Writes the seed pictures of fuzz_bmp into the directory argv[1]: every
// layout the writer makes, plus hand-made RLE streams with delta escapes.
#include "tools/fixtures/BmpWriter.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <cstdio>
#include <stdexcept>

using namespace kivo::fixtures;

namespace {
// Index 0 is pure green, which readMasked turns transparent. The width of 23 is a multiple of
// neither 8 nor 2, so 1-bit and 4-bit rows end in a partly used byte.
QImage seedPicture(int colours) {
    QImage img(23, 7, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            // The left 8 columns keep one index per row, which gives runs; further right
            // neighbours differ. With 12 colours, row 1 has index 1 up to x = 7, then 7 and 0.
            const int i = (x < 8 ? y : x * 5 + y * 3) % colours;
            img.setPixel(x, y, i == 0 ? qRgb(0, 255, 0) : qRgb((i * 53) & 0xFF, (i * 29) & 0xFF, (i * 97) & 0xFF));
        }
    return img;
}
} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <directory>\n", argv[0]);
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(dir);
    int written = 0;
    auto save = [&](const QByteArray &bytes) {
        QFile f(dir + QStringLiteral("/seed_%1.bmp").arg(written++, 3, 10, QLatin1Char('0')));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            throw std::runtime_error("cannot write a seed");
    };
    for (const BmpOptions &o : allBmpLayouts())
        save(writeBmp(seedPicture(o.bitsPerPixel == 1 ? 2 : 12), o));
    // Delta, absolute and clipped runs in RLE8 and RLE4.
    const QByteArray rle8 = writeBmp(seedPicture(12), {8, BmpHeader::Info40, BmpCompression::Rle8});
    save(withBmpPixelData(rle8, QByteArray::fromHex("0201000201010102000000030102030000ff050001")));
    const QByteArray rle4 = writeBmp(seedPicture(12), {4, BmpHeader::Info40, BmpCompression::Rle4});
    // An absolute RLE4 run of 5 pixels takes (5 + 1) / 2 = 3 bytes and one of padding, as
    // decodeRle skips to an even count.
    save(withBmpPixelData(rle4, QByteArray::fromHex("0512000000053456700000020304ff210001")));
    // Empty input is a case of its own: decode returns before it looks for a header.
    save(QByteArray());
    return 0;
}
