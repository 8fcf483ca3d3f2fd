#pragma once
// The screensaver's window: shows the scene, moves it on at the frame rate
// of the options (Fast: 60 frames a second, else 25) and, when asked, reports
// the first key press, mouse click or real mouse movement.
#include "screensaver/SaverInput.h"
#include "screensaver/Scene.h"
#include "screensaver/SceneRenderer.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPoint>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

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
    // The season, given by the date; checked again every minute.
    void setDate(const QDate &date);

    int frameInterval() const { return timer_.interval(); }
    const Scene &scene() const { return *scene_; }
    SceneRenderer &renderer() { return renderer_; }
    // The last frame drawn.
    const QImage &frame() const { return frame_; }

    // Moves the scene on to the clock's time and repaints.
    void tick();

  signals:
    void inputSeen();

  protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;

  private:
    void input();
    void makeScene();

    SaverInput input_;
    unsigned seed_;
    std::unique_ptr<Scene> scene_;
    SceneRenderer renderer_;
    QImage frame_;
    QTimer timer_;
    QTimer dateTimer_;
    QElapsedTimer elapsed_;
    std::function<double()> clock_;
    std::optional<QPoint> firstPointer_;
    bool endOnInput_ = false;
    bool ended_ = false;
};

} // namespace kivo::saver
