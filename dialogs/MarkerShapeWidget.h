#pragma once
// A small filled circle with a ring around it: the marker beside the selected
// entry of the colour settings. The ring is drawn solid while the list has
// the focus and left clear otherwise, so that the marker then remains as a
// plain dot.
#include <QColor>
#include <QWidget>

namespace kivo {

class MarkerShapeWidget : public QWidget {
    Q_OBJECT
  public:
    // fill and ring are palette roles, so that the marker follows the
    // desktop's colours.
    MarkerShapeWidget(QPalette::ColorRole fill, QPalette::ColorRole ring, int ringWidth, QWidget *parent = nullptr);

    bool ringSolid() const { return ringSolid_; }
    void setRingSolid(bool solid);

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    QPalette::ColorRole fill_;
    QPalette::ColorRole ring_;
    int ringWidth_;
    bool ringSolid_ = false;
};

} // namespace kivo
