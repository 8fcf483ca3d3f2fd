// The screensaver program on a real X server (KIVO_TEST_X11_DISPLAY): the
// scene inside a window of another client (a preview, xscreensaver's window)
// and the whole road of screen-saver mode, Kivo_Vovo /s starting our
// screensaver, which a key ends.
#include "tests/screensaver/SaverFixture.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/X11Client.h"

#include <QFile>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using kivo::saver::test::SaverFixture;

namespace {

#ifdef KIVO_HAVE_XCB

using kivo::test::X11Client;

const char *kSaver = KIVO_TEST_BINARY_DIR "/screensaver/kivo_screensaver";
const QByteArray kSaverTitle = "KIVO screensaver";

bool skyLike(QRgb c) { return qBlue(c) > qRed(c) + 20 && qBlue(c) > 120; }

class SaverX11 : public ::testing::Test {
  protected:
    void SetUp() override {
        display = qgetenv("KIVO_TEST_X11_DISPLAY");
        if (display.isEmpty())
            GTEST_SKIP() << "no X server: KIVO_TEST_X11_DISPLAY is not set";
        x = std::make_unique<X11Client>(display);
        ASSERT_TRUE(x->ok()) << "cannot connect to " << display.constData();
        f.addWagon("red", "Red", QColor(200, 30, 30));
        f.addTrain("Trains", "T", {true, true, true, true, true, ""}, {"Red", "Red"});
    }
    void TearDown() override {
        for (QProcess *p : {&saver, &program})
            kivo::test::killIfRunning(*p);
    }
    QProcessEnvironment env() const {
        QProcessEnvironment e = kivo::test::environmentOnDisplay(display, f.win->windowsDir());
        e.remove("XSCREENSAVER_WINDOW");
        return e;
    }
    static bool ended(QProcess &p, int ms = 15000) {
        return QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, ms);
    }

    QByteArray display;
    std::unique_ptr<X11Client> x;
    SaverFixture f;
    QProcess saver, program;
};

TEST_F(SaverX11, TheSceneFillsTheWindowItIsGivenAndEndsWithIt) {
    struct Case {
        const char *what;
        QStringList args; // %1: the window
        bool viaEnvironment;
    };
    const Case cases[] = {
        {"preview", {"/p", "%1"}, false},
        {"xscreensaver's -window-id", {"-window-id", "%1"}, false},
        {"xscreensaver's -root with its window", {"-root"}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const xcb_window_t host = x->createWindow(320, 200);
        QProcessEnvironment e = env();
        const QString id = QStringLiteral("0x%1").arg(host, 0, 16);
        if (c.viaEnvironment)
            e.insert("XSCREENSAVER_WINDOW", id);
        QStringList args = c.args;
        for (QString &a : args)
            a.replace(QLatin1String("%1"), id);
        saver.setProcessEnvironment(e);
        saver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        saver.start(kSaver, args);
        ASSERT_TRUE(saver.waitForStarted());

        xcb_window_t child = 0;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (child = x->viewableChild(host)) != 0; }, 10000))
            << "no window appeared inside the host";
        EXPECT_EQ(x->geometry(child), QRect(0, 0, 320, 200));
        // The sky at the top, the ground at the bottom, in the host's window.
        EXPECT_TRUE(QTest::qWaitFor([&] { return skyLike(x->pixel(host, 160, 10)); }, 10000))
            << std::hex << x->pixel(host, 160, 10);
        EXPECT_NE(x->pixel(host, 160, 196), x->pixel(host, 160, 10));
        EXPECT_NE(x->pixel(host, 160, 196), qRgb(0, 0, 0));
        EXPECT_EQ(saver.state(), QProcess::Running);

        x->destroy(host);
        ASSERT_TRUE(ended(saver)) << "the screensaver outlived its window";
        EXPECT_EQ(saver.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(saver.exitCode(), 0);
    }
}

