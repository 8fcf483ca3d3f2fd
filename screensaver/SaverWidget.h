#pragma once
// The screensaver's window: shows the scene, moves it on at the frame rate
// of the run (25 frames a second; with Fast the display's refresh rate; never
// more than a cap the run sets) and, when asked, reports the first key press,
// mouse click, wheel turn or real mouse movement.
//
// Each frame is drawn once, straight into the window's backing store, and
// only where something changed: the bands of the trains that moved. The sky
// and the still scenery are drawn when the window is shown, resized, or the
// season changes.
#include "screensaver/SaverInput.h"
#include "screensaver/Scene.h"
#include "screensaver/SceneRenderer.h"

#include <QElapsedTimer>
#include <QPoint>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace kivo::saver {

class SaverWidget : public QWidget {
    Q_OBJECT
  public:
    SaverWidget(const SaverInput &input, unsigned seed, QWidget *parent = nullptr);

    // Whether input ends the show (full-screen mode) or is ignored (preview,
    // a host window).
    void setEndOnInput(bool on) { endOnInput_ = on; }
    // The clock in seconds; by default the time since the widget was made.
    void setClock(std::function<double()> clock) { clock_ = std::move(clock); }
    // The season, given by the date (unless the run fixes one); checked
    // again every minute.
    void setDate(const QDate &date);

    // Milliseconds from one frame to the next.
    double framePeriod() const { return period_; }
    const Scene &scene() const { return *scene_; }
    SceneRenderer &renderer() { return renderer_; }
    const SaverInput &input() const { return input_; }
    // Where the pointer was when the window appeared: a movement of more
    // than 8 pixels away from it ends the show.
    QPoint pointerReference() const { return reference_; }
    // The line shown in a corner with -fps, as it stands.
    QString fpsText() const { return fpsText_; }

    // Moves the scene on to the clock's time and asks for a repaint of what
    // changed.
    void tick();

  signals:
    void inputSeen();

  protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;

  private:
    void input();
    void makeScene();
    void scheduleNextFrame();
    QSize pixelSize() const;
    QRect fpsRect() const;
    void countFrame();

    SaverInput input_;
    unsigned seed_;
    std::unique_ptr<Scene> scene_;
    SceneRenderer renderer_;
    QTimer timer_;
    QTimer dateTimer_;
    QElapsedTimer elapsed_;
    std::function<double()> clock_;
    double period_ = 40;
    qint64 framesDue_ = 0;
    QPoint reference_;
    bool endOnInput_ = false;
    bool ended_ = false;

    // -fps: frames painted and CPU time since the last report.
    int framesCounted_ = 0;
    double fpsSince_ = 0;
    double cpuSince_ = 0;
    QString fpsText_;
};

} // namespace kivo::saver
