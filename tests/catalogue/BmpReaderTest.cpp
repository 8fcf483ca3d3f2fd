// The bitmap reader against files of every layout made by our writer, hand-made
// RLE streams, and the failure classes: empty, cut short, not a bitmap, absurd.
#include "platform/BmpReader.h"
#include "platform/PlatformError.h"
#include "tools/fixtures/BmpWriter.h"

#include <QBuffer>
#include <QImageReader>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <stdexcept>

using kivo::BmpPicture;
using kivo::BmpReader;
using kivo::BmpTooLargeError;
using kivo::PlatformError;
using kivo::StreamReadError;
using namespace kivo::fixtures;

namespace {

// Width 37 leaves a partial last byte at 1 and 4 bpp and row padding at every
// depth; the pattern has long runs, short runs and lone pixels, so RLE writes
// encoded runs and absolute stretches.
QImage pattern(const QList<QRgb> &colours, unsigned seed = 7) {
    QImage img(37, 11, QImage::Format_RGB32);
    std::mt19937 rng(seed);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            std::size_t c;
            if (x < 12)
                c = std::size_t(y % colours.size()); // a run of 12
            else if (x < 20)
                c = std::size_t((x / 2) % colours.size()); // runs of 2
            else
                c = std::size_t(rng() % colours.size()); // noise
            img.setPixel(x, y, colours[int(c)]);
        }
    return img;
}

// Colours whose channels are 0 or 255: exact at every depth, pure green among them.
QList<QRgb> primaries() {
    QList<QRgb> c;
    for (int i = 0; i < 8; ++i)
        c.append(qRgb(i & 1 ? 255 : 0, i & 2 ? 255 : 0, i & 4 ? 255 : 0));
    return c;
}

QList<QRgb> manyColours(int n) {
    QList<QRgb> c;
    for (int i = 0; i < n; ++i)
        c.append(qRgb((i * 37) & 0xFF, (i * 91 + 13) & 0xFF, (i * 151 + 5) & 0xFF));
    return c;
}

QImage sourceFor(int bpp) {
    switch (bpp) {
    case 1:
        return pattern({qRgb(0, 255, 0), qRgb(120, 20, 40)});
    case 4:
        return pattern(manyColours(16));
    case 8:
        return pattern(manyColours(200));
    case 16:
        return pattern(primaries());
    default:
        return pattern(manyColours(256));
    }
}

// The first pixel that differs, comparing the top (8 - ignoredBits) bits of
// each channel; empty when none.
std::string diffAt(const QImage &expected, const QImage &actual, int ignoredBits = 0) {
    if (expected.size() != actual.size())
        return "size differs";
    const QRgb mask = 0x010101u * ((0xFFu << ignoredBits) & 0xFFu);
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            if ((expected.pixel(x, y) & mask) != (actual.pixel(x, y) & mask)) {
                char buf[96];
                std::snprintf(buf, sizeof buf, "pixel %d,%d: %08x != %08x", x, y, expected.pixel(x, y),
                              actual.pixel(x, y));
                return buf;
            }
    return {};
}

struct Variant {
    BmpOptions options;
    int depth; // what the reader reports
};

std::string describe(const BmpOptions &o) {
    static const char *headers[] = {"Core12", "Info40", "V2_52",  "V3_56", "V4_108",
                                    "V5_124", "Os2_16", "Os2_24", "Os2_64"};
    static const char *comps[] = {"None", "BitFields", "Rle4", "Rle8"};
    return std::to_string(o.bitsPerPixel) + " bpp " + headers[int(o.header)] + " " + comps[int(o.compression)] +
           (o.topDown ? " top-down" : "") + (o.mask565 ? " 565" : "");
}

// Every combination the writer accepts, with the depth the reader must report.
std::vector<Variant> allVariants() {
    std::vector<Variant> out;
    for (const BmpOptions &o : allBmpLayouts())
        out.push_back({o, o.bitsPerPixel == 16 ? (o.mask565 ? 16 : 15) : o.bitsPerPixel});
    return out;
}

} // namespace