// -root without xscreensaver's window: the scene is the desktop's picture,
// below a window that was there before, which stays on top and gets the
// pointer; SIGTERM ends the screensaver.
TEST_F(SaverX11, RootDrawsBelowTheUsersWindowsAndEndsOnSigterm) {
    const xcb_window_t mine = x->createWindow(320, 200);
    // Its place on the screen, once any window manager has framed it.
    xcb_connection_t *c = xcb_connect(display.constData(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c));
    auto roundTrip = [&] { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); };
    auto screenPlace = [&](xcb_window_t w) {
        std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> t(
            xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, x->root(), 0, 0), nullptr), &std::free);
        return t ? QPoint(t->dst_x, t->dst_y) : QPoint(-1, -1);
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return x->viewable(mine); }, 5000));
    saver.setProcessEnvironment(env());
    saver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    saver.start(kSaver, {"-root"});
    ASSERT_TRUE(saver.waitForStarted());

    // The trains' sky on the root window, away from my window.
    const QSize screen = x->screenSize();
    EXPECT_TRUE(QTest::qWaitFor([&] { return skyLike(x->pixel(x->root(), screen.width() - 40, 20)); }, 15000))
        << std::hex << x->pixel(x->root(), screen.width() - 40, 20);
    // Wait until the screensaver's window is up, then give the window
    // manager a moment's chance to restack, measured by a round trip.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (xcb_window_t w : x->descendants(x->root()))
                if (x->name(w) == kSaverTitle && x->viewable(w))
                    return true;
            return false;
        },
        10000));
    roundTrip();
    const QPoint at = screenPlace(mine) + QPoint(160, 100);
    // My window still shows itself (black) on the screen.
    EXPECT_TRUE(QTest::qWaitFor([&] { return x->pixel(x->root(), at.x(), at.y()) == qRgb(0, 0, 0); }, 3000))
        << std::hex << x->pixel(x->root(), at.x(), at.y());
    // And the pointer over it is over my window, so clicks go there.
    xcb_warp_pointer(c, XCB_NONE, x->root(), 0, 0, 0, 0, int16_t(at.x()), int16_t(at.y()));
    roundTrip();
    std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> p(
        xcb_query_pointer_reply(c, xcb_query_pointer(c, x->root()), nullptr), &std::free);
    ASSERT_TRUE(p);
    const std::vector<xcb_window_t> inside = x->descendants(p->child);
    EXPECT_TRUE(p->child == mine || std::find(inside.begin(), inside.end(), mine) != inside.end())
        << std::hex << p->child << " is not my window " << mine;
    xcb_disconnect(c);

    EXPECT_EQ(saver.state(), QProcess::Running);
    saver.terminate(); // SIGTERM, as xscreensaver ends its hacks
    EXPECT_TRUE(ended(saver)) << "SIGTERM did not end the screensaver";
    x->destroy(mine);
}

// Screen-saver mode as a user starts it: Kivo_Vovo /s, whose launcher starts
// our screensaver as "Kivo.scr" with /s and waits for it; a key ends both.
TEST_F(SaverX11, TheLauncherStartsItAndAKeyEndsIt) {
    QFile exe(kSaver);
    ASSERT_TRUE(exe.open(QIODevice::ReadOnly));
    f.win->addScreensaver(QStringLiteral("Kivo.scr"), exe.readAll());
    program.setProcessEnvironment(env());
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(KIVO_TEST_BINARY_DIR "/Kivo_Vovo", {"/s"});
    ASSERT_TRUE(program.waitForStarted());

    // Our screensaver's window: full screen, showing the scene.
    xcb_window_t shown = 0;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (shown = x->viewableTopLevel(kSaverTitle)) != 0; }, 15000))
        << "the screensaver's window never appeared";
    EXPECT_EQ(x->geometry(shown).size(), x->screenSize());
    EXPECT_TRUE(QTest::qWaitFor([&] { return skyLike(x->pixel(shown, 40, 20)); }, 10000));
    // The launcher waits for the screensaver to end.
    QTest::qWait(3500);
    EXPECT_EQ(program.state(), QProcess::Running);

    x->sendKey(shown);
    ASSERT_TRUE(ended(program)) << "Kivo_Vovo did not end after the key";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return x->viewableTopLevel(kSaverTitle) == 0; }, 5000));
}

#endif

} // namespace
