#pragma once
// A box that scrolls its controls sideways only, with a horizontal scroll bar
// that appears below its client area when the controls reach beyond it. The
// controls are children of canvas(); their positions are canvas positions,
// which equal client positions while the box is scrolled to its left end
// (client x = canvas x - scrollPosition()). The client area is as wide as the
// box, and as high as the box minus the bar while the bar is shown.
#include <QColor>
#include <QWidget>

class QScrollBar;

namespace kivo {

class ScrollBoxWidget : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kBarHeight = 16;

    explicit ScrollBoxWidget(QWidget *parent = nullptr);
    ~ScrollBoxWidget() override;

    QWidget *canvas() const { return canvas_; }
    QScrollBar *horizontalBar() const { return bar_; }

    int clientWidth() const { return width(); }
    int clientHeight() const;

    // Whether the box may show its scroll bar at all (off: never shown, and
    // the box is scrolled back to its left end).
    bool horizontalScrollAllowed() const { return allowed_; }
    void setHorizontalScrollAllowed(bool allowed);
    // The bar is shown when it is allowed and the controls reach beyond the
    // client width. Worked out from the controls' geometry at the moment.
    bool horizontalBarShown() const;
    // The right edge of the rightmost control that is not hidden, at least 0.
    int contentWidth() const;

    int scrollPosition() const;
    void setScrollPosition(int position);

    QColor backgroundColour() const;
    void setBackgroundColour(const QColor &colour);

    // Places the bar and the canvas for the controls' current geometry. It
    // runs by itself when the box or a control changes; code that has just
    // moved controls may call it to have the result at once.
    void realign();

  protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    QWidget *viewport_ = nullptr;
    QWidget *canvas_ = nullptr;
    QScrollBar *bar_ = nullptr;
    bool allowed_ = true;
    bool realigning_ = false;
};

} // namespace kivo
