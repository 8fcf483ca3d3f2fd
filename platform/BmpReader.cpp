#include "platform/BmpReader.h"

#include "platform/PlatformError.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace kivo {
namespace {

constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiRle4 = 2;
constexpr std::uint32_t kBiBitFields = 3;

[[noreturn]] void notValid() { throw PlatformError(QStringLiteral("Bitmap image is not valid")); }
[[noreturn]] void endsEarly() { throw StreamReadError(QStringLiteral("Stream read error")); }

class Bytes {
  public:
    explicit Bytes(const QByteArray &file)
        : data_(reinterpret_cast<const std::uint8_t *>(file.constData())), size_(std::int64_t(file.size())) {}
    std::int64_t size() const { return size_; }
    const std::uint8_t *at(std::int64_t offset) const { return data_ + offset; }
    // Throws StreamReadError unless [offset, offset + count) lies in the file.
    void need(std::int64_t offset, std::int64_t count) const {
        if (offset < 0 || count < 0 || offset > size_ || count > size_ - offset)
            endsEarly();
    }
    std::uint32_t u16(std::int64_t offset) const {
        need(offset, 2);
        return std::uint32_t(data_[offset]) | std::uint32_t(data_[offset + 1]) << 8;
    }
    std::uint32_t u32(std::int64_t offset) const {
        need(offset, 4);
        return u16(offset) | u16(offset + 2) << 16;
    }

  private:
    const std::uint8_t *data_;
    std::int64_t size_;
};

QImage allocate(int w, int h, QImage::Format format) {
    QImage image(w, h, format);
    if (image.isNull())
        throw PlatformError(QStringLiteral("Out of system resources"));
    return image;
}

// One channel of a bit-field pixel: its mask's shift and a table that widens
// the channel's value to 8 bits.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    int drop = 0; // bits beyond 8 that are dropped before the table
    std::array<std::uint8_t, 256> scale{};

    explicit Channel(std::uint32_t m) : mask(m) {
        if (m == 0)
            return;
        shift = std::countr_zero(m);
        int bits = 32 - std::countl_zero(m) - shift;
        if (bits > 8) {
            drop = bits - 8;
            bits = 8;
        }
        const int maxValue = (1 << bits) - 1;
        for (int v = 0; v <= maxValue; ++v)
            scale[std::size_t(v)] = std::uint8_t((v * 255 + maxValue / 2) / maxValue);
    }
    std::uint32_t operator()(std::uint32_t pixel) const {
        if (mask == 0)
            return 0;
        return scale[((pixel & mask) >> shift >> drop) & 0xFF];
    }
};

void decodeBitFields(QImage &image, const std::uint8_t *rows, std::int64_t stride, bool topDown, int bpp,
                     const std::uint32_t masks[3]) {
    const Channel r(masks[0]), g(masks[1]), b(masks[2]);
    const int w = image.width(), h = image.height();
    for (int k = 0; k < h; ++k) {
        const std::uint8_t *src = rows + std::int64_t(k) * stride;
        QRgb *dst = reinterpret_cast<QRgb *>(image.scanLine(topDown ? k : h - 1 - k));
        if (bpp == 16) {
            for (int x = 0; x < w; ++x) {
                const std::uint32_t p = std::uint32_t(src[2 * x]) | std::uint32_t(src[2 * x + 1]) << 8;
                dst[x] = 0xFF000000u | r(p) << 16 | g(p) << 8 | b(p);
            }
        } else {
            for (int x = 0; x < w; ++x) {
                const std::uint8_t *q = src + 4 * x;
                const std::uint32_t p = std::uint32_t(q[0]) | std::uint32_t(q[1]) << 8 | std::uint32_t(q[2]) << 16 |
                                        std::uint32_t(q[3]) << 24;
                dst[x] = 0xFF000000u | r(p) << 16 | g(p) << 8 | b(p);
            }
        }
    }
}

