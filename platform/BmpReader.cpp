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
// The reason gives the picture's size against the bounds, for the check of
// an installation to say why.
[[noreturn]] void tooLarge(std::int64_t width, std::int64_t height) {
    throw BmpTooLargeError(QStringLiteral("Bitmap image is too large"),
                           QStringLiteral("%1 x %2 (max. %3 x %3, %4 pixels)")
                               .arg(width)
                               .arg(height)
                               .arg(BmpReader::kMaxSide)
                               .arg(BmpReader::kMaxPixels));
}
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
        throw BmpTooLargeError(QStringLiteral("Out of system resources"));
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
};

// Where the decoded pixels go. Indexed: Format_Indexed8 indexes as the file
// holds them. Masked: ARGB32 premultiplied through a table of the palette's
// colours (or, for direct colours, computed), every pixel opaque except pure
// green, which is fully transparent: the screen's format, made in the same
// pass that decodes.
enum class Target { Natural, Masked };

constexpr QRgb kPureGreen = 0xFF00FF00u;
inline QRgb masked(QRgb opaque) { return opaque == kPureGreen ? 0u : opaque; }

// What the headers and the palette say, checked.
struct Layout {
    int width = 0, height = 0;
    std::uint32_t bpp = 0, compression = kBiRgb;
    bool topDown = false;
    bool rle = false;
    std::uint32_t masks[3] = {0, 0, 0};
    // The palette, 1, 4 and 8 bpp: colourCount (2^bpp) colours, of which the
    // first paletteEntries stand in the file from paletteStart on, entrySize
    // bytes each (blue, green, red); the others are black. Read from the
    // file's bytes only by the decoder, so that checking the headers of a
    // file costs no copy of its palette.
    int colourCount = 0;
    int paletteEntries = 0;
    int entrySize = 4;
    std::int64_t paletteStart = 0;
    std::int64_t dataStart = 0;
    std::int64_t end = 0;    // one past the last byte the decoder may read
    std::int64_t stride = 0; // uncompressed rows
    int depth = 0;
};

// The header sizes of the OS/2 2.x header, which has the 40-byte field
// layout, cut anywhere from 16 bytes on (the fields it leaves out are 0), or
// 64 bytes with fields of its own after the forty. Its compressions 3 and 4
// are Huffman 1D and 24-bit RLE, not bit fields and JPEG.
bool isOs2InfoHeader(std::uint32_t size) { return size >= 16 && size <= 64 && size != 40 && size != 52 && size != 56; }

