#include "catalogue/PictureFacts.h"

#include "catalogue/WagonInfo.h"

namespace kivo {

QByteArray makePictureFacts(int width, int height, int depth) {
    QByteArray facts =
        (QByteArray::number(width) + " x " + QByteArray::number(height)).left(WagonInfo::kPictureFactsMax);
    if (depth != 0)
        facts = (facts + " x " + QByteArray::number(depth) + " bpp").left(WagonInfo::kPictureFactsMax);
    return facts;
}

} // namespace kivo
