// The screensaver's window on the offscreen platform: the frame it shows,
// its frame rate, the season by the date, and which input ends the show.
#include "screensaver/SaverWidget.h"
#include "tests/screensaver/SaverFixture.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace kivo::saver;
using kivo::saver::test::SaverFixture;

namespace {

SaverInput oneTrain(SaverFixture &f, const QByteArray &options) {
    f.addWagon("red", "Red", QColor(200, 30, 30));
    f.addTrain("Trains", "T", {true, true, true, true, true, ""}, {"Red", "Red", "Red"});
    f.controlIni(options);
    return f.load();
}

TEST(SaverWidget, ShowsTheSceneAtTheClocksTime) {
    SaverFixture f;
    const SaverInput in = oneTrain(f, "Catenary=0\r\n");
    double now = 0;
    SaverWidget w(in, 21);
    w.setClock([&] { return now; });
    w.resize(640, 360);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    now = 30;
    w.tick();
    EXPECT_DOUBLE_EQ(w.scene().now(), 30);
    // The same scene drawn by a renderer of its own gives the same picture.
    const QImage shown = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
    SceneRenderer renderer(in);
    renderer.setLook(w.renderer().season(), false);
    Scene same(in, 21, 640 * kSceneHeight / 360);
    same.advanceTo(30);
    EXPECT_EQ(shown, renderer.renderFrame(QSize(640, 360), same));
    EXPECT_FALSE(w.renderer().catenary());
}

TEST(SaverWidget, FastRunsAtTheDisplaysRateAndACapHoldsIt) {
    const double display = QGuiApplication::primaryScreen()->refreshRate();
    ASSERT_GE(display, 20.0);
    struct Case {
        QByteArray options;
        double maxFps;
        double period;
    };
    const Case cases[] = {
        {"Fast=1\r\n", 0, 1000.0 / display},
        {"Fast=0\r\n", 0, 40},
        {"", 0, 40},
        {"Fast=1\r\n", 30, 1000.0 / 30},
        {"Fast=0\r\n", 10, 100},
        {"Fast=0\r\n", 50, 40}, // a cap above the rate changes nothing
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.options.constData() + std::to_string(c.maxFps));
        SaverFixture f;
        SaverInput in = oneTrain(f, c.options);
        in.Run.MaxFps = c.maxFps;
        SaverWidget w(in, 1);
        EXPECT_DOUBLE_EQ(w.framePeriod(), c.period);
    }
}

TEST(SaverWidget, TheSeasonFollowsTheDateAndTheOption) {
    struct Case {
        QByteArray options;
        QDate date;
        Season season;
    };
    const Case cases[] = {
        {"TwoDaySeason=0\r\n", QDate(2026, 1, 10), Season::Winter},
        {"TwoDaySeason=0\r\n", QDate(2026, 7, 10), Season::Summer},
        {"TwoDaySeason=1\r\n", QDate(2026, 7, 10), seasonFor(QDate(2026, 7, 10), true)},
        {"TwoDaySeason=1\r\n", QDate(2026, 7, 12), seasonFor(QDate(2026, 7, 12), true)},
    };
    for (const Case &c : cases) {
        SaverFixture f;
        SaverWidget w(oneTrain(f, c.options), 1);
        w.setDate(c.date);
        EXPECT_EQ(w.renderer().season(), c.season) << c.date.toString().toStdString();
    }
    EXPECT_NE(seasonFor(QDate(2026, 7, 10), true), seasonFor(QDate(2026, 7, 12), true));
}

TEST(SaverWidget, AKeyAClickAWheelTurnOrAMovementFromWhereThePointerWasEndsTheShow) {
    SaverFixture f;
    const SaverInput in = oneTrain(f, "");
    // Moves the pointer to the reference point plus d, as the window system
    // reports it (a global position of its own).
    auto moveBy = [](SaverWidget *w, QPoint d) {
        const QPoint global = w->pointerReference() + d;
        QMouseEvent e(QEvent::MouseMove, w->mapFromGlobal(global), global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    };
    auto wheel = [](SaverWidget *w, QPoint angle) {
        QWheelEvent e(QPointF(30, 30), QPointF(w->mapToGlobal(QPoint(30, 30))), QPoint(), angle, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(w, &e);
    };
    const std::function<void(SaverWidget *)> inputs[] = {
        [](SaverWidget *w) { QTest::keyClick(w, Qt::Key_Escape); },
        [](SaverWidget *w) { QTest::keyClick(w, Qt::Key_A); },
        [](SaverWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(50, 40)); },
        [](SaverWidget *w) { QTest::mouseClick(w, Qt::RightButton, {}, QPoint(70, 40)); },
        [&](SaverWidget *w) { wheel(w, QPoint(0, -120)); }, [&](SaverWidget *w) { wheel(w, QPoint(15, 0)); },
        // One jump of 100 pixels, as the first report of the pointer.
        [&](SaverWidget *w) { moveBy(w, QPoint(100, 0)); },
        // Small steps that add up to more than 8 pixels.
        [&](SaverWidget *w) {
            for (int x = 1; x <= 9; ++x)
                moveBy(w, QPoint(x, 0));
        },
        [&](SaverWidget *w) { moveBy(w, QPoint(-6, 6)); }, // 8.5 pixels away
    };
    int n = 0;
    for (const auto &input : inputs) {
        SCOPED_TRACE(n++);
        for (const bool ends : {true, false}) {
            SaverWidget w(in, 2);
            w.setEndOnInput(ends);
            w.resize(320, 180);
            w.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
            QSignalSpy seen(&w, &SaverWidget::inputSeen);
            // A twitch within 8 pixels of where the pointer was is no
            // movement, not even as the first report.
            moveBy(&w, QPoint(5, 6));
            moveBy(&w, QPoint(0, -8));
            moveBy(&w, QPoint(-8, 0));
            EXPECT_EQ(seen.count(), 0);
            input(&w);
            EXPECT_EQ(seen.count(), ends ? 1 : 0);
            // Only once, however much input follows.
            input(&w);
            QTest::keyClick(&w, Qt::Key_Space);
            EXPECT_EQ(seen.count(), ends ? 1 : 0);
        }
    }
}

} // namespace
