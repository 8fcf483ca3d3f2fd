#pragma once
// Loading a wagon's picture into an image control, the three fixed picture
// scales, and placing a picture in a picture area.
#include "catalogue/WagonInfo.h"

#include <cstdint>

class QScrollBar;
class QWidget;

namespace kivo {

class ScrollBoxWidget;
class WagonImageWidget;

// Loads the picture of catalogue position index into image. info becomes a
// whole copy of that catalogue row, with PictureFacts set when the picture
// loads. Gives whether the image now shows the picture. A negative index (info
// untouched), a position beyond the catalogue (info untouched), an empty
// picture name, a missing picture file and a file that ends early hide the
// image and give false. A file that is not a bitmap throws PlatformError.
bool LoadWagonPicture(WagonImageWidget *image, int index, WagonInfo &info);

// Level 1: natural size; 2: half size; 3: quarter size (stretched, integer
// division); any other level changes nothing.
void SetPictureScale(WagonImageWidget *image, std::int16_t level);

// Places a loaded image in its picture area according to the image's stretch
// setting and sets kivo().ZoomPercent: stretched, it fills the box's client
// area in proportion, centred and standing on the bottom; at natural size it
// stands on the line y = 95, centred when it fits (the placeholder then shown
// below the band) or at the left end with the box's own scroll bar. A hidden
// image (a picture that did not load) takes no room, and an empty picture is
// at 100 percent.
void FitPicture(WagonImageWidget *image, QWidget *panel, ScrollBoxWidget *box, QScrollBar *placeholder);

} // namespace kivo
