/*
 * Scales wagon pictures on a worker thread and hands them over through lists guarded by one mutex.
 * A call to order replaces the wanted list, drops results that fell out of it and queues what is
 * neither made nor in progress; run works from the front of the queue, and take empties the
 * finished list. The mutex is released while a picture is drawn, so callers are not held up by the
 * scaling.
 */
#include "screensaver/SpriteMaker.h"

#include <QPainter>

#include <algorithm>

namespace kivo::saver {

QImage makeSprite(const QImage &source, const QSize &px, bool mirrored) {
    QImage s(px, QImage::Format_ARGB32_Premultiplied);
    s.fill(Qt::transparent);
    if (source.isNull())
        return s;
    // The painter's bilinear filter scales and mirrors in one pass, several
    // times cheaper than a smooth scale and a mirrored copy.
    QPainter p(&s);
    p.setClipRect(0, 0, s.width(), s.height());
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Mirroring maps x to width - x: at width 100 the left edge lands on 100 and the right edge on
    // 0, so the picture stays inside the image.
    if (mirrored)
        p.setTransform(QTransform(-1, 0, 0, 1, s.width(), 0));
    p.drawImage(QRect(QPoint(0, 0), s.size()), source);
    return s;
}

SpriteMaker::SpriteMaker(const SaverPictures &pictures) : pictures_(pictures) {}

SpriteMaker::~SpriteMaker() {
    {
        // Setting the flag under the mutex keeps the worker from missing the wake-up between its
        // test and its wait; the join then lasts until a picture in progress is done.
        std::lock_guard lock(mutex_);
        stop_ = true;
        queue_.clear();
    }
    work_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

bool SpriteMaker::wanted(quint64 key, const QSize &size) const {
    // The picture number and mirroring are not compared, so orders that differ in them need
    // different keys or sizes.
    return std::any_of(wanted_.begin(), wanted_.end(), [&](const Order &o) { return o.key == key && o.size == size; });
}

void SpriteMaker::start() {
    std::lock_guard lock(mutex_);
    if (!thread_.joinable() && !stop_)
        thread_ = std::thread([this] { run(); });
}

void SpriteMaker::order(std::vector<Order> orders) {
    bool start = false;
    {
        std::lock_guard lock(mutex_);
        wanted_ = std::move(orders);
        made_.erase(std::remove_if(made_.begin(), made_.end(), [&](const Made &m) { return !wanted(m.key, m.size); }),
                    made_.end());
        queue_.clear();
        for (const Order &o : wanted_) {
            const bool isMade = std::any_of(made_.begin(), made_.end(),
                                            [&](const Made &m) { return m.key == o.key && m.size == o.size; });
            // A picture in progress is not queued again; run checks the new wanted list when it
            // finishes, so the result is still kept.
            const bool isBeingMade = busy_ && current_.key == o.key && current_.size == o.size;
            if (!isMade && !isBeingMade)
                queue_.push_back(o);
        }
        start = !queue_.empty() && !thread_.joinable();
        if (start)
            thread_ = std::thread([this] { run(); });
    }
    if (!start)
        work_.notify_one();
}

std::vector<SpriteMaker::Made> SpriteMaker::take() {
    std::lock_guard lock(mutex_);
    return std::exchange(made_, {});
}

int SpriteMaker::waiting() const {
    std::lock_guard lock(mutex_);
    return int(made_.size());
}

void SpriteMaker::waitUntilDone() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void SpriteMaker::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        work_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (stop_)
            return;
        current_ = queue_.front();
        queue_.erase(queue_.begin());
        busy_ = true;
        const Order o = current_;
        lock.unlock();
        QImage image;
        bool ok = true;
        try {
            image = makeSprite(pictures_.image(o.picture), o.size, o.mirrored);
        } catch (...) {
            // Out of memory, say: the frame makes the picture when it needs it.
            ok = false;
        }
        lock.lock();
        busy_ = false;
        if (ok && !stop_ && wanted(o.key, o.size))
            made_.push_back({o.key, o.size, std::move(image)});
        // A failed picture also counts as done here, so waitUntilDone returns without it.
        if (queue_.empty())
            done_.notify_all();
    }
}

} // namespace kivo::saver
