#pragma once
// The program's fixed pictures. They are drawn once, at build time (by
// tools/artwork), and carried as resources: loading one reads a small PNG,
// nothing is drawn while the program runs. Each is loaded at its first use.
#include <QIcon>
#include <QImage>

namespace kivo {

// The main window's picture, 318 x 323: the front of an electric train with
// the sponsor's logo, on a pure white background. It holds at most 256
// colours (QImage::Format_Indexed8); the main window makes its white pixels
// transparent, so only the background is exactly white.
QImage mainWindowPicture();

// The sponsor's logo, a red badge with the word mark, on a transparent
// background.
QImage sponsorLogo();

// The maker's logo: its emblem and word mark, on a transparent background,
// drawn for a dark window.
QImage makerLogo();

// The emblem of the maker's animation toolkit, on a transparent background.
QImage toolkitLogo();

// A small locomotive seen from the side, 40 x 24, on a transparent background.
QImage smallLocomotive();

// The application icon, in every size of the icon theme: the window icon of
// every window.
QIcon applicationIcon();

// The application icon's picture of one of the sizes of kIconSizes, pixel for
// pixel as its installed PNG file decodes; a null image for any other size.
QImage applicationIconPicture(int size);

} // namespace kivo
