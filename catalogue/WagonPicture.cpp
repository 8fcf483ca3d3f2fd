/*
 * Loads picture files in two steps, the head first and then as many bytes as the head asks for,
 * and turns pure green into transparency. readWagonPicture builds the path for readPictureFile,
 * which gives no picture for a missing or cut file and lets other errors through. pictureFault
 * takes the same steps but turns each failure into a reason. maskedWagonPicture works on an image
 * that is already decoded.
 */
#include "catalogue/WagonPicture.h"

#include "platform/Files.h"
#include "platform/PlatformError.h"

#include <QList>

#include <array>
#include <atomic>

namespace kivo {

std::optional<BmpPicture> readWagonPicture(const QByteArray &wagonDir, const QByteArray &bitmap, bool masked) {
    if (bitmap.isEmpty())
        return std::nullopt;
    return readPictureFile(wagonDir + "\\" + bitmap, masked);
}

namespace {
// Counted on every thread that reads pictures.
std::atomic<std::int64_t> g_opened{0};
} // namespace

std::int64_t pictureFilesOpened() { return g_opened; }

std::optional<BmpPicture> readPictureFile(const QByteArray &path, bool masked) {
    // The file is closed when this returns, whatever follows.
    std::optional<InputFile> file = InputFile::open(path);
    if (!file)
        return std::nullopt;
    // Counted before anything is read, so a file that proves foreign or cut short counts too.
    // pictureFault opens files without counting them.
    ++g_opened;
    try {
        QByteArray data;
        file->readInto(data, qsizetype(BmpReader::kHeadBytes));
        const std::int64_t needed = BmpReader::bytesNeeded(data, file->size());
        file->readInto(data, qsizetype(needed));
        return masked ? BmpReader::readMasked(data) : BmpReader::read(data);
    } catch (const StreamReadError &) {
        return std::nullopt;
    }
}

PictureFault pictureFault(const QByteArray &path) {
    std::optional<InputFile> file;
    try {
        file = InputFile::open(path);
    } catch (const PlatformError &) {
        return PictureFault::Unreadable;
    }
    if (!file)
        return PictureFault::Missing;
    QByteArray data;
    // Read errors are caught here and not by the handlers around the decoder: there a
    // PlatformError means a foreign format, so an unreadable file would be reported as NotABitmap.
    auto readUpTo = [&](std::int64_t bytes) {
        try {
            file->readInto(data, qsizetype(bytes));
            return true;
        } catch (const PlatformError &) {
            return false;
        }
    };
    if (!readUpTo(BmpReader::kHeadBytes))
        return PictureFault::Unreadable;
    try {
        const std::int64_t needed = BmpReader::bytesNeeded(data, file->size());
        if (!readUpTo(needed))
            return PictureFault::Unreadable;
        // The decoded picture is dropped; only the exceptions matter here.
        BmpReader::read(data);
    } catch (const StreamReadError &) {
        return PictureFault::CutShort;
    } catch (const BmpTooLargeError &) {
        return PictureFault::TooLarge;
    } catch (const PlatformError &) {
        return PictureFault::NotABitmap;
    }
    return PictureFault::None;
}

QImage maskedWagonPicture(const QImage &image) {
    const int w = image.width(), h = image.height();
    // Each pixel written below is either 0 or fully opaque, and such values are the same
    // premultiplied or not, so no scaling is needed.
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    if (image.format() == QImage::Format_Indexed8) {
        // One pass through a 256-entry table of opaque colours, pure green
        // made transparent; an index past the colour table is black.
        std::array<QRgb, 256> table;
        table.fill(0xFF000000u);
        const QList<QRgb> colours = image.colorTable();
        for (qsizetype i = 0; i < colours.size() && i < 256; ++i) {
            // Alpha is set before the comparison because the transparent colour includes it: an
            // entry 0x0000FF00 becomes 0xFF00FF00 and matches.
            const QRgb c = colours[i] | 0xFF000000u;
            table[std::size_t(i)] = c == kWagonTransparentColour ? 0 : c;
        }
        const uchar *srcBits = image.constBits();
        uchar *dstBits = out.bits();
        for (int y = 0; y < h; ++y) {
            const uchar *__restrict src = srcBits + y * image.bytesPerLine();
            QRgb *__restrict dst = reinterpret_cast<QRgb *>(dstBits + y * out.bytesPerLine());
            for (int x = 0; x < w; ++x)
                dst[x] = table[src[x]];
        }
        return out;
    }
    if (image.format() == QImage::Format_BGR888) {
        for (int y = 0; y < h; ++y) {
            const uchar *src = image.constScanLine(y);
            QRgb *dst = reinterpret_cast<QRgb *>(out.scanLine(y));
            for (int x = 0; x < w; ++x, src += 3) {
                // The bytes lie blue, green, red: 10, 20, 30 become 0xFF1E140A.
                const QRgb c = 0xFF000000u | QRgb(src[2]) << 16 | QRgb(src[1]) << 8 | src[0];
                dst[x] = c == kWagonTransparentColour ? 0 : c;
            }
        }
        return out;
    }
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        const QRgb *src = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        QRgb *dst = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb c = src[x] | 0xFF000000u;
            dst[x] = c == kWagonTransparentColour ? 0 : c;
        }
    }
    return out;
}

} // namespace kivo