TEST(BmpReader, EveryLayoutRoundTripsPixelExact) {
    const auto variants = allVariants();
    // Core 1/4/8/24, and for five info headers 1, 4, 8 with RLE at 4 and 8,
    // 16 three ways and 32 two ways, each bottom-up and top-down (no RLE).
    ASSERT_GE(variants.size(), 80u);
    for (const Variant &v : variants) {
        SCOPED_TRACE(describe(v.options));
        const QImage source = sourceFor(v.options.bitsPerPixel);
        const QByteArray file = writeBmp(source, v.options);
        const BmpPicture pic = BmpReader::read(file);
        EXPECT_EQ(pic.depth, v.depth);
        EXPECT_EQ(diffAt(source, pic.image), "");
    }
}

TEST(BmpReader, WriterOutputIsReadTheSameByQtsOwnReader) {
    // An independent reader sees the same pixels, so writer and reader do not
    // share one misreading of the format. (Qt takes the masks of 52- and
    // 56-byte headers from the wrong place, so those are left out; it widens
    // 5-bit channels without filling the low bits, so only the bits the file
    // holds are compared.)
    for (const Variant &v : allVariants()) {
        if (v.options.header == BmpHeader::V2_52 || v.options.header == BmpHeader::V3_56)
            continue;
        // Qt knows the OS/2 2.x header only at its full 64 bytes.
        if (v.options.header == BmpHeader::Os2_16 || v.options.header == BmpHeader::Os2_24)
            continue;
        SCOPED_TRACE(describe(v.options));
        QByteArray file = writeBmp(sourceFor(v.options.bitsPerPixel), v.options);
        QBuffer buffer(&file);
        QImageReader qt(&buffer, "bmp");
        const QImage theirs = qt.read();
        ASSERT_FALSE(theirs.isNull()) << qt.errorString().toStdString();
        EXPECT_EQ(diffAt(theirs, BmpReader::read(file).image, v.options.bitsPerPixel == 16 ? 3 : 0), "");
    }
}

TEST(BmpReader, SixteenBitChannelsWidenToFullRange) {
    // Every 5-bit level widens to a byte whose top five bits are the level,
    // with 0 and 31 at the ends of the range; the same for 6-bit green.
    for (bool m565 : {false, true}) {
        const int greenBits = m565 ? 6 : 5;
        QImage img(64, 1, QImage::Format_RGB32);
        for (int v = 0; v < 64; ++v) {
            const int five = (v & 31) << 3, g = (v & ((1 << greenBits) - 1)) << (8 - greenBits);
            img.setPixel(v, 0, qRgb(five, g, five));
        }
        const BmpOptions o{16, BmpHeader::Info40, BmpCompression::BitFields, false, m565};
        const QImage out = BmpReader::read(writeBmp(img, o)).image;
        for (int v = 0; v < 64; ++v) {
            SCOPED_TRACE(v);
            const QRgb c = out.pixel(v, 0);
            EXPECT_EQ(qRed(c) >> 3, v & 31);
            EXPECT_EQ(qGreen(c) >> (8 - greenBits), v & ((1 << greenBits) - 1));
        }
        EXPECT_EQ(qRed(out.pixel(31, 0)), 255);
        EXPECT_EQ(qGreen(out.pixel(m565 ? 63 : 31, 0)), 255);
        EXPECT_EQ(qRed(out.pixel(0, 0)), 0);
    }
}

TEST(BmpReader, SixteenBitDepthFollowsTheMasks) {
    const QImage img = pattern(primaries());
    QByteArray file = writeBmp(img, {16, BmpHeader::Info40, BmpCompression::BitFields, false, false});
    // The three masks follow the 40-byte header at offset 54.
    auto setMasks = [&](std::uint32_t r, std::uint32_t g, std::uint32_t b) {
        const std::uint32_t m[3] = {r, g, b};
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 4; ++k)
                file[54 + 4 * i + k] = char((m[i] >> (8 * k)) & 0xFF);
    };
    struct Case {
        std::uint32_t r, g, b;
        int depth;
    } cases[] = {{0x7C00, 0x03E0, 0x001F, 15}, {0xF800, 0x07E0, 0x001F, 16}, {0x0F00, 0x00F0, 0x000F, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.depth);
        setMasks(c.r, c.g, c.b);
        EXPECT_EQ(BmpReader::read(file).depth, c.depth);
    }
}

