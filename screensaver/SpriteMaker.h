#pragma once
// Makes the scaled pictures of the wagons about to enter the screen on a
// thread of its own, so that no frame reads a picture from its file or
// scales it while the train is still off screen: a frame only orders the
// pictures it will need and takes those that are made. The frame never
// waits for the thread; a picture that is not made when its wagon comes
// onto the screen is made by the frame itself, the same pixels.
//
// The thread starts with start() or the first order, and is stopped and
// joined when the maker goes. It reads the pictures given at construction, which must
// outlive the maker and not change meanwhile (SaverPictures is read only).
#include "screensaver/SaverInput.h"

#include <QImage>
#include <QSize>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace kivo::saver {

// A wagon's picture scaled to px in one pass of the painter's bilinear
// filter, mirrored when asked (for a train running right). A null source
// gives a transparent picture of that size: the wagon shows as a gap.
QImage makeSprite(const QImage &source, const QSize &px, bool mirrored);

class SpriteMaker {
  public:
    struct Order {
        quint64 key = 0; // the caller's name for the result
        int picture = -1;
        QSize size; // in pixels
        bool mirrored = false;
    };
    struct Made {
        quint64 key = 0;
        QSize size;
        QImage image;
    };

    explicit SpriteMaker(const SaverPictures &pictures);
    ~SpriteMaker();
    SpriteMaker(const SpriteMaker &) = delete;
    SpriteMaker &operator=(const SpriteMaker &) = delete;

    // Starts the thread, if it has not started (which costs a frame that
    // orders first a good part of its time).
    void start();
    // The pictures wanted now, most urgent first. Orders and made pictures
    // that are not among them are dropped (a picture being made when its
    // order goes is dropped when it is done), so that the maker holds no
    // more than what was last wanted.
    void order(std::vector<Order> orders);
    // The pictures made since the last call, of the orders still wanted.
    std::vector<Made> take();
    // How many made pictures wait to be taken.
    int waiting() const;
    // Blocks until every order is made (for tests and benchmarks, which
    // want to know which pictures a frame had).
    void waitUntilDone();

  private:
    void run();
    bool wanted(quint64 key, const QSize &size) const;

    const SaverPictures &pictures_;
    mutable std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable done_;
    std::vector<Order> queue_;  // not begun, most urgent first
    std::vector<Order> wanted_; // the last orders, begun or not
    std::vector<Made> made_;
    Order current_; // the one being made, while busy_
    bool busy_ = false;
    bool stop_ = false;
    std::thread thread_;
};

} // namespace kivo::saver
