#pragma once
// The program's fixed pictures, drawn by code. kivo_make_artwork draws them
// once, at build time, into PNG files that the program carries as resources
// (resources/Artwork.h loads them); the program itself never draws them.
//
// Drawing needs a running QGuiApplication (the pictures hold text).
#include <QImage>

namespace kivo::artwork {

// The main window's picture, 318 x 323: the front of an electric train with
// the sponsor's logo, on a pure white background. It holds at most 256
// colours (QImage::Format_Indexed8); only the background is exactly white.
QImage drawMainWindowPicture();

// The sponsor's logo, a red badge with the word mark, on a transparent background.
QImage drawSponsorLogo();

// The maker's logo: its emblem and word mark, on a transparent background,
// drawn for a dark window.
QImage drawMakerLogo();

// The emblem of the maker's animation toolkit, on a transparent background.
QImage drawToolkitLogo();

// A small locomotive seen from the side, 40 x 24, on a transparent background.
QImage drawSmallLocomotive();

// Preview mode's picture: the front of an electric train, 66 x 66 pixels,
// an indexed image with a 16-entry colour table whose entry 0 is fully
// transparent and fills the background.
QImage drawPreviewPicture();

// The application icon, size x size pixels on a transparent background: the
// front of a red train on its track, on a blue rounded tile.
QImage drawApplicationIcon(int size);

// The picture reduced to at most 256 colours (median cut over its colours).
// Pure white pixels stay pure white and no other colour becomes pure white,
// so a white transparent colour keeps its meaning. Alpha is dropped.
QImage toIndexed256(const QImage &picture);

// The file names of the pictures, as they lie in the resources under
// ":/kivo/artwork/", in the order of the functions above. The main window's
// picture, loaded at every start, is an uncompressed 8-bit bitmap, which
// loads several times faster than a PNG; the others need their alpha.
inline constexpr const char *kMainWindowFile = "mainwindow.bmp";
inline constexpr const char *kSponsorFile = "sponsor.png";
inline constexpr const char *kMakerFile = "maker.png";
inline constexpr const char *kToolkitFile = "toolkit.png";
inline constexpr const char *kLocomotiveFile = "locomotive.png";
inline constexpr const char *kPreviewFile = "preview.png";
// The application icon in the sizes of the desktop's icon theme, each as
// "icon-<size>.png".
inline constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

} // namespace kivo::artwork