namespace {
// A file of the given width and height whose RLE stream is replaced by bytes.
QByteArray rleFile(int bpp, int w, int h, const QByteArray &stream) {
    QImage palette(w, h, QImage::Format_RGB32);
    palette.fill(qRgb(0, 0, 0));
    const BmpCompression c = bpp == 8 ? BmpCompression::Rle8 : BmpCompression::Rle4;
    return withBmpPixelData(writeBmp(palette, {bpp, BmpHeader::Info40, c}), stream);
}

// The index of every pixel, rows from the top, as text.
std::string indices(const QImage &img) {
    std::string s;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x)
            s += char('0' + img.pixelIndex(x, y));
        s += '/';
    }
    return s;
}
} // namespace

TEST(BmpReader, RleEscapesAsWindowsWritesThem) {
    struct Case {
        const char *name;
        int bpp;
        QByteArray stream;
        std::string expected; // rows from the top
    } cases[] = {
        // Bottom row: run of 2 of 1, delta right 1 and up 1, run of 1 of 2 at
        // x 3 of the middle row, end of line, absolute 3 (1,2,3 + pad) in the
        // top row; untouched pixels stay 0.
        {"rle8 delta and absolute", 8,
         QByteArray::fromHex("0201"
                             "00020101"
                             "0102"
                             "0000"
                             "0003010203"
                             "00"
                             "0001"),
         "1230/0002/1100/"},
        // A run of 5 alternates the two nibbles; absolute of 5 nibbles (3 bytes)
        // is padded to a word.
        {"rle4 alternating run", 4,
         QByteArray::fromHex("0512"
                             "0000"
                             "000534567000"
                             "0001"),
         "34567/12121/"},
        // A run past the right edge is cut there; a delta past the top ends it.
        {"rle8 clipped run and delta off the top", 8,
         QByteArray::fromHex("0705"
                             "00020009"),
         "000/555/"},
        // No end-of-bitmap after the last line's end-of-line is fine.
        {"rle8 without end of bitmap", 8,
         QByteArray::fromHex("02040000"
                             "02060000"),
         "66/44/"},
    };
    const int widths[] = {4, 5, 3, 2};
    const int heights[] = {3, 2, 2, 2};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const BmpPicture pic = BmpReader::read(rleFile(cases[i].bpp, widths[i], heights[i], cases[i].stream));
        EXPECT_EQ(indices(pic.image), cases[i].expected);
    }
}

TEST(BmpReader, EmptyFileIsAnEmptyPicture) {
    const BmpPicture pic = BmpReader::read(QByteArray());
    EXPECT_TRUE(pic.image.isNull());
    EXPECT_EQ(pic.image.size(), QSize(0, 0));
    EXPECT_EQ(pic.depth, 0);
}

namespace {
enum class Outcome { EndsEarly, NotValid, TooLarge };

Outcome outcomeOf(const QByteArray &file) {
    try {
        BmpReader::read(file);
    } catch (const StreamReadError &) {
        return Outcome::EndsEarly;
    } catch (const BmpTooLargeError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Bitmap image is too large"));
        return Outcome::TooLarge;
    } catch (const PlatformError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Bitmap image is not valid"));
        return Outcome::NotValid;
    }
    ADD_FAILURE() << "the file was read";
    return Outcome::NotValid;
}

void put32(QByteArray &file, int at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k)
        file[at + k] = char((v >> (8 * k)) & 0xFF);
}
} // namespace

