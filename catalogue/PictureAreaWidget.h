#pragma once
// The picture area that the train editor and the information window share: a
// panel (PictPnl) holding a box that scrolls sideways only (PictScrlBx) with
// the wagon picture (Image1) and the error text (ErrorLbl) in it, and below
// the box a disabled, empty placeholder scroll bar (PictScrlBar). The visible
// band is 95 pixels high and pictures stand on its bottom line; FitPicture
// (PicturesGui.h) places a picture and shows either the box's own scroll bar
// or the placeholder below the band.
#include "catalogue/Kivo_List.h"

#include <QFrame>

class QLabel;
class QScrollBar;

namespace kivo {

class ScrollBoxWidget;
class WagonImageWidget;

class PictureAreaWidget : public QFrame {
    Q_OBJECT
  public:
    static constexpr int kBandHeight = 95;
    static constexpr int kPlaceholderHeight = 16;

    // A panel of 361 x 113 (band, placeholder and a 1-pixel bevel), the box's
    // colour the picture background of the settings, the error text in the
    // picture error colour.
    explicit PictureAreaWidget(QWidget *parent = nullptr);

    QFrame *panel() { return this; }
    ScrollBoxWidget *box() const { return box_; }
    WagonImageWidget *image() const { return image_; }
    QLabel *errorLabel() const { return errorLabel_; }
    QScrollBar *placeholder() const { return placeholder_; }

    // Renames the controls (a window may call its image "WagonImage"); an
    // empty name keeps the present one.
    void setNames(const QString &panel, const QString &box, const QString &image, const QString &errorLabel,
                  const QString &placeholder);

    void setBackgroundColour(Colour colour);
    void setErrorColour(Colour colour);

    static QColor toQColor(Colour colour);

  protected:
    void resizeEvent(QResizeEvent *event) override;

  private:
    ScrollBoxWidget *box_ = nullptr;
    WagonImageWidget *image_ = nullptr;
    QLabel *errorLabel_ = nullptr;
    QScrollBar *placeholder_ = nullptr;
};

} // namespace kivo
