#include "catalogue/PicturesGui.h"

#include "catalogue/Kivo_List.h"
#include "catalogue/PictureFacts.h"
#include "catalogue/PictureLoadCache.h"
#include "catalogue/ScrollBoxWidget.h"
#include "catalogue/WagonImageWidget.h"
#include "catalogue/WagonPicture.h"

#include <QScrollBar>

#include <algorithm>

namespace kivo {

namespace {
constexpr int kBand = 95;

std::uint16_t zoomValue(std::int64_t percent) { return std::uint16_t(std::clamp<std::int64_t>(percent, 0, 65535)); }
} // namespace

bool LoadWagonPicture(WagonImageWidget *image, int index, WagonInfo &info) {
    KivoList &k = kivo();
    if (index < 0 || index >= int(k.WagonTable.size()) || index >= int(k.WagonCount)) {
        image->hide();
        return false;
    }
    info = k.WagonTable[std::size_t(index)].Info;
    if (info.Bitmap.isEmpty()) {
        image->hide();
        return false;
    }
    // A missing file and one that ends early hide the picture; one that
    // exists but cannot be read, or is not a bitmap, is the platform's error.
    // A picture that the train's marks have just decoded comes from the
    // cache instead of being read again.
    const QByteArray path = k.WagonDir() + "\\" + info.Bitmap;
    std::optional<BmpPicture> read = pictureLoadCache().decodedPicture(path);
    if (!read) {
        read = readWagonPicture(k.WagonDir(), info.Bitmap, true);
        if (read)
            pictureLoadCache().keepShown(path, *read);
    }
    if (!read) {
        image->hide();
        return false;
    }
    image->setTransparent(true);
    const BmpPicture &picture = *read;
    image->setMaskedPicture(picture.image);
    image->show();
    info.PictureFacts = makePictureFacts(picture.image.width(), picture.image.height(), picture.depth);
    return image->shown();
}

void SetPictureScale(WagonImageWidget *image, std::int16_t level) {
    int divisor = 0;
    switch (level) {
    case 1:
        image->setAutoSize(true);
        image->setStretch(false);
        return;
    case 2:
        divisor = 2;
        break;
    case 3:
        divisor = 4;
        break;
    default:
        return;
    }
    image->setAutoSize(true);
    image->setAutoSize(false);
    image->setStretch(true);
    image->resize(image->width() / divisor, image->height() / divisor);
}

void FitPicture(WagonImageWidget *image, QWidget *panel, ScrollBoxWidget *box, QScrollBar *placeholder) {
    KivoList &k = kivo();
    box->setScrollPosition(0);
    if (image->stretch()) {
        image->setAutoSize(true);
        image->setAutoSize(false);
        placeholder->hide();
        box->setHorizontalScrollAllowed(false);
        const std::int64_t w = image->width(), h = image->height();
        const std::int64_t cw = box->clientWidth(), ch = box->clientHeight();
        if (w > 0 && h > 0) {
            if (ch * w > cw * h) {
                k.ZoomPercent = zoomValue(cw * 100 / w);
                image->resize(int(cw), int(cw * h / w));
            } else {
                k.ZoomPercent = zoomValue(ch * 100 / h);
                image->resize(int(ch * w / h), int(ch));
            }
        } else {
            // An empty picture is at its natural size, not at the scale of
            // the picture shown before it.
            k.ZoomPercent = 100;
        }
        image->move(int((box->clientWidth() - image->width()) / 2), box->clientHeight() - image->height());
    } else {
        k.ZoomPercent = 100;
        box->setHorizontalScrollAllowed(true);
        image->setAutoSize(true);
        // A hidden image (a picture that did not load) takes no room: the
        // box keeps the band's height and shows no scroll bar, so the panel
        // is not shrunk for a bar that never appears.
        const bool shown = image->shown();
        const int w = shown ? image->width() : 0, h = shown ? image->height() : 0;
        const int cw = box->clientWidth();
        // A picture exactly as wide as the box fits: it needs no scroll bar,
        // so the box keeps the band's height and the placeholder shows.
        if (cw >= w) {
            image->move((cw - w) / 2, kBand - h);
            box->resize(box->width(), kBand);
        } else {
            image->move(0, kBand - h);
            box->resize(box->width(), placeholder->height() + kBand);
        }
        placeholder->setVisible(cw >= w);
    }
    box->realign();
    if (!image->stretch() && box->clientHeight() != kBand)
        panel->resize(panel->width(), panel->height() + kBand - box->clientHeight());
}

} // namespace kivo