void decodeUncompressed(QImage &image, const std::uint8_t *rows, std::int64_t stride, bool topDown, int bpp) {
    const int w = image.width(), h = image.height();
    for (int k = 0; k < h; ++k) {
        const std::uint8_t *src = rows + std::int64_t(k) * stride;
        std::uint8_t *dst = image.scanLine(topDown ? k : h - 1 - k);
        switch (bpp) {
        case 1:
            for (int x = 0; x < w; ++x)
                dst[x] = (src[x >> 3] >> (7 - (x & 7))) & 1;
            break;
        case 4:
            for (int x = 0; x < w; ++x)
                dst[x] = (x & 1) ? (src[x >> 1] & 0x0F) : (src[x >> 1] >> 4);
            break;
        case 8:
            std::memcpy(dst, src, std::size_t(w));
            break;
        case 24:
            std::memcpy(dst, src, std::size_t(w) * 3);
            break;
        case 32: {
            std::memcpy(dst, src, std::size_t(w) * 4);
            QRgb *px = reinterpret_cast<QRgb *>(dst);
            for (int x = 0; x < w; ++x)
                px[x] |= 0xFF000000u; // the fourth byte is unused: opaque
            break;
        }
        }
    }
}

// RLE rows are bottom-up. Pixels beyond the right edge are dropped; pixels
// that no run reaches keep index 0. The stream ends at its end-of-bitmap, or
// after the end-of-line (or delta) that leaves the last row; data that runs
// out before either is a truncated file.
void decodeRle(QImage &image, const Bytes &file, std::int64_t begin, std::int64_t end, bool rle4) {
    const int w = image.width(), h = image.height();
    image.fill(0);
    std::int64_t x = 0, y = 0;
    std::int64_t p = begin;
    auto put = [&](std::uint8_t v) {
        if (x < w)
            image.scanLine(int(h - 1 - y))[x] = v;
        ++x;
    };
    while (y < h) {
        if (end - p < 2)
            endsEarly();
        const std::uint8_t count = *file.at(p), value = *file.at(p + 1);
        p += 2;
        if (count > 0) {
            if (x >= w) {
                x += count;
                continue;
            }
            for (int i = 0; i < count; ++i)
                put(rle4 ? ((i & 1) ? (value & 0x0F) : (value >> 4)) : value);
            continue;
        }
        switch (value) {
        case 0: // end of line
            x = 0;
            ++y;
            break;
        case 1: // end of bitmap
            return;
        case 2: // delta: move right and up
            if (end - p < 2)
                endsEarly();
            x += *file.at(p);
            y += *file.at(p + 1);
            p += 2;
            break;
        default: { // absolute run of `value` pixels, padded to 16 bits
            const int n = value;
            const std::int64_t bytes = rle4 ? (n + 1) / 2 : n;
            if (end - p < bytes)
                endsEarly();
            const std::uint8_t *src = file.at(p);
            for (int i = 0; i < n; ++i)
                put(rle4 ? ((i & 1) ? (src[i >> 1] & 0x0F) : (src[i >> 1] >> 4)) : src[i]);
            p = std::min(end, p + bytes + (bytes & 1));
            break;
        }
        }
    }
}

} // namespace

