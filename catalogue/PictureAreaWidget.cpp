/*
 * Builds the picture panel and keeps its parts in place without a layout. The image and the error
 * label sit on the scroll box's canvas, while the placeholder bar belongs to the panel itself and
 * so stays outside the scrolled content. The constructor takes its colours from the settings once;
 * a later change has to come through the colour setters.
 */
#include "catalogue/PictureAreaWidget.h"

#include "catalogue/ScrollBoxWidget.h"
#include "catalogue/WagonImageWidget.h"

#include <QLabel>
#include <QScrollBar>

namespace kivo {

PictureAreaWidget::PictureAreaWidget(QWidget *parent) : QFrame(parent) {
    setObjectName(QStringLiteral("PictPnl"));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    // This one-pixel bevel is what the offsets of 1 and the width() - 2 in the geometry leave room
    // for.
    setLineWidth(1);

    box_ = new ScrollBoxWidget(this);
    box_->setObjectName(QStringLiteral("PictScrlBx"));

    image_ = new WagonImageWidget(box_->canvas());
    image_->setObjectName(QStringLiteral("Image1"));
    image_->setAutoSize(true);
    image_->setTransparent(true);
    image_->hide();

    errorLabel_ = new QLabel(box_->canvas());
    errorLabel_->setObjectName(QStringLiteral("ErrorLbl"));
    QFont font = errorLabel_->font();
    font.setPixelSize(13);
    errorLabel_->setFont(font);
    errorLabel_->move(8, 8);
    errorLabel_->hide();

    placeholder_ = new QScrollBar(Qt::Horizontal, this);
    placeholder_->setObjectName(QStringLiteral("PictScrlBar"));
    placeholder_->setRange(0, 0);
    placeholder_->setPageStep(0);
    placeholder_->setEnabled(false);

    // The colour setters use box_ and errorLabel_, so both must exist by now.
    setBackgroundColour(kivo().settings.ErrorColors[3]);
    setErrorColour(kivo().settings.ErrorColors[4]);

    // 1 + 95 + 16 + 1 = 113 pixels high: the band covers rows 1 to 95 and the placeholder starts
    // at 113 - 1 - 16 = 96, directly below it.
    resize(361, 1 + kBandHeight + kPlaceholderHeight + 1);
    box_->setGeometry(1, 1, width() - 2, kBandHeight);
    placeholder_->setGeometry(1, height() - 1 - kPlaceholderHeight, width() - 2, kPlaceholderHeight);
}

void PictureAreaWidget::setNames(const QString &panel, const QString &box, const QString &image,
                                 const QString &errorLabel, const QString &placeholder) {
    auto rename = [](QObject *o, const QString &name) {
        if (!name.isEmpty())
            o->setObjectName(name);
    };
    rename(this, panel);
    rename(box_, box);
    rename(image_, image);
    rename(errorLabel_, errorLabel);
    rename(placeholder_, placeholder);
}

// Red is in the lowest byte, then green, then blue; higher bits are dropped. 0xFF8040 gives red
// 64, green 128, blue 255.
QColor PictureAreaWidget::toQColor(Colour colour) {
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

void PictureAreaWidget::setBackgroundColour(Colour colour) { box_->setBackgroundColour(toQColor(colour)); }

void PictureAreaWidget::setErrorColour(Colour colour) {
    // Changes a copy of the label's palette, so its other colours are kept.
    QPalette p = errorLabel_->palette();
    p.setColor(QPalette::WindowText, toQColor(colour));
    errorLabel_->setPalette(p);
}

void PictureAreaWidget::resizeEvent(QResizeEvent *event) {
    QFrame::resizeEvent(event);
    // The box and the placeholder follow the panel's width; the placeholder
    // stays on the panel's bottom edge. The box's height is FitPicture's.
    box_->resize(width() - 2, box_->height());
    // Also runs when FitPicture changes the panel's height, which moves the bar to the new bottom
    // edge.
    placeholder_->setGeometry(1, height() - 1 - placeholder_->height(), width() - 2, placeholder_->height());
}

} // namespace kivo