TEST(BmpReader, FailureClasses) {
    const QByteArray good24 = writeBmp(sourceFor(24), {24});
    const QByteArray good8 = writeBmp(sourceFor(8), {8});
    const QByteArray rle8 = writeBmp(sourceFor(8), {8, BmpHeader::Info40, BmpCompression::Rle8});
    const QByteArray core4 = writeBmp(sourceFor(4), {4, BmpHeader::Core12});
    const QByteArray os2Mono = writeBmp(sourceFor(1), {1, BmpHeader::Os2_64});
    const QByteArray os2True = writeBmp(sourceFor(24), {24, BmpHeader::Os2_64});
    auto patched = [](QByteArray f, int at, std::uint32_t v) {
        put32(f, at, v);
        return f;
    };
    auto patched16 = [](QByteArray f, int at, std::uint16_t v) {
        f[at] = char(v & 0xFF);
        f[at + 1] = char(v >> 8);
        return f;
    };
    struct Case {
        const char *name;
        QByteArray file;
        Outcome outcome;
    } cases[] = {
        {"two bytes", "BM", Outcome::EndsEarly},
        {"13 bytes", good24.left(13), Outcome::EndsEarly},
        {"13 foreign bytes", QByteArray(13, 'x'), Outcome::EndsEarly},
        {"file header only", good24.left(14), Outcome::EndsEarly},
        {"info header cut", good24.left(30), Outcome::EndsEarly},
        {"palette cut", good8.left(14 + 40 + 100), Outcome::EndsEarly},
        {"last byte of the rows missing", good24.chopped(1), Outcome::EndsEarly},
        {"core rows cut", core4.chopped(3), Outcome::EndsEarly},
        {"rle stream cut", rle8.left(bmpPixelDataOffset(rle8) + 40), Outcome::EndsEarly},
        {"rle stream without its last end of line", rle8.left(rle8.size() - 2), Outcome::EndsEarly},
        {"pixel offset beyond the end", patched(good24, 10, 1u << 30), Outcome::EndsEarly},
        {"a GIF", QByteArray("GIF89a") + QByteArray(100, '\0'), Outcome::NotValid},
        {"text", QByteArray(200, 'a'), Outcome::NotValid},
        {"unknown header size 72", patched(good24, 14, 72), Outcome::NotValid},
        {"unknown header size 15", patched(good24, 14, 15), Outcome::NotValid},
        {"OS/2 2.x Huffman 1D", patched(os2Mono, 30, 3), Outcome::NotValid},
        {"OS/2 2.x 24-bit RLE", patched(os2True, 30, 4), Outcome::NotValid},
        {"OS/2 2.x header cut", os2True.left(14 + 50), Outcome::EndsEarly},
        {"OS/2 2.x rows cut", os2True.chopped(2), Outcome::EndsEarly},
        {"JPEG compression", patched(good24, 30, 4), Outcome::NotValid},
        {"RLE8 at 24 bpp", patched(good24, 30, 1), Outcome::NotValid},
        {"2 bits per pixel", patched16(good8, 28, 2), Outcome::NotValid},
        {"two planes", patched16(good8, 26, 2), Outcome::NotValid},
        {"width 0", patched(good24, 18, 0), Outcome::NotValid},
        {"negative width", patched(good24, 18, std::uint32_t(-5)), Outcome::NotValid},
        {"top-down RLE", patched(rle8, 22, std::uint32_t(-11)), Outcome::NotValid},
        {"a side of 16385 whose rows the file lacks", patched(good24, 18, 16385), Outcome::EndsEarly},
        {"width beyond the widest widget", patched(good24, 18, 16'777'216), Outcome::TooLarge},
        {"height beyond the widest widget", patched(good24, 22, 16'777'216), Outcome::TooLarge},
        {"beyond 64 M pixels", patched(patched(good24, 18, 8192), 22, 8193), Outcome::TooLarge},
        {"64 M pixels whose rows the file lacks", patched(patched(good24, 18, 8192), 22, 8192), Outcome::EndsEarly},
        {"rows the file cannot hold", patched(patched(good24, 18, 8000), 22, 8000), Outcome::EndsEarly},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(outcomeOf(c.file), c.outcome);
    }
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__has_feature)
#define KIVO_CAN_LIMIT_MEMORY 1
#elif defined(__has_feature)
#if !__has_feature(address_sanitizer) && !defined(__SANITIZE_ADDRESS__)
#define KIVO_CAN_LIMIT_MEMORY 1
#endif
#endif

#ifdef KIVO_CAN_LIMIT_MEMORY
namespace {
// Reads file while the process may grow by no more than 64 MB; exits 0 when
// the reader refused it as cut short.
[[noreturn]] void readWithLittleMemory(const QByteArray &file) {
    long pages = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(f);
    }
    rlimit rl{};
    rl.rlim_cur = rl.rlim_max = rlim_t(pages) * 4096 + rlim_t(64) * 1024 * 1024;
    setrlimit(RLIMIT_AS, &rl);
    try {
        BmpReader::read(file);
    } catch (const StreamReadError &) {
        std::_Exit(0);
    } catch (...) {
        std::_Exit(2);
    }
    std::_Exit(3);
}
} // namespace

