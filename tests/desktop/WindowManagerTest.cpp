// Every window of configuration mode on a real X server, framed by the window
// manager that runs there: shown, each lies wholly inside the screen's work
// area together with its frame, as the X server and the window manager say
// (the frame window and _NET_FRAME_EXTENTS), not as the program believes.
// Without a window manager the same holds with no frames. The folder's tests
// run at the scale factors 1, 1.5 and 2.
#include "catalogue/Forms.h"
#include "catalogue/Kivo_List.h"
#include "editor/Kivo_Unit7.h"
#include "preview/Kivo_Unit10.h"
#include "preview/Kivo_Unit12.h"
#include "settings/Kivo_Unit2.h"
#include "tests/support/DemoWindows.h"
#include "tests/support/X11Client.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>

using namespace kivo;

namespace {

#ifdef KIVO_HAVE_XCB
std::string text(const QRect &r) {
    std::ostringstream s;
    s << r.width() << "x" << r.height() << "+" << r.x() << "+" << r.y();
    return s.str();
}

class WindowManagerTest : public ::testing::Test, protected test::DemoWindows {
  protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "no X server: KIVO_TEST_DESKTOP_DISPLAY is not set";
        x = std::make_unique<test::X11Client>(qgetenv("KIVO_TEST_DESKTOP_DISPLAY"));
        ASSERT_TRUE(x->ok());
        withManager = x->windowManagerRuns();
        ASSERT_NO_FATAL_FAILURE(open());
    }
    void TearDown() override { close(); }

    // The window as the X server has it: its frame (or itself, unframed)
    // on the screen, once it is shown and, under a window manager, framed
    // with the extents that the window manager announces.
    struct Shown {
        bool framed = false;
        QRect client, outer;
    };
    Shown shown(QWidget *w) {
        Shown s;
        const xcb_window_t id = xcb_window_t(w->winId());
        if (!x->viewable(id))
            return s;
        s.client = x->onScreen(id);
        const xcb_window_t frame = x->outermost(id);
        s.outer = x->onScreen(frame);
        if (!withManager) {
            s.framed = frame == id;
            return s;
        }
        const std::vector<uint32_t> e = x->cardinals(id, "_NET_FRAME_EXTENTS");
        s.framed = e.size() == 4 && frame != id && x->viewable(frame) &&
                   s.outer == s.client.adjusted(-int(e[0]), -int(e[2]), int(e[1]), int(e[3]));
        return s;
    }
    bool inside(const Shown &s) { return s.framed && x->workArea().contains(s.outer); }

    // Shows w and waits until the window manager has framed it and the
    // program has placed it with that frame.
    Shown showFramed(QWidget *w) {
        w->show();
        Shown s;
        (void)QTest::qWaitFor([&] { return inside(s = shown(w)); }, 5000);
        return s;
    }

    void expectInside(QWidget *w, const Shown &s) {
        EXPECT_TRUE(s.framed) << w->objectName().toStdString() << ": never framed";
        EXPECT_TRUE(x->workArea().contains(s.outer))
            << w->objectName().toStdString() << " " << text(s.outer) << " (client " << text(s.client)
            << ") outside the work area " << text(x->workArea());
    }

    std::unique_ptr<test::X11Client> x;
    bool withManager = false;
};

TEST_F(WindowManagerTest, EveryWindowLiesInsideTheWorkAreaWithItsFrame) {
    ASSERT_GE(windows.size(), 8);
    int checked = 0;
    for (QWidget *w : std::as_const(windows)) {
        // The copy window is shown only while it renders a copy, below the
        // screen on purpose.
        if (!w->isWindow() || w == static_cast<QWidget *>(forms().Form12))
            continue;
        SCOPED_TRACE(w->objectName().toStdString());
        expectInside(w, showFramed(w));
        w->hide();
        ++checked;
    }
    EXPECT_GE(checked, 8);
}

TEST_F(WindowManagerTest, TheEditorStandsAboveThePreviewWhoseZoomButtonsAreOnTheScreen) {
    QWidget *editor = forms().Form7;
    QWidget *preview = forms().Form10;
    ASSERT_TRUE(editor && preview);
    // The main window's activation places both; the editor then opens with
    // its preview.
    main->show();
    expectInside(main, showFramed(main));
    main->activateWindow();
    (void)QTest::qWaitFor([&] { return main->isActiveWindow(); }, 5000);
    const Shown p = showFramed(preview);
    Shown e = showFramed(editor);
    // On the bottom edge and the left edge, the editor directly above; at a
    // scale factor above 1 a frame of odd device pixels, or a fractional
    // factor, leaves up to two of the program's own pixels.
    const QRect area = x->workArea();
    const qreal ratio = preview->devicePixelRatioF();
    const int pixel = ratio == std::floor(ratio) ? int(ratio) - 1 : int(std::ceil(2 * ratio));
    // The editor places itself when it is first activated, which on a busy
    // machine may come after it is framed: wait for that placement.
    (void)QTest::qWaitFor(
        [&] {
            e = shown(editor);
            return inside(e) && std::abs(e.outer.bottom() + 1 - p.outer.top()) <= 2 * pixel;
        },
        5000);
    expectInside(preview, p);
    expectInside(editor, e);
    EXPECT_NEAR(p.outer.bottom(), area.bottom(), pixel) << text(p.outer);
    EXPECT_NEAR(p.outer.left(), area.left(), pixel) << text(p.outer);
    if (p.outer.height() + e.outer.height() <= area.height())
        EXPECT_NEAR(e.outer.bottom() + 1, p.outer.top(), 2 * pixel) << text(e.outer) << " over " << text(p.outer);
    // Every zoom button of the preview can be reached on the screen.
    for (QRadioButton *b : {forms().Form10->ForeGrndRdBtn, forms().Form10->MiddleRdBtn, forms().Form10->BackGrndRdBtn,
                            forms().Form10->StretchRdBtn}) {
        const QRect r(b->mapTo(preview, QPoint(0, 0)) * ratio, b->size() * ratio);
        EXPECT_TRUE(area.contains(r.translated(p.client.topLeft())))
            << b->objectName().toStdString() << " " << text(r.translated(p.client.topLeft()));
    }
}

TEST_F(WindowManagerTest, AMessageBoxOverThePreviewStaysOnTheScreen) {
    QWidget *preview = forms().Form10;
    ASSERT_TRUE(preview);
    expectInside(preview, showFramed(preview));
    // Qt centres a box over its parent, which reaches down to the screen's
    // bottom edge here, by a frame that it guesses.
    QMessageBox box(QMessageBox::Information, QStringLiteral("Kivo_Vovo"),
                    QStringLiteral("A box of several lines\nsecond line\nthird line\nfourth line\nfifth line"),
                    QMessageBox::Ok, preview);
    box.setObjectName(QStringLiteral("box"));
    expectInside(&box, showFramed(&box));
    box.hide();
}
#else
TEST(WindowManagerTest, NeedsXcb) { GTEST_SKIP() << "built without xcb"; }
#endif

} // namespace
