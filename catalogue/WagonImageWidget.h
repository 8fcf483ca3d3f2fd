#pragma once
// The image control of the picture areas and the preview strip. It keeps the
// picture converted once to the screen's pixel format (a QPixmap) and draws it
// from there. With AutoSize on its size follows the picture; with Stretch on
// it draws the picture scaled to its own size; with Transparent on, pure
// green pixels (red 0, green 255, blue 0) let the background show through.
#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace kivo {

class WagonImageWidget : public QWidget {
    Q_OBJECT
  public:
    explicit WagonImageWidget(QWidget *parent = nullptr);

    // Takes a new picture: pure green becomes transparent (when Transparent
    // is on), the result is converted to the screen format once, and with
    // AutoSize on the control takes the picture's size. A null image is the
    // empty 0 x 0 picture.
    void setPicture(const QImage &image);
    void clearPicture() { setPicture(QImage()); }
    // Takes a picture already in the screen's format with pure green made
    // transparent (BmpReader::readMasked): with Transparent on it is shown as
    // it is, with no second pass; with Transparent off its transparent
    // pixels show pure green again.
    void setMaskedPicture(const QImage &premultiplied);

    // The picture in the screen's format (converted now if that was put off).
    const QPixmap &pixmap() const;
    QSize pictureSize() const { return size_; }
    int pictureWidth() const { return size_.width(); }
    int pictureHeight() const { return size_.height(); }
    // The picture as it was loaded; null once a lazily converted picture has
    // been converted.
    const QImage &loadedPicture() const { return source_; }

    bool autoSize() const { return autoSize_; }
    // Switching it on sizes the control to the picture at once.
    void setAutoSize(bool on);
    bool stretch() const { return stretch_; }
    void setStretch(bool on);
    bool transparent() const { return transparent_; }
    // Takes effect for the next picture and converts the current one again.
    void setTransparent(bool on);
    // With lazy conversion on, a new picture is kept as loaded and converted
    // when it is first drawn (or its pixmap is asked for); the loaded form is
    // then let go, so that the control holds one copy of its picture. The
    // preview strip holds hundreds of pictures of which a few are in view.
    void setLazyConversion(bool on) { lazy_ = on; }

    // The control's own visibility flag (shown even while its window is not).
    bool shown() const { return !isHidden(); }

    // The picture with pure green turned into full transparency.
    static QImage maskedPicture(const QImage &image);
    static constexpr QRgb kTransparentColour = 0xFF00FF00u; // kWagonTransparentColour

  signals:
    void mousePressed(Qt::MouseButton button, QPoint position);
    void clicked();
    void doubleClicked();

  protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

  private:
    void convert();
    void convertNow() const;

    mutable QImage source_;
    bool sourceMasked_ = false; // source_ is a masked picture
    mutable QPixmap pixmap_;
    mutable bool converted_ = true;
    QSize size_{0, 0};
    bool lazy_ = false;
    bool autoSize_ = true;
    bool stretch_ = false;
    bool transparent_ = false;
    bool pressed_ = false;
};

} // namespace kivo