TEST(BmpReaderDeathTest, AbsurdHeaderIsRefusedWithoutAllocatingIt) {
    // A tiny file that claims 8192 x 8192 at 32 bpp (256 MB of pixels).
    QByteArray file = writeBmp(QImage(2, 2, QImage::Format_RGB32), {32});
    put32(file, 18, 8192);
    put32(file, 22, 8192);
    EXPECT_EXIT(readWithLittleMemory(file), ::testing::ExitedWithCode(0), "");
}
#endif

// The OS/2 2.x header at every size from 16 to 64 bytes: the fields of the
// 40-byte layout that the size holds are read, the others count as 0.
TEST(BmpReader, Os2InfoHeadersOfEverySizeAreRead) {
    const QImage source = sourceFor(8);
    const QByteArray full = writeBmp(source, {8, BmpHeader::Os2_64});
    const QByteArray pixels = full.mid(bmpPixelDataOffset(full));
    // The full palette of 256 entries, which a header without a colour
    // count calls for.
    const qsizetype colours = qsizetype(full[14 + 32]) & 0xFF;
    ASSERT_GT(colours, 2);
    const QByteArray palette = full.mid(14 + 64, colours * 4) + QByteArray((256 - colours) * 4, '\0');
    for (int size = 16; size <= 64; ++size) {
        if (size == 40 || size == 52 || size == 56)
            continue; // Windows headers of their own
        SCOPED_TRACE(size);
        QByteArray header = full.mid(14, 40);
        header.resize(size > 40 ? 40 : size);
        if (size > 40)
            header.append(QByteArray(size - 40, '\0'));
        put32(header, 0, std::uint32_t(size));
        if (size >= 36)
            put32(header, 32, 0); // colour count 0: all 256 entries
        ASSERT_EQ(header.size(), size);
        QByteArray file = "BM" + QByteArray(12, '\0') + header + palette + pixels;
        put32(file, 2, std::uint32_t(file.size()));
        put32(file, 10, std::uint32_t(14 + size + palette.size()));
        const BmpPicture pic = BmpReader::read(file);
        EXPECT_EQ(pic.depth, 8);
        EXPECT_EQ(diffAt(source, pic.image), "");
    }
}

// The picture for the screen: the same pixels as the plain read, pure green
// made fully transparent, at every layout.
TEST(BmpReader, MaskedReadIsThePlainReadWithPureGreenTransparent) {
    for (const Variant &v : allVariants()) {
        SCOPED_TRACE(describe(v.options));
        // The colour of the first pixel becomes pure green everywhere, so the
        // palettes keep their sizes.
        QImage source = sourceFor(v.options.bitsPerPixel);
        const QRgb first = source.pixel(0, 0);
        for (int y = 0; y < source.height(); ++y)
            for (int x = 0; x < source.width(); ++x)
                if (source.pixel(x, y) == first)
                    source.setPixel(x, y, qRgb(0, 255, 0));
        if (v.options.bitsPerPixel >= 24)
            source.setPixel(1, 0, qRgb(0, 254, 0)); // near green stays opaque
        const QByteArray file = writeBmp(source, v.options);
        const BmpPicture plain = BmpReader::read(file);
        const BmpPicture screen = BmpReader::readMasked(file);
        EXPECT_EQ(screen.depth, plain.depth);
        ASSERT_EQ(screen.image.format(), QImage::Format_ARGB32_Premultiplied);
        ASSERT_EQ(screen.image.size(), plain.image.size());
        int transparent = 0;
        for (int y = 0; y < plain.image.height(); ++y)
            for (int x = 0; x < plain.image.width(); ++x) {
                const QRgb p = plain.image.pixel(x, y) | 0xFF000000u;
                const QRgb expected = p == 0xFF00FF00u ? 0u : p;
                ASSERT_EQ(screen.image.pixel(x, y), expected) << x << "," << y;
                transparent += expected == 0;
            }
        EXPECT_GE(transparent, 1);
        EXPECT_EQ(screen.image.pixel(0, 0), 0u);
    }
}

