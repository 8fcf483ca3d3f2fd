#include "screensaver/SaverWidget.h"

#include "screensaver/Season.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWheelEvent>

#include <cmath>
#include <ctime>

namespace kivo::saver {
namespace {

// The process's CPU time in seconds, all threads.
double processCpuSeconds() { return double(std::clock()) / CLOCKS_PER_SEC; }

} // namespace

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

    // Fast: more frames for a computer that can draw them, as many as the
    // display shows, so the motion is smoother; the speed of the trains stays
    // the same, as it follows the clock.
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const double refresh = screen && screen->refreshRate() >= 20 ? screen->refreshRate() : 60.0;
    double fps = input_.Run.Fast ? refresh : 25.0;
    if (input_.Run.MaxFps > 0)
        fps = std::min(fps, input_.Run.MaxFps);
    period_ = 1000.0 / std::max(0.1, fps);
    timer_.setSingleShot(true);
    timer_.setTimerType(input_.Run.Fast ? Qt::PreciseTimer : Qt::CoarseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] {
        tick();
        scheduleNextFrame();
    });
    scheduleNextFrame();
    dateTimer_.setInterval(60 * 1000);
    connect(&dateTimer_, &QTimer::timeout, this, [this] { setDate(QDate::currentDate()); });
    dateTimer_.start();
    fpsSince_ = elapsed_.nsecsElapsed() / 1e9;
    cpuSince_ = processCpuSeconds();
}

void SaverWidget::scheduleNextFrame() {
    // Frames at whole periods from the start, so that a period of 16.7 ms
    // gives 60 frames a second, not the 62.5 of a 16 ms timer; a frame that
    // came late does not make the next ones late.
    const double now = elapsed_.nsecsElapsed() / 1e6;
    framesDue_ = std::max(framesDue_ + 1, qint64(std::floor(now / period_)) + 1);
    timer_.start(std::max(0, int(std::ceil(framesDue_ * period_ - now))));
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

QSize SaverWidget::pixelSize() const { return (QSizeF(size()) * devicePixelRatioF()).toSize(); }

QRect SaverWidget::fpsRect() const {
    const int h = std::max(12, fontMetrics().height() + 6);
    return QRect(0, 0, std::max(10, fontMetrics().horizontalAdvance(QStringLiteral("000.0 fps   CPU 100.0 %")) + 12),
                 h);
}

void SaverWidget::tick() {
    scene_->advanceTo(clock_());
    const QSize pixels = pixelSize();
    if (pixels.isEmpty())
        return;
    QRegion changed = renderer_.changes(*scene_, pixels);
    const qreal ratio = devicePixelRatioF();
    if (ratio != 1.0) {
        // Device pixels to the widget's own, rounded outwards.
        QRegion logical;
        for (const QRect &r : changed)
            logical += QRectF(r.x() / ratio, r.y() / ratio, r.width() / ratio, r.height() / ratio).toAlignedRect();
        changed = logical;
    }
    if (input_.Run.ShowFps)
        changed += fpsRect();
    if (!changed.isEmpty())
        update(changed);
}

void SaverWidget::resizeEvent(QResizeEvent *e) {
    QWidget::resizeEvent(e);
    // The scene's width follows the window's shape; a new shape starts
    // afresh (it happens when the window is first placed).
    makeScene();
}

void SaverWidget::showEvent(QShowEvent *e) {
    QWidget::showEvent(e);
    reference_ = QCursor::pos();
}

void SaverWidget::countFrame() {
    ++framesCounted_;
    const double now = elapsed_.nsecsElapsed() / 1e9;
    if (now - fpsSince_ < 1.0 && !fpsText_.isEmpty())
        return;
    const double cpu = processCpuSeconds();
    const double span = std::max(1e-3, now - fpsSince_);
    fpsText_ = QStringLiteral("%1 fps   CPU %2 %")
                   .arg(framesCounted_ / span, 0, 'f', 1)
                   .arg(100.0 * (cpu - cpuSince_) / span, 0, 'f', 1);
    framesCounted_ = 0;
    fpsSince_ = now;
    cpuSince_ = cpu;
}

void SaverWidget::paintEvent(QPaintEvent *e) {
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = pixelSize();
    if (pixels.isEmpty())
        return;
    QPainter p(this);
    QRegion region = e->region();
    if (ratio != 1.0) {
        // Drawn in device pixels, so that the pictures keep their pixels.
        p.scale(1.0 / ratio, 1.0 / ratio);
        QRegion device;
        for (const QRect &r : region)
            device += QRectF(r.x() * ratio, r.y() * ratio, r.width() * ratio, r.height() * ratio).toAlignedRect();
        region = device & QRect(QPoint(0, 0), pixels);
    }
    renderer_.paint(p, pixels, region, *scene_);
    if (input_.Run.ShowFps) {
        countFrame();
        p.resetTransform();
        const QRect box = fpsRect();
        p.fillRect(box, QColor(0, 0, 0, 150));
        p.setPen(Qt::white);
        p.drawText(box.adjusted(6, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, fpsText_);
    }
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

void SaverWidget::wheelEvent(QWheelEvent *e) {
    e->accept();
    input();
}

void SaverWidget::mouseMoveEvent(QMouseEvent *e) {
    e->accept();
    // The window system may report the pointer where it was when the window
    // appeared; only a movement of more than 8 pixels away from there counts,
    // however it comes (one jump or many small steps).
    const QPoint d = e->globalPosition().toPoint() - reference_;
    if (d.x() * d.x() + d.y() * d.y() > 8 * 8)
        input();
}

} // namespace kivo::saver