// Parses the headers in head, the start of a file of fileSize bytes that
// holds at least BmpReader::kHeadBytes of it (or all of it).
Layout parseLayout(const Bytes &head, std::int64_t fileSize) {
    head.need(0, 14);
    if (*head.at(0) != 'B' || *head.at(1) != 'M')
        notValid();
    const std::int64_t offBits = head.u32(10);
    const std::uint32_t headerSize = head.u32(14);
    const bool core = headerSize == 12;
    const bool os2 = isOs2InfoHeader(headerSize);
    if (!core && !os2 && headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 &&
        headerSize != 124)
        notValid();
    head.need(14, headerSize);
    // A field of the 40-byte layout, 0 when a shorter header leaves it out.
    auto field32 = [&](std::uint32_t at) { return at + 4 <= headerSize ? head.u32(14 + at) : 0u; };

    Layout l;
    std::int64_t width = 0, height = 0;
    std::uint32_t planes = 0, sizeImage = 0, colorsUsed = 0;
    if (core) {
        width = head.u16(18);
        height = head.u16(20);
        planes = head.u16(22);
        l.bpp = head.u16(24);
    } else {
        width = std::int32_t(head.u32(18));
        height = std::int32_t(head.u32(22));
        planes = head.u16(26);
        l.bpp = head.u16(28);
        l.compression = field32(16);
        sizeImage = field32(20);
        colorsUsed = field32(32);
        if (height < 0) {
            l.topDown = true;
            height = -height;
        }
    }
    if (width <= 0 || height <= 0)
        notValid();
    if (width > BmpReader::kMaxSide || height > BmpReader::kMaxSide || width * height > BmpReader::kMaxPixels)
        tooLarge(width, height);
    if (planes != 1)
        notValid();
    const std::uint32_t bpp = l.bpp;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        notValid();
    const std::uint32_t compression = l.compression;
    l.rle = compression == kBiRle8 || compression == kBiRle4;
    if (compression == kBiRle8 && bpp != 8)
        notValid();
    if (compression == kBiRle4 && bpp != 4)
        notValid();
    if (compression == kBiBitFields && (os2 || (bpp != 16 && bpp != 32)))
        notValid(); // in an OS/2 header: Huffman 1D
    if (compression > kBiBitFields || (l.rle && l.topDown))
        notValid();

    std::int64_t paletteStart = 14 + std::int64_t(headerSize);
    if (compression == kBiBitFields) {
        // The 52-byte and larger headers hold the masks; after a 40-byte
        // header they follow it.
        const std::int64_t at = headerSize >= 52 ? 14 + 40 : paletteStart;
        for (int i = 0; i < 3; ++i)
            l.masks[i] = head.u32(at + 4 * i);
        if (headerSize == 40)
            paletteStart += 12;
    } else if (bpp == 16) {
        l.masks[0] = 0x7C00;
        l.masks[1] = 0x03E0;
        l.masks[2] = 0x001F;
    }

    if (bpp == 16) {
        if (compression == kBiRgb || (l.masks[0] == 0x7C00 && l.masks[1] == 0x03E0 && l.masks[2] == 0x001F))
            l.depth = 15;
        else if (l.masks[0] == 0xF800 && l.masks[1] == 0x07E0 && l.masks[2] == 0x001F)
            l.depth = 16;
        else
            l.depth = 0;
    } else {
        l.depth = int(bpp);
    }

    // The palette: 2^bpp entries, or the number the header names; an offset
    // of the pixel data that leaves room for fewer entries shortens it.
    const int entrySize = core ? 3 : 4;
    if (bpp <= 8) {
        const std::int64_t full = std::int64_t(1) << bpp;
        std::int64_t entries = (colorsUsed == 0 || colorsUsed > full) ? full : colorsUsed;
        if (offBits >= paletteStart)
            entries = std::min(entries, (offBits - paletteStart) / entrySize);
        head.need(paletteStart, entries * entrySize);
        l.colourCount = int(full);
        l.paletteEntries = int(entries);
        l.entrySize = entrySize;
        l.paletteStart = paletteStart;
    }
    l.dataStart = offBits >= paletteStart ? offBits : paletteStart + std::int64_t(l.colourCount) * entrySize;
    if (l.dataStart > fileSize)
        endsEarly();

    l.width = int(width);
    l.height = int(height);
    if (l.rle) {
        l.end = fileSize;
        if (sizeImage != 0 && sizeImage <= fileSize - l.dataStart)
            l.end = l.dataStart + sizeImage;
    } else {
        l.stride = ((width * bpp + 31) / 32) * 4;
        // Refuse a picture whose rows the file cannot hold before reading
        // or allocating it.
        if (l.stride * height > fileSize - l.dataStart)
            endsEarly();
        l.end = l.dataStart + l.stride * height;
    }
    return l;
}

// The colours of the palette, opaque; the entries that the file leaves out
// are black.
QList<QRgb> colourTable(const Bytes &file, const Layout &l) {
    QList<QRgb> colours(l.colourCount, qRgb(0, 0, 0));
    for (int i = 0; i < l.paletteEntries; ++i) {
        const std::uint8_t *q = file.at(l.paletteStart + std::int64_t(i) * l.entrySize);
        colours[i] = qRgb(q[2], q[1], q[0]);
    }
    return colours;
}

// The colours of the palette as the masked target draws them; an index past
// the palette is black.
std::array<QRgb, 256> maskedTable(const Bytes &file, const Layout &l) {
    std::array<QRgb, 256> table;
    table.fill(0xFF000000u);
    for (int i = 0; i < l.paletteEntries && i < 256; ++i) {
        const std::uint8_t *q = file.at(l.paletteStart + std::int64_t(i) * l.entrySize);
        table[std::size_t(i)] = masked(qRgb(q[2], q[1], q[0]));
    }
    return table;
}

