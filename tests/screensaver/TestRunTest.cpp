// "Test run" from the editor and the preview window: the composition as it
// stands (saved or not) played by the screensaver's scene in a window of its
// own, on the tracks and in the direction its boxes allow, looked at by its
// pixels on the offscreen platform; refusals that say why; Escape and the
// close box; and nothing written under the Windows directory.
#include "screensaver/SaverWidget.h"
#include "screensaver/TestRunWindowGui.h"
#include "tests/editor/EditorFixture.h"

#include <QAction>
#include <QMenu>

using namespace kivo;
using namespace kivo::test;

namespace {

constexpr QRgb kViolet = qRgb(200, 20, 210);
constexpr QRgb kOrange = qRgb(240, 150, 10);
constexpr QRgb kTeal = qRgb(10, 170, 160);

// Where the pixels of one colour lie in a frame.
struct Blob {
    int count = 0;
    QRect box;
};

Blob find(const QImage &frame, QRgb colour) {
    Blob b;
    for (int y = 0; y < frame.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(frame.constScanLine(y));
        for (int x = 0; x < frame.width(); ++x) {
            const QRgb c = row[x];
            if (std::abs(qRed(c) - qRed(colour)) + std::abs(qGreen(c) - qGreen(colour)) +
                    std::abs(qBlue(c) - qBlue(colour)) <
                24) {
                ++b.count;
                b.box |= QRect(x, y, 1, 1);
            }
        }
    }
    return b;
}

class TestRun : public EditorFixture {
  protected:
    void SetUp() override {
        EditorFixture::SetUp();
        colourWagon("violet", "Violet loco", kViolet);
        colourWagon("orange", "Orange coach", kOrange);
        colourWagon("teal", "Teal van", kTeal);
        // Only the rear track, only to the left.
        train("Special", "Rear West",
              lines({"OKVoor=0", "OKMidden=0", "OKAchter=1", "ToLeft=1", "ToRight=0", "Speed=200", "Violet loco",
                     "Orange coach"}));
        train("Special", "Standing", lines({"OKVoor=1", "OKAchter=0", "ToLeft=0", "ToRight=0", "Violet loco"}));
        train("Special", "Nowhere", lines({"OKVoor=0", "OKAchter=0", "ToLeft=1", "ToRight=1", "Violet loco"}));
        inst->writeControlIni("[Screensaver.KIVO]\r\nCatenary=0\r\nFast=0\r\n");
        kivo::setTestRunOpener(&saver::openTestRunWindow);
    }
    void TearDown() override {
        if (saver::TestRunWindow *w = saver::testRunWindow())
            delete w;
        kivo::setTestRunOpener({});
        EditorFixture::TearDown();
    }
    void colourWagon(const QByteArray &base, const QByteArray &name, QRgb body) {
        inst->addWagon(base + ".wgn", "NAAM=" + name + "\r\nBITMAP=" + base + ".bmp\r\n");
        QImage img(60, 24, QImage::Format_RGB32);
        img.fill(qRgb(0, 255, 0));
        for (int y = 4; y < 24; ++y)
            for (int x = 2; x < 58; ++x)
                img.setPixel(x, y, body);
        inst->addPicture(base + ".bmp", img);
    }
    void openSpecial(const QByteArray &trainName) {
        open();
        chooseDir("Special");
        loadTrain(trainName);
    }
    // The composition's pop-up menu, its Test run item chosen.
    void testRunFromTheComposition() {
        clickRow(ed->ListBox2, 0);
        ed->ListBox2ContextPopup(ed->ListBox2->visualItemRect(ed->ListBox2->item(0)).center());
        ASSERT_TRUE(ed->TestRun1->isVisible());
        ed->TestRun1->trigger();
        ed->LB2PopupMenu->hide();
    }
};

TEST_F(TestRun, TheCompositionAsItStandsRunsOnItsTrackTheWayItMayMove) {
    openSpecial("Rear West");
    // An unsaved change: a third wagon, which only the editor knows.
    add("Teal van");
    const QMap<QString, QByteArray> before = tree();
    testRunFromTheComposition();
    saver::TestRunWindow *w = saver::testRunWindow();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle().toStdString(), "Test run - Rear West");
    EXPECT_TRUE(rec.boxes.empty());
    saver::SaverWidget *scene = w->saverWidget();
    double now = 1;
    scene->setClock([&] { return now; });
    w->resize(960, 540);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));

    // The rails of each track at this height; the violet wagons stand on
    // the rear one.
    const double unit = 540.0 / saver::kSceneHeight;
    auto frameAt = [&](double t) {
        now = t;
        scene->tick();
        return scene->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    // Step the clock until the whole train is in view.
    QImage frame;
    Blob violet, orange, teal;
    for (double t = 1; t < 120; t += 0.25) {
        frame = frameAt(t);
        violet = find(frame, kViolet);
        orange = find(frame, kOrange);
        teal = find(frame, kTeal);
        if (violet.count > 50 && orange.count > 50 && teal.count > 50 && violet.box.left() > 0 &&
            teal.box.right() < frame.width() - 1)
            break;
    }
    ASSERT_GT(violet.count, 50) << "the train never came";
    ASSERT_GT(teal.count, 50) << "the unsaved wagon is not in the train";
    // On the rear track: the wagons' bottoms at its rails.
    const int rearRail = int(saver::kRailY[int(saver::Track::Rear)] * unit);
    for (const Blob &b : {violet, orange, teal})
        EXPECT_NEAR(b.box.bottom(), rearRail, 4);
    // Moving to the left, the loco first: violet leads, teal comes last.
    EXPECT_LT(violet.box.left(), orange.box.left());
    EXPECT_LT(orange.box.left(), teal.box.left());
    const int leftBefore = violet.box.left();
    const Blob later = find(frameAt(now + 0.5), kViolet);
    EXPECT_LT(later.box.left(), leftBefore);

    // Nothing was written.
    EXPECT_EQ(tree(), before);
    // Escape closes the window; the editor stays.
    QTest::keyClick(w, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(saver::testRunWindow(), nullptr);
    EXPECT_TRUE(ed->isVisible());
    EXPECT_EQ(tree(), before);
}

TEST_F(TestRun, ThePreviewWindowsMenuOpensItTooAndTheCloseBoxClosesIt) {
    fresh.list.settings.CompositionPreviewOn = true;
    openSpecial("Rear West");
    TForm10 *preview = forms().Form10;
    ASSERT_TRUE(preview->isVisible());
    preview->PictPopupMnuPopup();
    ASSERT_TRUE(preview->TestRun1->isVisible());
    EXPECT_EQ(preview->TestRun1->text().toStdString(), "&Test run");
    preview->TestRun1->trigger();
    saver::TestRunWindow *w = saver::testRunWindow();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(saver::testRunWindow(), nullptr);
}

TEST_F(TestRun, ATrainThatCannotRunSaysWhyInsteadOfOpening) {
    struct Case {
        const char *train; // null: a new, empty train
        const char *box;
    };
    const Case cases[] = {
        {"Standing", "The train can move in no direction: check \"to left\" or \"to right\"."},
        {"Nowhere", "The train can run on no track: check \"in front\" or \"at the rear\" of a directory."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.train);
        rec.boxes.clear();
        openSpecial(c.train);
        testRunFromTheComposition();
        EXPECT_EQ(saver::testRunWindow(), nullptr);
        ASSERT_EQ(rec.boxes.size(), 1u);
        EXPECT_EQ(rec.boxes[0].text.toStdString(), c.box);
    }
    // An empty composition.
    rec.boxes.clear();
    openSpecial("Rear West");
    clickRow(ed->ListBox2, 0);
    click(ed->RemSpdBtn);
    click(ed->RemSpdBtn);
    ed->TestRun1->trigger();
    EXPECT_EQ(saver::testRunWindow(), nullptr);
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text.toStdString(), "The composition is empty: there is no train to run.");
}

TEST_F(TestRun, WithoutTheScreensaversSceneTheItemIsNotOffered) {
    kivo::setTestRunOpener({});
    openSpecial("Rear West");
    clickRow(ed->ListBox2, 0);
    ed->ListBox2ContextPopup(QPoint(3, 3));
    EXPECT_FALSE(ed->TestRun1->isVisible());
    ed->LB2PopupMenu->hide();
}

} // namespace
