#include "catalogue/WagonImageWidget.h"

#include <QMouseEvent>
#include <QPainter>

#include <array>

namespace kivo {

WagonImageWidget::WagonImageWidget(QWidget *parent) : QWidget(parent) { resize(0, 0); }

QImage WagonImageWidget::maskedPicture(const QImage &image) {
    const int w = image.width(), h = image.height();
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    if (image.format() == QImage::Format_Indexed8) {
        // One pass through a 256-entry table of opaque colours, pure green
        // made transparent; an index past the colour table is black.
        std::array<QRgb, 256> table;
        table.fill(0xFF000000u);
        const QList<QRgb> colours = image.colorTable();
        for (qsizetype i = 0; i < colours.size() && i < 256; ++i) {
            const QRgb c = colours[i] | 0xFF000000u;
            table[std::size_t(i)] = c == kTransparentColour ? 0 : c;
        }
        const uchar *srcBits = image.constBits();
        uchar *dstBits = out.bits();
        for (int y = 0; y < h; ++y) {
            const uchar *__restrict src = srcBits + y * image.bytesPerLine();
            QRgb *__restrict dst = reinterpret_cast<QRgb *>(dstBits + y * out.bytesPerLine());
            for (int x = 0; x < w; ++x)
                dst[x] = table[src[x]];
        }
        return out;
    }
    if (image.format() == QImage::Format_BGR888) {
        for (int y = 0; y < h; ++y) {
            const uchar *src = image.constScanLine(y);
            QRgb *dst = reinterpret_cast<QRgb *>(out.scanLine(y));
            for (int x = 0; x < w; ++x, src += 3) {
                const QRgb c = 0xFF000000u | QRgb(src[2]) << 16 | QRgb(src[1]) << 8 | src[0];
                dst[x] = c == kTransparentColour ? 0 : c;
            }
        }
        return out;
    }
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        const QRgb *src = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        QRgb *dst = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb c = src[x] | 0xFF000000u;
            dst[x] = c == kTransparentColour ? 0 : c;
        }
    }
    return out;
}

void WagonImageWidget::convertNow() const {
    if (source_.isNull())
        pixmap_ = QPixmap();
    else if (transparent_)
        pixmap_ = QPixmap::fromImage(maskedPicture(source_), Qt::NoFormatConversion);
    else
        pixmap_ = QPixmap::fromImage(source_);
    converted_ = true;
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

void WagonImageWidget::setPicture(const QImage &image) {
    source_ = image;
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

void WagonImageWidget::mouseDoubleClickEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
    event->accept();
}

} // namespace kivo