// Eight 1-bit pixels of one byte, and two 4-bit pixels, as index bytes.
struct ExpandTables {
    std::array<std::uint64_t, 256> bits1;
    std::array<std::uint16_t, 256> nibbles;
    ExpandTables() {
        for (int b = 0; b < 256; ++b) {
            std::uint8_t px[8];
            for (int i = 0; i < 8; ++i)
                px[i] = std::uint8_t((b >> (7 - i)) & 1);
            std::memcpy(&bits1[std::size_t(b)], px, 8);
            const std::uint8_t two[2] = {std::uint8_t(b >> 4), std::uint8_t(b & 0x0F)};
            std::memcpy(&nibbles[std::size_t(b)], two, 2);
        }
    }
};

const ExpandTables &expandTables() {
    static const ExpandTables t;
    return t;
}

// One row of indexed pixels (1, 4 or 8 bits) into index bytes.
void indexRow(std::uint8_t *__restrict dst, const std::uint8_t *__restrict src, int w, int bpp) {
    const ExpandTables &t = expandTables();
    switch (bpp) {
    case 1: {
        const int whole = w >> 3;
        for (int i = 0; i < whole; ++i)
            std::memcpy(dst + 8 * i, &t.bits1[src[i]], 8);
        for (int x = whole * 8; x < w; ++x)
            dst[x] = (src[x >> 3] >> (7 - (x & 7))) & 1;
        break;
    }
    case 4: {
        const int whole = w >> 1;
        for (int i = 0; i < whole; ++i)
            std::memcpy(dst + 2 * i, &t.nibbles[src[i]], 2);
        if (w & 1)
            dst[w - 1] = src[whole] >> 4;
        break;
    }
    default:
        std::memcpy(dst, src, std::size_t(w));
    }
}

// One row of indexed pixels into masked colours.
void colourRow(QRgb *__restrict dst, const std::uint8_t *__restrict src, int w, int bpp, const QRgb *table) {
    switch (bpp) {
    case 1: {
        const QRgb c0 = table[0], c1 = table[1];
        const int whole = w >> 3;
        for (int i = 0; i < whole; ++i) {
            const unsigned b = src[i];
            QRgb *d = dst + 8 * i;
            for (int k = 0; k < 8; ++k)
                d[k] = (b >> (7 - k)) & 1 ? c1 : c0;
        }
        for (int x = whole * 8; x < w; ++x)
            dst[x] = (src[x >> 3] >> (7 - (x & 7))) & 1 ? c1 : c0;
        break;
    }
    case 4: {
        const int whole = w >> 1;
        for (int i = 0; i < whole; ++i) {
            dst[2 * i] = table[src[i] >> 4];
            dst[2 * i + 1] = table[src[i] & 0x0F];
        }
        if (w & 1)
            dst[w - 1] = table[src[whole] >> 4];
        break;
    }
    default: {
        // Four pixels a step: the loads of the table do not wait on the
        // loop's own bookkeeping.
        int x = 0;
        for (; x + 4 <= w; x += 4) {
            const QRgb a = table[src[x]], b = table[src[x + 1]], c = table[src[x + 2]], d = table[src[x + 3]];
            dst[x] = a;
            dst[x + 1] = b;
            dst[x + 2] = c;
            dst[x + 3] = d;
        }
        for (; x < w; ++x)
            dst[x] = table[src[x]];
    }
    }
}

template <int BytesPerPixel, bool Masked>
void bitFieldRow(QRgb *__restrict dst, const std::uint8_t *__restrict src, int w, const std::uint32_t (*share)[256],
                 const Channel *ch) {
    const std::uint8_t *sr = ch[0].scale.data(), *sg = ch[1].scale.data(), *sb = ch[2].scale.data();
    for (int x = 0; x < w; ++x, src += BytesPerPixel) {
        std::uint32_t raw = share[0][src[0]] | share[1][src[1]];
        if constexpr (BytesPerPixel == 4)
            raw |= share[2][src[2]] | share[3][src[3]];
        // A channel without a mask has raw value 0 and a table of zeros.
        const QRgb c = 0xFF000000u | QRgb(sr[raw >> 16]) << 16 | QRgb(sg[(raw >> 8) & 0xFF]) << 8 | sb[raw & 0xFF];
        dst[x] = Masked ? masked(c) : c;
    }
}

