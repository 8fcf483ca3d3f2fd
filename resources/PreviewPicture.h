#pragma once
// The fixed picture of preview mode: the front of an electric train, 66 x 66
// pixels in 16 colours, made at build time and carried as a resource.
#include <QImage>

namespace kivo {

// An indexed image with a 16-entry colour table; entry 0 is fully
// transparent and fills the background, so whatever lies behind shows
// through around the train.
QImage previewPicture();

} // namespace kivo
