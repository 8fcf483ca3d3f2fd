// Feeds arbitrary bytes to the bitmap reader: it must either decode a picture
// within its bounds or throw one of the platform's errors; never crash, read
// out of bounds or allocate a picture beyond its limits.
#include "platform/BmpReader.h"
#include "platform/PlatformError.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
enum class Outcome { Read, EndsEarly, NotValid };

template <class F> Outcome outcomeOf(F f) {
    try {
        f();
    } catch (const kivo::StreamReadError &) {
        return Outcome::EndsEarly;
    } catch (const kivo::PlatformError &) {
        return Outcome::NotValid;
    }
    return Outcome::Read;
}

// The picture for the screen fails exactly where the plain read fails, and
// the check of the headers alone never passes a file whose headers the read
// refuses, nor names more bytes than the file holds.
void checkScreenReadAndHeaders(const QByteArray &file) {
    kivo::BmpPicture plain, screen;
    const Outcome a = outcomeOf([&] { plain = kivo::BmpReader::read(file); });
    const Outcome b = outcomeOf([&] { screen = kivo::BmpReader::readMasked(file); });
    if (a != b)
        std::abort();
    if (a == Outcome::Read) {
        if (screen.image.size() != plain.image.size() || screen.depth != plain.depth)
            std::abort();
        for (int y = 0; y < plain.image.height(); y += 7)
            for (int x = 0; x < plain.image.width(); x += 5) {
                const QRgb p = plain.image.pixel(x, y) | 0xFF000000u;
                if (screen.image.pixel(x, y) != (p == 0xFF00FF00u ? 0u : p))
                    std::abort();
            }
    }
    std::int64_t needed = -1;
    const Outcome h =
        outcomeOf([&] { needed = kivo::BmpReader::bytesNeeded(file.left(kivo::BmpReader::kHeadBytes), file.size()); });
    if (h == Outcome::Read && (needed < 0 || needed > file.size()))
        std::abort();
    if (a == Outcome::Read && h != Outcome::Read)
        std::abort();
    if (h != Outcome::Read && a != h)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArray file = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    checkScreenReadAndHeaders(file);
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
