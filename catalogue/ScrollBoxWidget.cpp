/*
 * Scrolls controls sideways by sliding a wide canvas inside a clipping viewport as wide as the
 * box. Controls that are added, removed, moved, resized, shown or hidden make themselves known
 * through the event filter, and a new box size through resizeEvent; both end in realign, which
 * works out the layout again from the present geometry. The bar's value is the record of the
 * scroll position, and the canvas stands at minus that value.
 */
#include "catalogue/ScrollBoxWidget.h"

#include <QChildEvent>
#include <QScrollBar>

#include <algorithm>

namespace kivo {

ScrollBoxWidget::ScrollBoxWidget(QWidget *parent) : QWidget(parent) {
    viewport_ = new QWidget(this);
    viewport_->setAutoFillBackground(true);
    canvas_ = new QWidget(viewport_);
    bar_ = new QScrollBar(Qt::Horizontal, this);
    bar_->setTracking(true);
    bar_->setSingleStep(8);
    bar_->hide();
    canvas_->installEventFilter(this);
    connect(bar_, &QScrollBar::valueChanged, this, [this](int value) { canvas_->move(-value, 0); });
    realign();
}

ScrollBoxWidget::~ScrollBoxWidget() {
    // The controls go before the box's own parts, and without realigning.
    realigning_ = true;
    canvas_->removeEventFilter(this);
    // viewport_ owns the canvas and through it the controls; bar_ is left to the QWidget
    // destructor.
    delete viewport_;
}

int ScrollBoxWidget::clientHeight() const { return height() - (horizontalBarShown() ? kBarHeight : 0); }

void ScrollBoxWidget::setHorizontalScrollAllowed(bool allowed) {
    allowed_ = allowed;
    if (!allowed)
        bar_->setValue(0);
    realign();
}

int ScrollBoxWidget::contentWidth() const {
    int right = 0;
    for (QObject *child : canvas_->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        // isHidden() rather than isVisible() counts controls while the window itself is not yet
        // shown.
        if (w && !w->isHidden() && !w->isWindow())
            right = std::max(right, w->x() + w->width());
    }
    return right;
}

bool ScrollBoxWidget::horizontalBarShown() const { return allowed_ && contentWidth() > clientWidth(); }

int ScrollBoxWidget::scrollPosition() const { return bar_->value(); }

void ScrollBoxWidget::setScrollPosition(int position) {
    // The range must be current first, as the bar clamps the value to it.
    realign();
    bar_->setValue(position);
}

QColor ScrollBoxWidget::backgroundColour() const { return viewport_->palette().color(QPalette::Window); }

void ScrollBoxWidget::setBackgroundColour(const QColor &colour) {
    QPalette p = viewport_->palette();
    p.setColor(QPalette::Window, colour);
    viewport_->setPalette(p);
    viewport_->update();
}

void ScrollBoxWidget::realign() {
    if (realigning_)
        return;
    realigning_ = true;
    const bool shown = horizontalBarShown();
    const int cw = clientWidth();
    const int ch = height() - (shown ? kBarHeight : 0);
    // With a box 300 wide and controls reaching to 420, content is 420 and the range 0 to 120; at
    // 120 the canvas stands at -120 and shows its columns 120 to 419.
    const int content = std::max(contentWidth(), cw);
    viewport_->setGeometry(0, 0, cw, std::max(ch, 0));
    bar_->setGeometry(0, std::max(ch, 0), cw, kBarHeight);
    // A smaller range clamps the value, so the canvas is placed after this, from the value that is
    // left.
    bar_->setRange(0, shown ? content - cw : 0);
    bar_->setPageStep(std::max(cw, 1));
    bar_->setVisible(shown);
    canvas_->setGeometry(-bar_->value(), 0, content, std::max(ch, 0));
    realigning_ = false;
}

void ScrollBoxWidget::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    realign();
}

bool ScrollBoxWidget::eventFilter(QObject *watched, QEvent *event) {
    if (watched == canvas_) {
        if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved) {
            QObject *child = static_cast<QChildEvent *>(event)->child();
            if (event->type() == QEvent::ChildAdded && child->isWidgetType())
                child->installEventFilter(this);
            realign();
        }
    } else if (watched->parent() == canvas_) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
            realign();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kivo