// Bit-field pixels through per-byte tables: shifting distributes over the
// bytes of a pixel, so each byte's share of each channel's raw value is
// looked up and the shares are OR-ed together; the raw values are then
// widened to 8 bits through each channel's table.
void decodeBitFields(QImage &image, const std::uint8_t *rows, std::int64_t stride, bool topDown, int bpp,
                     const std::uint32_t masks[3], Target target) {
    const Channel ch[3] = {Channel(masks[0]), Channel(masks[1]), Channel(masks[2])};
    const int bytesPerPixel = bpp / 8;
    // share[k][v]: the raw red, green and blue values (in bits 16, 8 and 0)
    // that byte k of a pixel holding v contributes.
    std::uint32_t share[4][256];
    for (int k = 0; k < bytesPerPixel; ++k)
        for (std::uint32_t v = 0; v < 256; ++v) {
            const std::uint32_t p = v << (8 * k);
            std::uint32_t packed = 0;
            for (int c = 0; c < 3; ++c)
                if (ch[c].mask)
                    packed |= (((p & ch[c].mask) >> ch[c].shift >> ch[c].drop) & 0xFF) << (16 - 8 * c);
            share[k][v] = packed;
        }
    const int w = image.width(), h = image.height();
    uchar *bits = image.bits();
    const qsizetype bpl = image.bytesPerLine();
    for (int k = 0; k < h; ++k) {
        const std::uint8_t *src = rows + std::int64_t(k) * stride;
        QRgb *dst = reinterpret_cast<QRgb *>(bits + (topDown ? k : h - 1 - k) * bpl);
        if (bpp == 16) {
            if (target == Target::Masked)
                bitFieldRow<2, true>(dst, src, w, share, ch);
            else
                bitFieldRow<2, false>(dst, src, w, share, ch);
        } else {
            if (target == Target::Masked)
                bitFieldRow<4, true>(dst, src, w, share, ch);
            else
                bitFieldRow<4, false>(dst, src, w, share, ch);
        }
    }
}

void decodeUncompressed(QImage &image, const std::uint8_t *rows, std::int64_t stride, bool topDown, int bpp,
                        Target target, const QRgb *table) {
    const int w = image.width(), h = image.height();
    uchar *bits = image.bits();
    const qsizetype bpl = image.bytesPerLine();
    for (int k = 0; k < h; ++k) {
        const std::uint8_t *src = rows + std::int64_t(k) * stride;
        std::uint8_t *dst = bits + (topDown ? k : h - 1 - k) * bpl;
        if (bpp <= 8) {
            if (target == Target::Masked)
                colourRow(reinterpret_cast<QRgb *>(dst), src, w, bpp, table);
            else
                indexRow(dst, src, w, bpp);
            continue;
        }
        QRgb *px = reinterpret_cast<QRgb *>(dst);
        if (bpp == 24) {
            if (target == Target::Natural) {
                std::memcpy(dst, src, std::size_t(w) * 3);
            } else {
                for (int x = 0; x < w; ++x, src += 3)
                    px[x] = masked(0xFF000000u | QRgb(src[2]) << 16 | QRgb(src[1]) << 8 | src[0]);
            }
            continue;
        }
        // 32 bits: blue, green, red and an unused byte; opaque.
        std::memcpy(dst, src, std::size_t(w) * 4);
        if (target == Target::Natural) {
            for (int x = 0; x < w; ++x)
                px[x] |= 0xFF000000u;
        } else {
            for (int x = 0; x < w; ++x)
                px[x] = masked(px[x] | 0xFF000000u);
        }
    }
}