BmpPicture BmpReader::read(const QByteArray &data) {
    if (data.isEmpty())
        return {};
    const Bytes file(data);
    file.need(0, 14);
    if (data[0] != 'B' || data[1] != 'M')
        notValid();
    const std::int64_t offBits = file.u32(10);
    const std::uint32_t headerSize = file.u32(14);
    if (headerSize != 12 && headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 &&
        headerSize != 124)
        notValid();
    file.need(14, headerSize);

    const bool core = headerSize == 12;
    std::int64_t width = 0, height = 0;
    std::uint32_t planes = 0, bpp = 0, compression = kBiRgb, sizeImage = 0, colorsUsed = 0;
    bool topDown = false;
    if (core) {
        width = file.u16(18);
        height = file.u16(20);
        planes = file.u16(22);
        bpp = file.u16(24);
    } else {
        width = std::int32_t(file.u32(18));
        height = std::int32_t(file.u32(22));
        planes = file.u16(26);
        bpp = file.u16(28);
        compression = file.u32(30);
        sizeImage = file.u32(34);
        colorsUsed = file.u32(46);
        if (height < 0) {
            topDown = true;
            height = -height;
        }
    }
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || width * height > kMaxPixels)
        notValid();
    if (planes != 1)
        notValid();
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        notValid();
    const bool rle = compression == kBiRle8 || compression == kBiRle4;
    if (compression == kBiRle8 && bpp != 8)
        notValid();
    if (compression == kBiRle4 && bpp != 4)
        notValid();
    if (compression == kBiBitFields && bpp != 16 && bpp != 32)
        notValid();
    if (compression > kBiBitFields || (rle && topDown))
        notValid();

    std::int64_t paletteStart = 14 + std::int64_t(headerSize);
    std::uint32_t masks[3] = {0, 0, 0};
    if (compression == kBiBitFields) {
        // The 52-byte and larger headers hold the masks; after a 40-byte
        // header they follow it.
        const std::int64_t at = headerSize >= 52 ? 14 + 40 : paletteStart;
        for (int i = 0; i < 3; ++i)
            masks[i] = file.u32(at + 4 * i);
        if (headerSize == 40)
            paletteStart += 12;
    } else if (bpp == 16) {
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
    }

    BmpPicture result;
    switch (bpp) {
    case 16:
        if (compression == kBiRgb || (masks[0] == 0x7C00 && masks[1] == 0x03E0 && masks[2] == 0x001F))
            result.depth = 15;
        else if (masks[0] == 0xF800 && masks[1] == 0x07E0 && masks[2] == 0x001F)
            result.depth = 16;
        else
            result.depth = 0;
        break;
    default:
        result.depth = int(bpp);
    }

    // The palette: 2^bpp entries, or the number the header names; an offset
    // of the pixel data that leaves room for fewer entries shortens it.
    const int entrySize = core ? 3 : 4;
    QList<QRgb> colours;
    if (bpp <= 8) {
        const std::int64_t full = std::int64_t(1) << bpp;
        std::int64_t entries = (colorsUsed == 0 || colorsUsed > full) ? full : colorsUsed;
        if (offBits >= paletteStart)
            entries = std::min(entries, (offBits - paletteStart) / entrySize);
        file.need(paletteStart, entries * entrySize);
        colours.reserve(int(full));
        for (std::int64_t i = 0; i < entries; ++i) {
            const std::uint8_t *q = file.at(paletteStart + i * entrySize);
            colours.append(qRgb(q[2], q[1], q[0]));
        }
        while (colours.size() < full)
            colours.append(qRgb(0, 0, 0));
    }
    const std::int64_t dataStart = offBits >= paletteStart ? offBits : paletteStart + colours.size() * entrySize;
    if (dataStart > file.size())
        endsEarly();

    const int w = int(width), h = int(height);
    if (rle) {
        std::int64_t end = file.size();
        if (sizeImage != 0 && sizeImage <= end - dataStart)
            end = dataStart + sizeImage;
        result.image = allocate(w, h, QImage::Format_Indexed8);
        result.image.setColorTable(colours);
        decodeRle(result.image, file, dataStart, end, compression == kBiRle4);
        return result;
    }

    const std::int64_t stride = ((width * bpp + 31) / 32) * 4;
    // Refuse a picture whose rows the file cannot hold before allocating it.
    file.need(dataStart, stride * height);
    const std::uint8_t *rows = file.at(dataStart);
    if (bpp <= 8) {
        result.image = allocate(w, h, QImage::Format_Indexed8);
        result.image.setColorTable(colours);
        decodeUncompressed(result.image, rows, stride, topDown, int(bpp));
    } else if (bpp == 24) {
        result.image = allocate(w, h, QImage::Format_BGR888);
        decodeUncompressed(result.image, rows, stride, topDown, 24);
    } else if (bpp == 32 && compression == kBiRgb) {
        result.image = allocate(w, h, QImage::Format_RGB32);
        decodeUncompressed(result.image, rows, stride, topDown, 32);
    } else {
        if (bpp == 32 && masks[0] == 0x00FF0000 && masks[1] == 0x0000FF00 && masks[2] == 0x000000FF) {
            result.image = allocate(w, h, QImage::Format_RGB32);
            decodeUncompressed(result.image, rows, stride, topDown, 32);
        } else {
            result.image = allocate(w, h, QImage::Format_RGB32);
            decodeBitFields(result.image, rows, stride, topDown, int(bpp), masks);
        }
    }
    return result;
}

} // namespace kivo
