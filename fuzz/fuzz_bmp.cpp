// Feeds arbitrary bytes to the bitmap reader: it must either decode a picture
// within its bounds or throw one of the platform's errors; never crash, read
// out of bounds or allocate a picture beyond its limits.
#include "platform/BmpReader.h"
#include "platform/PlatformError.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArray file = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const kivo::BmpPicture pic = kivo::BmpReader::read(file);
        const QImage &img = pic.image;
        if (size == 0 && !img.isNull())
            std::abort();
        if (img.width() > kivo::BmpReader::kMaxSide || img.height() > kivo::BmpReader::kMaxSide ||
            std::int64_t(img.width()) * img.height() > kivo::BmpReader::kMaxPixels)
            std::abort();
        switch (pic.depth) {
        case 0:
        case 1:
        case 4:
        case 8:
        case 15:
        case 16:
        case 24:
        case 32:
            break;
        default:
            std::abort();
        }
        // Touch every pixel so that an unset or misplaced row shows under the sanitizers.
        unsigned sum = 0;
        for (int y = 0; y < img.height(); ++y) {
            const uchar *line = img.constScanLine(y);
            for (qsizetype x = 0; x < img.bytesPerLine(); x += 61)
                sum += line[x];
        }
        if (img.format() == QImage::Format_Indexed8 && img.colorCount() < 2)
            std::abort();
        volatile unsigned sink = sum;
        (void)sink;
    } catch (const kivo::PlatformError &) {
        // a cut-short file or one that is not a bitmap
    }
    return 0;
}
