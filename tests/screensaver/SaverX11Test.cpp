// The screensaver program on a real X server (KIVO_TEST_X11_DISPLAY): the
// scene inside a window of another client (a preview, xscreensaver's window)
// and the whole road of screen-saver mode, Kivo_Vovo /s starting our
// screensaver, which a key ends.
#include "tests/screensaver/SaverFixture.h"

#include <QFile>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#ifdef KIVO_HAVE_XCB
#include <xcb/xcb.h>
#endif

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

using kivo::saver::test::SaverFixture;

namespace {

#ifdef KIVO_HAVE_XCB

const char *kSaver = KIVO_TEST_BINARY_DIR "/screensaver/kivo_screensaver";

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

// A client of the test's own X server.
class X11 {
  public:
    explicit X11(const QByteArray &display) {
        int screenNumber = 0;
        const bool connected = QTest::qWaitFor(
            [&] {
                if (c_)
                    xcb_disconnect(c_);
                c_ = xcb_connect(display.constData(), &screenNumber);
                return !xcb_connection_has_error(c_);
            },
            5000);
        if (!connected)
            return;
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c_));
        for (int i = 0; i < screenNumber; ++i)
            xcb_screen_next(&it);
        screen_ = it.data;
    }
    ~X11() {
        if (c_)
            xcb_disconnect(c_);
    }
    bool ok() const { return screen_ != nullptr; }
    xcb_window_t root() const { return screen_->root; }
    QSize screenSize() const { return QSize(screen_->width_in_pixels, screen_->height_in_pixels); }

    xcb_window_t createWindow(int width, int height) {
        const xcb_window_t w = xcb_generate_id(c_);
        const uint32_t values[] = {screen_->black_pixel};
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, w, screen_->root, 30, 30, uint16_t(width), uint16_t(height), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual, XCB_CW_BACK_PIXEL, values);
        xcb_map_window(c_, w);
        xcb_flush(c_);
        return w;
    }
    void destroy(xcb_window_t w) {
        xcb_destroy_window(c_, w);
        xcb_flush(c_);
    }
    std::vector<xcb_window_t> children(xcb_window_t w) {
        std::vector<xcb_window_t> out;
        Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c_, xcb_query_tree(c_, w), nullptr), &std::free);
        if (tree) {
            const xcb_window_t *kids = xcb_query_tree_children(tree.get());
            out.assign(kids, kids + xcb_query_tree_children_length(tree.get()));
        }
        return out;
    }
    QRect geometry(xcb_window_t w) {
        Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c_, xcb_get_geometry(c_, w), nullptr), &std::free);
        return g ? QRect(g->x, g->y, g->width, g->height) : QRect();
    }
    bool viewable(xcb_window_t w) {
        Reply<xcb_get_window_attributes_reply_t> a(
            xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), nullptr), &std::free);
        return a && a->map_state == XCB_MAP_STATE_VIEWABLE;
    }
    QByteArray name(xcb_window_t w) {
        Reply<xcb_get_property_reply_t> p(
            xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
                                   nullptr),
            &std::free);
        if (!p)
            return {};
        return QByteArray(static_cast<const char *>(xcb_get_property_value(p.get())),
                          xcb_get_property_value_length(p.get()));
    }
    QRgb pixel(xcb_window_t w, int x, int y) {
        Reply<xcb_get_image_reply_t> img(
            xcb_get_image_reply(c_, xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, w, int16_t(x), int16_t(y), 1, 1, ~0u),
                                nullptr),
            &std::free);
        if (!img || xcb_get_image_data_length(img.get()) < 4)
            return 0;
        const uint8_t *d = xcb_get_image_data(img.get());
        return qRgb(d[2], d[1], d[0]);
    }
    // A key press and its release, sent to the window as the server would.
    void sendKey(xcb_window_t w) {
        for (const uint8_t type : {uint8_t(XCB_KEY_PRESS), uint8_t(XCB_KEY_RELEASE)}) {
            xcb_key_press_event_t ev;
            std::memset(&ev, 0, sizeof ev);
            ev.response_type = type;
            ev.detail = 65; // the space bar
            ev.root = screen_->root;
            ev.event = w;
            ev.child = XCB_NONE;
            ev.same_screen = 1;
            ev.event_x = ev.root_x = 10;
            ev.event_y = ev.root_y = 10;
            xcb_send_event(c_, 0, w, type == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE,
                           reinterpret_cast<const char *>(&ev));
        }
        xcb_flush(c_);
    }

  private:
    xcb_connection_t *c_ = nullptr;
    xcb_screen_t *screen_ = nullptr;
};

bool skyLike(QRgb c) { return qBlue(c) > qRed(c) + 20 && qBlue(c) > 120; }

class SaverX11 : public ::testing::Test {
  protected:
    void SetUp() override {
        display = qgetenv("KIVO_TEST_X11_DISPLAY");
        if (display.isEmpty())
            GTEST_SKIP() << "no X server: KIVO_TEST_X11_DISPLAY is not set";
        x = std::make_unique<X11>(display);
        ASSERT_TRUE(x->ok()) << "cannot connect to " << display.constData();
        f.addWagon("red", "Red", QColor(200, 30, 30));
        f.addTrain("Trains", "T", {true, true, true, true, true, ""}, {"Red", "Red"});
    }
    void TearDown() override {
        for (QProcess *p : {&saver, &program})
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished();
            }
    }
    QProcessEnvironment env() const {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("QT_QPA_PLATFORM", "xcb");
        e.insert("DISPLAY", QString::fromLocal8Bit(display));
        e.insert("KIVO_SYSTEMROOT", f.win->windowsDir());
        e.remove("XSCREENSAVER_WINDOW");
        return e;
    }
    static bool ended(QProcess &p, int ms = 15000) {
        return QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, ms);
    }

    QByteArray display;
    std::unique_ptr<X11> x;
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
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (xcb_window_t w : x->children(host))
                    if (x->viewable(w))
                        child = w;
                return child != 0;
            },
            10000))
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
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (xcb_window_t w : x->children(x->root()))
                if (x->viewable(w) && x->name(w) == "KIVO screensaver")
                    shown = w;
            return shown != 0;
        },
        15000))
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
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            for (xcb_window_t w : x->children(x->root()))
                if (x->viewable(w) && x->name(w) == "KIVO screensaver")
                    return false;
            return true;
        },
        5000));
}

#endif

} // namespace
