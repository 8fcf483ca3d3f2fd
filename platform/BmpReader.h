#pragma once
// Our own reader of Windows bitmap files (".BMP"), the picture format of every
// wagon. It reads 1, 4, 8, 16, 24 and 32 bits per pixel; uncompressed rows,
// bit fields, RLE4 and RLE8 (with end-of-line, end-of-bitmap and delta
// escapes); bottom-up and top-down rows; the OS/2 core header (12 bytes), the
// OS/2 2.x header (16 to 64 bytes, the 40-byte field layout; its Huffman and
// 24-bit RLE compressions are refused) and the Windows info headers of 40,
// 52, 56, 108 and 124 bytes.
#include "platform/PlatformError.h"

#include <QByteArray>
#include <QImage>

#include <cstdint>

namespace kivo {

struct BmpPicture {
    // 1, 4 and 8 bpp: Format_Indexed8 with a colour table of 2^bpp entries
    // (missing palette entries are black); 24 bpp: Format_BGR888; 16 and
    // 32 bpp: Format_RGB32. Every pixel is opaque. Null for a 0-byte file.
    QImage image;
    // The depth as the file states it: 1, 4, 8, 24, 32; 16-bit pixels count
    // as 15 without bit fields or with 5-5-5 masks and as 16 with 5-6-5 masks;
    // any other 16-bit masks and the empty picture give 0 (unknown).
    int depth = 0;
};

// A bitmap beyond the reader's bounds (BmpReader::kMaxSide, kMaxPixels), or
// one whose pixels the memory cannot hold.
class BmpTooLargeError : public PlatformError {
  public:
    using PlatformError::PlatformError;
};

class BmpReader {
  public:
    // Bounds checked before any pixel memory is allocated. Memory is the
    // bound: no picture above 64 M pixels (256 MB at 32 bpp, the decoded
    // picture of every depth takes at most 4 bytes a pixel). A side may be
    // as long as the largest widget that shows it (16,777,215 pixels), so a
    // picture as long as a train strip is read: the strip and the
    // screensaver draw any picture that fits in memory.
    static constexpr int kMaxSide = 16'777'215;
    // The fuzz build lowers the pixel bound (KIVO_BMP_MAX_PIXELS), so that
    // an input that decodes to the largest picture costs milliseconds, not a
    // second: the checks are the same at any bound.
#ifdef KIVO_BMP_MAX_PIXELS
    static constexpr std::int64_t kMaxPixels = KIVO_BMP_MAX_PIXELS;
#else
    static constexpr std::int64_t kMaxPixels = std::int64_t(64) * 1024 * 1024;
#endif

    // Decodes a whole file.
    // - 0 bytes: the empty 0 x 0 picture.
    // - Shorter than the 14-byte file header, headers or palette cut short,
    //   or pixel data that ends before the picture is complete (also an
    //   uncompressed header that claims more rows than the file holds):
    //   throws StreamReadError.
    // - Anything that is not a bitmap this reader knows (no "BM", unknown
    //   header size, depth or compression, a side of 0): throws
    //   PlatformError("Bitmap image is not valid").
    // - A side or a pixel count beyond the bounds, or pixels that the memory
    //   cannot hold: throws BmpTooLargeError.
    static BmpPicture read(const QByteArray &file);

    // The same picture ready for the screen, decoded in one pass:
    // Format_ARGB32_Premultiplied, every pixel opaque except pure green (red
    // 0, green 255, blue 0), which is fully transparent. Same depth, same
    // failures.
    static BmpPicture readMasked(const QByteArray &file);

    // The start of a file that holds every header and palette: a reader
    // that has this much (or the whole file, when shorter) can check the
    // file before reading the rest.
    static constexpr std::int64_t kHeadBytes = 2048;
    // Checks the headers and palette at the start of a file of fileSize
    // bytes (head: its first kHeadBytes, or all of it) and gives how many
    // bytes from the start the decoder needs: up to the end of the last
    // pixel row, or for RLE the end of the stream. Throws exactly what read
    // would throw for these headers, before any more of the file is read.
    static std::int64_t bytesNeeded(const QByteArray &head, std::int64_t fileSize);
};

} // namespace kivo
