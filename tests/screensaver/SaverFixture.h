#pragma once
// An installation of our own for the screensaver's tests: wagons whose
// pictures are blocks of one distinct colour each (with a pure green band
// on top, which must not be seen), train files written by the program's own
// writer, and the start-up state that points at it.
#include "catalogue/Kivo_List.h"
#include "editor/TrainFile.h"
#include "program/Startup.h"
#include "screensaver/SaverInput.h"
#include "screensaver/Scene.h"
#include "tests/support/FreshKivo.h"
#include "tools/fixtures/InstallationBuilder.h"

#include <QColor>
#include <QImage>
#include <QTemporaryDir>

#include <memory>

namespace kivo::saver::test {

class SaverFixture {
  public:
    SaverFixture() : win(std::make_unique<fixtures::InstallationBuilder>(tmp.path() + "/windows")) {
        win->makeDataDir();
    }

    // A wagon named name, picture file base + ".bmp", a block of colour
    // width x height whose top greenRows rows are pure green.
    void addWagon(const QByteArray &base, const QByteArray &name, QColor colour, int width = 40, int height = 20,
                  int greenRows = 4, const fixtures::BmpOptions &opts = {}) {
        win->addWagon(base + ".wgn", "NAAM=" + name + "\r\nBITMAP=" + base + ".bmp\r\n");
        QImage img(width, height, QImage::Format_RGB32);
        img.fill(colour);
        for (int y = 0; y < greenRows && y < height; ++y)
            for (int x = 0; x < width; ++x)
                img.setPixel(x, y, qRgb(0, 255, 0));
        win->addPicture(base + ".bmp", img, opts);
    }

    struct Train {
        bool front = false, middle = false, rear = false, toLeft = false, toRight = false;
        QByteArray speed;
    };
    void addTrain(const QByteArray &dir, const QByteArray &name, const Train &t, const QList<QByteArray> &wagons) {
        win->addTrain(dir, name, trainFileText({t.front, t.middle, t.rear, t.toLeft, t.toRight}, t.speed, wagons, {}));
    }

    void controlIni(const QByteArray &section) { win->writeControlIni("[Screensaver.KIVO]\r\n" + section); }

    SaverInput load() {
        fresh.list.start = discoverStartup({}, win->systemRoot());
        return loadSaverInput(fresh.list);
    }

    QTemporaryDir tmp;
    std::unique_ptr<fixtures::InstallationBuilder> win;
    kivo::test::FreshKivo fresh;
};

// The first time, from the scene's present on, at which track t has a train
// whose head is between the given fractions of the view; -1 when none comes
// before the limit.
inline double whenInView(Scene &scene, Track t, double from = 0.4, double to = 0.6, double limit = 600) {
    for (double time = scene.now(); time < limit; time += 0.05) {
        scene.advanceTo(time);
        const TrainRun *r = scene.runOn(t);
        if (r) {
            const double head = r->headAt(time, scene.viewWidth()) / scene.viewWidth();
            if (head > from && head < to)
                return time;
        }
    }
    return -1;
}

} // namespace kivo::saver::test
