// The screensaver's window on the offscreen platform: the frame it shows,
// its frame rate, the season by the date, and which input ends the show.
#include "screensaver/SaverWidget.h"
#include "tests/screensaver/SaverFixture.h"

#include <QSignalSpy>
#include <QTest>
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

TEST(SaverWidget, FastRunsMoreFramesASecond) {
    struct Case {
        QByteArray options;
        int interval;
    };
    for (const Case &c : {Case{"Fast=1\r\n", 16}, Case{"Fast=0\r\n", 40}, Case{"", 40}}) {
        SaverFixture f;
        SaverWidget w(oneTrain(f, c.options), 1);
        EXPECT_EQ(w.frameInterval(), c.interval) << c.options.constData();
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

TEST(SaverWidget, AKeyAClickOrARealMovementEndsTheShow) {
    SaverFixture f;
    const SaverInput in = oneTrain(f, "");
    const std::function<void(QWidget *)> inputs[] = {
        [](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); },
        [](QWidget *w) { QTest::keyClick(w, Qt::Key_A); },
        [](QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(50, 40)); },
        [](QWidget *w) { QTest::mouseClick(w, Qt::RightButton, {}, QPoint(70, 40)); },
        [](QWidget *w) { QTest::mouseMove(w, QPoint(140, 120)); },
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
            // The first report of the pointer only says where it is, and a
            // small twitch is no movement.
            QTest::mouseMove(&w, QPoint(100, 100));
            QTest::mouseMove(&w, QPoint(103, 104));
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
