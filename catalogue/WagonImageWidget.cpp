/*
 * Keeps a picture in two stages, as loaded and as a pixmap, and paints from the pixmap. The
 * picture setters store the loaded form and call convert, which converts at once or, when lazy,
 * only marks the pixmap as out of date; pixmap() then catches up at the first paint or request.
 * The size is stored apart, so asking for it does not force a conversion. A click needs the left
 * button to go down and come up on the control.
 */
#include "catalogue/WagonImageWidget.h"

#include "catalogue/WagonPicture.h"

#include <QMouseEvent>
#include <QPainter>

namespace kivo {

WagonImageWidget::WagonImageWidget(QWidget *parent) : QWidget(parent) { resize(0, 0); }

QImage WagonImageWidget::maskedPicture(const QImage &image) { return maskedWagonPicture(image); }

namespace {
// A masked picture with its transparent pixels pure green again.
QImage unmasked(const QImage &masked) {
    // The pixels are read as 32-bit values, so masked must have a 32-bit format with alpha. A
    // fully transparent premultiplied pixel has lost its colour, hence the green is written back.
    QImage out = masked.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        const QRgb *src = reinterpret_cast<const QRgb *>(masked.constScanLine(y));
        QRgb *dst = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if (qAlpha(src[x]) == 0)
                dst[x] = WagonImageWidget::kTransparentColour;
    }
    return out;
}
} // namespace

// Const so that pixmap() can convert on demand; the members it changes are mutable for that.
void WagonImageWidget::convertNow() const {
    if (source_.isNull())
        pixmap_ = QPixmap();
    else if (transparent_)
        pixmap_ = QPixmap::fromImage(sourceMasked_ ? source_ : maskedPicture(source_), Qt::NoFormatConversion);
    else
        pixmap_ = QPixmap::fromImage(sourceMasked_ ? unmasked(source_) : source_);
    converted_ = true;
    // From here on the pixmap is the only copy, and setTransparent has to allow for that.
    if (lazy_)
        source_ = QImage();
}

void WagonImageWidget::convert() {
    converted_ = false;
    if (!lazy_)
        convertNow();
}

const QPixmap &WagonImageWidget::pixmap() const {
    if (!converted_)
        convertNow();
    return pixmap_;
}

void WagonImageWidget::setMaskedPicture(const QImage &premultiplied) {
    source_ = premultiplied;
    sourceMasked_ = true;
    size_ = premultiplied.isNull() ? QSize(0, 0) : premultiplied.size();
    convert();
    if (autoSize_)
        resize(size_);
    update();
}

void WagonImageWidget::setPicture(const QImage &image) {
    source_ = image;
    sourceMasked_ = false;
    size_ = image.isNull() ? QSize(0, 0) : image.size();
    convert();
    if (autoSize_)
        resize(size_);
    update();
}

void WagonImageWidget::setAutoSize(bool on) {
    autoSize_ = on;
    if (on)
        resize(size_);
}

void WagonImageWidget::setStretch(bool on) {
    if (stretch_ == on)
        return;
    stretch_ = on;
    update();
}

void WagonImageWidget::setTransparent(bool on) {
    if (transparent_ == on)
        return;
    // Stored even when the present picture cannot follow, so that the next one does.
    transparent_ = on;
    // A lazily converted picture that is already in the screen's form stays
    // as it is: its loaded form is gone.
    if (lazy_ && converted_ && source_.isNull() && !pixmap_.isNull())
        return;
    convert();
    update();
}

void WagonImageWidget::paintEvent(QPaintEvent *) {
    const QPixmap &picture = pixmap();
    if (picture.isNull())
        return;
    QPainter painter(this);
    if (stretch_) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawPixmap(rect(), picture);
    } else {
        painter.drawPixmap(0, 0, picture);
    }
}

void WagonImageWidget::mousePressEvent(QMouseEvent *event) {
    // Another button pressed meanwhile clears the flag and so cancels the click.
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
    emit mousePressed(event->button(), event->position().toPoint());
}

void WagonImageWidget::mouseReleaseEvent(QMouseEvent *event) {
    const bool wasPressed = pressed_;
    pressed_ = false;
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    event->accept();
}

// pressed_ stays false here, so the release that ends a double click emits no second clicked().
void WagonImageWidget::mouseDoubleClickEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
    event->accept();
}

} // namespace kivo
