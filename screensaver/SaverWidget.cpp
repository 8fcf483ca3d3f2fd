#include "screensaver/SaverWidget.h"

#include "screensaver/Season.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace kivo::saver {

SaverWidget::SaverWidget(const SaverInput &input, unsigned seed, QWidget *parent)
    : QWidget(parent), input_(input), seed_(seed), renderer_(input_) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    elapsed_.start();
    clock_ = [this] { return elapsed_.nsecsElapsed() / 1e9; };
    setDate(QDate::currentDate());
    makeScene();

    // Fast: more frames for a computer that can draw them, so the motion is
    // smoother; the speed of the trains stays the same, as it follows the
    // clock.
    timer_.setTimerType(input_.Run.Fast ? Qt::PreciseTimer : Qt::CoarseTimer);
    timer_.setInterval(input_.Run.Fast ? 16 : 40);
    connect(&timer_, &QTimer::timeout, this, &SaverWidget::tick);
    timer_.start();
    dateTimer_.setInterval(60 * 1000);
    connect(&dateTimer_, &QTimer::timeout, this, [this] { setDate(QDate::currentDate()); });
    dateTimer_.start();
}

void SaverWidget::setDate(const QDate &date) {
    const RunSettings &run = input_.Run;
    renderer_.setLook(run.FixedSeason ? *run.FixedSeason : seasonFor(date, run.TwoDaySeason), run.Catenary);
    update();
}

void SaverWidget::makeScene() {
    const QSize s = size().isEmpty() ? QSize(16, 9) : size();
    scene_ = std::make_unique<Scene>(input_, seed_, s.width() * kSceneHeight / s.height());
    scene_->advanceTo(clock_());
}

void SaverWidget::tick() {
    scene_->advanceTo(clock_());
    update();
}

void SaverWidget::resizeEvent(QResizeEvent *e) {
    QWidget::resizeEvent(e);
    // The scene's width follows the window's shape; a new shape starts
    // afresh (it happens when the window is first placed).
    makeScene();
}

void SaverWidget::paintEvent(QPaintEvent *) {
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (pixels.isEmpty())
        return;
    if (frame_.size() != pixels)
        frame_ = QImage(pixels, QImage::Format_RGB32);
    frame_.setDevicePixelRatio(1.0);
    renderer_.render(frame_, *scene_);
    frame_.setDevicePixelRatio(ratio);
    QPainter p(this);
    p.drawImage(0, 0, frame_);
}

void SaverWidget::input() {
    if (!endOnInput_ || ended_)
        return;
    ended_ = true;
    emit inputSeen();
}

void SaverWidget::keyPressEvent(QKeyEvent *e) {
    e->accept();
    input();
}

void SaverWidget::mousePressEvent(QMouseEvent *e) {
    e->accept();
    input();
}

void SaverWidget::mouseMoveEvent(QMouseEvent *e) {
    e->accept();
    // The window system reports a move when the window appears under the
    // pointer; only a movement away from that first place counts.
    const QPoint at = e->globalPosition().toPoint();
    if (!firstPointer_) {
        firstPointer_ = at;
        return;
    }
    if ((at - *firstPointer_).manhattanLength() > 8)
        input();
}

} // namespace kivo::saver