// The headers alone decide whether a file is refused, and how much of it the
// picture needs: the same failures as a read of the whole file, and the same
// picture from the bytes it names.
TEST(BmpReader, HeadersAreCheckedBeforeTheRestOfTheFile) {
    for (const Variant &v : allVariants()) {
        SCOPED_TRACE(describe(v.options));
        const QByteArray file = writeBmp(sourceFor(v.options.bitsPerPixel), v.options) + QByteArray(5000, '\x7f');
        const std::int64_t needed = BmpReader::bytesNeeded(file.left(BmpReader::kHeadBytes), file.size());
        const bool rle = v.options.compression == BmpCompression::Rle4 || v.options.compression == BmpCompression::Rle8;
        // An RLE stream runs to the size its header gives.
        EXPECT_EQ(needed, file.size() - 5000);
        EXPECT_EQ(diffAt(BmpReader::read(file).image, BmpReader::read(file.left(qsizetype(needed))).image), "");
        (void)rle;
    }
    const QByteArray good = writeBmp(sourceFor(24), {24});
    QByteArray gif = QByteArray("GIF89a") + QByteArray(100000, '\0');
    EXPECT_THROW(BmpReader::bytesNeeded(gif.left(BmpReader::kHeadBytes), gif.size()), PlatformError);
    QByteArray huge = good;
    put32(huge, 18, 8000);
    put32(huge, 22, 8000);
    EXPECT_THROW(BmpReader::bytesNeeded(huge.left(BmpReader::kHeadBytes), huge.size()), StreamReadError);
    EXPECT_THROW(BmpReader::bytesNeeded(good.left(20), 20), StreamReadError);
    EXPECT_EQ(BmpReader::bytesNeeded(QByteArray(), 0), 0);
}

namespace {
enum class Result { Read, EndsEarly, NotValid };
template <class F> Result resultOf(F f) {
    try {
        f();
    } catch (const StreamReadError &) {
        return Result::EndsEarly;
    } catch (const PlatformError &) {
        return Result::NotValid;
    }
    return Result::Read;
}
} // namespace

// Damaged files of every layout: the picture for the screen fails exactly
// where the plain read fails and otherwise holds the same pixels, and the
// check of the headers alone agrees with the read about every header it
// refuses.
TEST(BmpReader, DamagedFilesGiveTheSameVerdictInEveryReader) {
    std::mt19937 rng(20261223);
    int read = 0, refused = 0;
    for (const Variant &v : allVariants()) {
        const QByteArray good = writeBmp(sourceFor(v.options.bitsPerPixel), v.options);
        for (int m = 0; m < 12; ++m) {
            QByteArray file = good;
            const int changes = 1 + int(rng() % 3);
            for (int c = 0; c < changes; ++c) {
                // Mostly in the headers and the palette, where the decisions are.
                const qsizetype at =
                    qsizetype(rng() % std::uint32_t(rng() % 2 ? std::min<qsizetype>(file.size(), 80) : file.size()));
                file[at] = char(rng());
            }
            if (m % 4 == 3)
                file.truncate(qsizetype(rng() % std::uint32_t(file.size())));
            SCOPED_TRACE(describe(v.options) + " mutation " + std::to_string(m));
            BmpPicture plain, screen;
            const Result a = resultOf([&] { plain = BmpReader::read(file); });
            const Result b = resultOf([&] { screen = BmpReader::readMasked(file); });
            ASSERT_EQ(a, b);
            std::int64_t needed = -1;
            const Result h =
                resultOf([&] { needed = BmpReader::bytesNeeded(file.left(BmpReader::kHeadBytes), file.size()); });
            if (h != Result::Read) {
                EXPECT_EQ(a, h);
            } else {
                EXPECT_GE(needed, 0);
                EXPECT_LE(needed, file.size());
            }
            if (a != Result::Read) {
                ++refused;
                continue;
            }
            ++read;
            EXPECT_EQ(h, Result::Read);
            ASSERT_EQ(screen.image.size(), plain.image.size());
            for (int y = 0; y < plain.image.height(); ++y)
                for (int x = 0; x < plain.image.width(); ++x) {
                    const QRgb p = plain.image.pixel(x, y) | 0xFF000000u;
                    ASSERT_EQ(screen.image.pixel(x, y), p == 0xFF00FF00u ? 0u : p) << x << "," << y;
                }
        }
    }
    // Both kinds of outcome were met often.
    EXPECT_GT(read, 100);
    EXPECT_GT(refused, 100);
}
