#pragma once
// The parts of loading a wagon picture that need no widget: reading the
// picture file of WagonDir and turning pure green into transparency. The
// picture areas (PicturesGui) and the screensaver share them.
#include "platform/BmpReader.h"

#include <QByteArray>
#include <QImage>
#include <QRgb>

#include <cstdint>
#include <optional>

namespace kivo {

// Pure green (red 0, green 255, blue 0): the transparent colour of every
// wagon picture.
inline constexpr QRgb kWagonTransparentColour = 0xFF00FF00u;

// The picture named bitmap in wagonDir. Nothing for an empty name, a missing
// file (a FIFO or directory of that name counts as missing) and a file that
// ends before the picture is complete. A file that is not a bitmap (a foreign
// format) throws PlatformError; so does a file that exists but cannot be
// read. The headers are read and checked first, so a refused or cut file
// costs its first bytes, not its whole size. masked decodes straight into
// premultiplied ARGB with pure green transparent, in the decoder's own pass.
std::optional<BmpPicture> readWagonPicture(const QByteArray &wagonDir, const QByteArray &bitmap, bool masked = false);
// The same for the picture file at path (a Windows-style path).
std::optional<BmpPicture> readPictureFile(const QByteArray &path, bool masked = false);
// Why a picture file does not load, for the texts that say so: Missing for
// no such file (a FIFO or directory of that name too); the other faults are
// of a file that is there.
enum class PictureFault {
    None,       // it loads (a 0-byte file loads as the empty picture)
    Missing,    // no such file
    Unreadable, // there, but it cannot be opened or read
    NotABitmap, // a foreign format, or a bitmap that the reader does not know
    CutShort,   // it ends before its picture is complete
    TooLarge,   // beyond BmpReader's bounds or the memory
};
// The fault of the picture file at path (a Windows-style path), found by
// reading it as readPictureFile does. Needs no window, so that a check of an
// installation gives the same reasons as the windows.
PictureFault pictureFault(const QByteArray &path);

// How many picture files readPictureFile has opened in this run, for tests
// and benchmarks that count decodes.
std::int64_t pictureFilesOpened();

// The picture as premultiplied ARGB with pure green made fully transparent
// and every other pixel opaque.
QImage maskedWagonPicture(const QImage &image);

} // namespace kivo
