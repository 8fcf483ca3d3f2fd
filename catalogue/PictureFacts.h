#pragma once
// The size and colour depth of a loaded picture as the windows show them.
#include <QByteArray>

namespace kivo {

// "W x H", then " x D bpp" when depth is not 0 (unknown); each step is cut to
// the 20 characters of WagonInfo::PictureFacts. 120, 60, 24 give
// "120 x 60 x 24 bpp".
QByteArray makePictureFacts(int width, int height, int depth);

} // namespace kivo