// RLE rows are bottom-up. Pixels beyond the right edge are dropped; pixels
// that no run reaches keep index 0. The stream ends at its end-of-bitmap, or
// after the end-of-line (or delta) that leaves the last row; data that runs
// out before either is a truncated file. Pixel is the index byte or the
// masked colour; colour maps an index to it.
template <class Pixel, class Colour>
void decodeRle(QImage &image, const Bytes &file, std::int64_t begin, std::int64_t end, bool rle4, Colour colour) {
    const int w = image.width(), h = image.height();
    uchar *bits = image.bits();
    const qsizetype bpl = image.bytesPerLine();
    const Pixel background = colour(0);
    for (int y = 0; y < h; ++y)
        std::fill_n(reinterpret_cast<Pixel *>(bits + y * bpl), w, background);
    std::int64_t x = 0, y = 0;
    std::int64_t p = begin;
    Pixel *row = reinterpret_cast<Pixel *>(bits + (h - 1) * bpl);
    auto moveTo = [&](std::int64_t newY) {
        y = newY;
        if (y < h)
            row = reinterpret_cast<Pixel *>(bits + (h - 1 - y) * bpl);
    };
    while (y < h) {
        if (end - p < 2)
            endsEarly();
        const std::uint8_t count = *file.at(p), value = *file.at(p + 1);
        p += 2;
        if (count > 0) {
            const std::int64_t n = x < w ? std::min<std::int64_t>(count, w - x) : 0;
            if (rle4) {
                const Pixel a = colour(value >> 4), b = colour(value & 0x0F);
                for (std::int64_t i = 0; i < n; ++i)
                    row[x + i] = (i & 1) ? b : a;
            } else {
                std::fill_n(row + x, n, colour(value));
            }
            x += count;
            continue;
        }
        switch (value) {
        case 0: // end of line
            x = 0;
            moveTo(y + 1);
            break;
        case 1: // end of bitmap
            return;
        case 2: // delta: move right and up
            if (end - p < 2)
                endsEarly();
            x += *file.at(p);
            moveTo(y + *file.at(p + 1));
            p += 2;
            break;
        default: { // absolute run of `value` pixels, padded to 16 bits
            const int count = value;
            const std::int64_t bytes = rle4 ? (count + 1) / 2 : count;
            if (end - p < bytes)
                endsEarly();
            const std::uint8_t *src = file.at(p);
            const std::int64_t n = x < w ? std::min<std::int64_t>(count, w - x) : 0;
            if (rle4) {
                for (std::int64_t i = 0; i < n; ++i)
                    row[x + i] = colour((i & 1) ? (src[i >> 1] & 0x0F) : (src[i >> 1] >> 4));
            } else if constexpr (sizeof(Pixel) == 1) {
                std::memcpy(row + x, src, std::size_t(n));
            } else {
                for (std::int64_t i = 0; i < n; ++i)
                    row[x + i] = colour(src[i]);
            }
            x += count;
            p = std::min(end, p + bytes + (bytes & 1));
            break;
        }
        }
    }
}

BmpPicture decode(const QByteArray &data, Target target) {
    BmpPicture result;
    if (data.isEmpty())
        return result;
    const Bytes file(data);
    const Layout l = parseLayout(file, file.size());
    result.depth = l.depth;
    const int w = l.width, h = l.height;
    const int bpp = int(l.bpp);
    std::array<QRgb, 256> table{};
    if (target == Target::Masked) {
        table = maskedTable(file, l);
        result.image = allocate(w, h, QImage::Format_ARGB32_Premultiplied);
    } else if (bpp <= 8) {
        result.image = allocate(w, h, QImage::Format_Indexed8);
        result.image.setColorTable(colourTable(file, l));
    } else if (bpp == 24) {
        result.image = allocate(w, h, QImage::Format_BGR888);
    } else {
        result.image = allocate(w, h, QImage::Format_RGB32);
    }

    if (l.rle) {
        const bool rle4 = l.compression == kBiRle4;
        if (target == Target::Masked)
            decodeRle<QRgb>(result.image, file, l.dataStart, l.end, rle4,
                            [&table](std::uint8_t i) { return table[i]; });
        else
            decodeRle<std::uint8_t>(result.image, file, l.dataStart, l.end, rle4, [](std::uint8_t i) { return i; });
        return result;
    }

    file.need(l.dataStart, l.stride * h);
    const std::uint8_t *rows = file.at(l.dataStart);
    const bool plain32 =
        bpp == 32 &&
        (l.compression == kBiRgb || (l.masks[0] == 0x00FF0000 && l.masks[1] == 0x0000FF00 && l.masks[2] == 0x000000FF));
    if (bpp <= 8 || bpp == 24 || plain32)
        decodeUncompressed(result.image, rows, l.stride, l.topDown, bpp, target, table.data());
    else
        decodeBitFields(result.image, rows, l.stride, l.topDown, bpp, l.masks, target);
    return result;
}

} // namespace

BmpPicture BmpReader::read(const QByteArray &data) { return decode(data, Target::Natural); }

BmpPicture BmpReader::readMasked(const QByteArray &data) { return decode(data, Target::Masked); }

std::int64_t BmpReader::bytesNeeded(const QByteArray &head, std::int64_t fileSize) {
    if (fileSize == 0)
        return 0;
    return parseLayout(Bytes(head), fileSize).end;
}

} // namespace kivo
