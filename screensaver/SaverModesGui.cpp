#include "screensaver/SaverModesGui.h"

#include "platform/Process.h"
#include "platform/X11Gui.h"
#include "screensaver/SaverWidget.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScreen>
#include <QStandardPaths>
#include <QThread>
#include <QWindow>

#ifdef KIVO_HAVE_XCB
#include <xcb/xcb.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace kivo::saver {
namespace {

unsigned freshSeed() { return QRandomGenerator::global()->generate(); }

#ifdef KIVO_HAVE_XCB
// Keeps the scene the size of the window it lives in, and ends the run when
// that window goes away.
class HostWatch : public QAbstractNativeEventFilter {
  public:
    HostWatch(std::uint32_t host, QWidget *scene) : host_(host), scene_(scene) {}
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *ev = static_cast<const xcb_generic_event_t *>(message);
        switch (ev->response_type & 0x7f) {
        case XCB_DESTROY_NOTIFY: {
            const auto *d = static_cast<const xcb_destroy_notify_event_t *>(message);
            // exit, not quit: quit would first ask the windows to close, and
            // ours is a child of the window that has just gone.
            if (d->window == host_)
                QMetaObject::invokeMethod(
                    qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
            break;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto *c = static_cast<const xcb_configure_notify_event_t *>(message);
            if (c->window == host_ && QSize(c->width, c->height) != scene_->size())
                scene_->setGeometry(0, 0, c->width, c->height);
            break;
        }
        default:
            break;
        }
        return false;
    }

  private:
    std::uint32_t host_;
    QWidget *scene_;
};
#endif

// Puts the scene inside the window host of another client, as large as that
// window. False when there is no X11 display or no such window.
bool embed(QWidget *scene, std::uint32_t host) {
#ifdef KIVO_HAVE_XCB
    xcb_connection_t *c = x11Connection();
    if (!c || host == 0)
        return false;
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, host), nullptr), &std::free);
    std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attrs(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, host), nullptr), &std::free);
    if (!geometry || !attrs)
        return false;
    // Structure events of the host tell its size and when it goes away; the
    // events this connection already takes from it are kept.
    const uint32_t mask = attrs->your_event_mask | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, host, XCB_CW_EVENT_MASK, &mask);
    static HostWatch *watch = nullptr;
    delete watch;
    watch = new HostWatch(host, scene);
    QCoreApplication::instance()->installNativeEventFilter(watch);

    scene->setWindowFlags(Qt::Widget | Qt::FramelessWindowHint);
    scene->setAttribute(Qt::WA_NativeWindow);
    scene->winId();
    scene->windowHandle()->setParent(QWindow::fromWinId(WId(host)));
    scene->setGeometry(0, 0, geometry->width, geometry->height);
    xcb_flush(c);
    return true;
#else
    (void)scene;
    (void)host;
    return false;
#endif
}

// Puts the window below every other one: a window manager keeps a desktop
// window there by itself, without one we ask the server.
void lowerToBottom(QWidget *w) {
#ifdef KIVO_HAVE_XCB
    if (xcb_connection_t *c = x11Connection()) {
        const uint32_t below = XCB_STACK_MODE_BELOW;
        xcb_configure_window(c, xcb_window_t(w->winId()), XCB_CONFIG_WINDOW_STACK_MODE, &below);
        xcb_flush(c);
    }
#else
    w->lower();
#endif
}

#ifdef KIVO_HAVE_XCB
xcb_atom_t atom(xcb_connection_t *c, const char *name) {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> r(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr), &std::free);
    return r ? r->atom : XCB_ATOM_NONE;
}
#endif

// Makes the shown window a desktop window for the window manager, which
// keeps it below all others, undecorated, out of the task list. Qt writes
// the window's type from its flags when it maps the window, and a window
// manager reads the type when it takes a window on: so the mapped window is
// withdrawn (ICCCM: unmapped, with the synthetic notice to the root), and
// once the window manager has let it go (it stands on the root again) the
// type is set and the window mapped anew.
void markAsDesktop(QWidget *w) {
#ifdef KIVO_HAVE_XCB
    xcb_connection_t *c = x11Connection();
    if (!c)
        return;
    const xcb_window_t win = xcb_window_t(w->winId());
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t type = atom(c, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t desktop = atom(c, "_NET_WM_WINDOW_TYPE_DESKTOP");
    if (type == XCB_ATOM_NONE || desktop == XCB_ATOM_NONE)
        return;
    auto parent = [&] {
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> t(
            xcb_query_tree_reply(c, xcb_query_tree(c, win), nullptr), &std::free);
        return t ? t->parent : root;
    };
    if (parent() != root) {
        xcb_unmap_window(c, win);
        xcb_unmap_notify_event_t ev;
        std::memset(&ev, 0, sizeof ev);
        ev.response_type = XCB_UNMAP_NOTIFY;
        ev.event = root;
        ev.window = win;
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&ev));
        xcb_flush(c);
        // A window manager lets a withdrawn window go at once; one that does
        // not within two seconds gets the window mapped again as it is.
        QElapsedTimer waited;
        waited.start();
        while (parent() != root && waited.elapsed() < 2000)
            QThread::msleep(5);
    }
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, type, XCB_ATOM_ATOM, 32, 1, &desktop);
    xcb_map_window(c, win);
    xcb_flush(c);
#else
    (void)w;
#endif
}

// -root without xscreensaver's window: the scene as the desktop's picture,
// as hacks draw on the root window. It is a desktop-type window over the
// whole screen, below every other window (where a desktop covers the root
// window, as a file manager's desktop does, it stands beside that one), that
// takes neither focus nor input: clicks go through to the desktop, and the
// user's windows stay above it and usable. SIGTERM ends it.
int runOnDesktop(const SaverInput &input) {
    SaverWidget w(input, freshSeed());
    w.setWindowTitle(QStringLiteral("KIVO screensaver"));
    w.setAttribute(Qt::WA_X11NetWmWindowTypeDesktop);
    w.setAttribute(Qt::WA_ShowWithoutActivating);
    w.setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint | Qt::WindowDoesNotAcceptFocus |
                     Qt::WindowTransparentForInput);
    w.setFocusPolicy(Qt::NoFocus);
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 1;
    w.setGeometry(screen->virtualGeometry());
    w.show();
    markAsDesktop(&w);
    lowerToBottom(&w);
    return qApp->exec();
}

int runFullScreen(const SaverInput &input) {
    // One scene on every screen; input on any of them ends the show.
    std::vector<std::unique_ptr<SaverWidget>> widgets;
    for (QScreen *screen : QGuiApplication::screens()) {
        auto w = std::make_unique<SaverWidget>(input, freshSeed());
        w->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        w->setWindowTitle(QStringLiteral("KIVO screensaver"));
        w->setCursor(Qt::BlankCursor);
        w->setEndOnInput(true);
        QObject::connect(w.get(), &SaverWidget::inputSeen, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        w->setScreen(screen);
        // Without a window manager nobody resizes a full-screen window:
        // cover the screen ourselves.
        w->setGeometry(screen->geometry());
        w->showFullScreen();
        w->activateWindow();
        w->setFocus();
        widgets.push_back(std::move(w));
    }
    if (widgets.empty())
        return 1;
    return qApp->exec();
}

int runInside(const SaverInput &input, std::uint32_t host, bool preview) {
    SaverWidget w(input, freshSeed());
    w.setWindowTitle(QStringLiteral("KIVO screensaver"));
    if (host != 0 && embed(&w, host)) {
        // A preview takes no input; in xscreensaver's window xscreensaver
        // itself watches the user and ends the run.
        w.setEnabled(false);
        w.show();
        return qApp->exec();
    }
    if (host != 0 && !preview) {
        std::fprintf(stderr, "kivo_screensaver: cannot draw into window 0x%x\n", unsigned(host));
        return 1;
    }
    if (preview && host != 0)
        return 0; // the preview's window is gone: nothing to show in
    w.resize(preview ? QSize(152, 112) : QSize(960, 540));
    w.show();
    QObject::connect(qApp, &QGuiApplication::lastWindowClosed, qApp, &QCoreApplication::quit);
    return qApp->exec();
}

} // namespace

QString configurationProgram() {
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/Kivo_Vovo");
    if (QFileInfo(beside).isExecutable())
        return beside;
    return QStandardPaths::findExecutable(QStringLiteral("Kivo_Vovo"));
}

int runConfiguration() {
    const QString program = configurationProgram();
    Process p;
    QString error;
    if (program.isEmpty() || !p.start(program, {QStringLiteral("/c")}, &error)) {
        std::fprintf(stderr, "kivo_screensaver: cannot start Kivo_Vovo %s\n", qPrintable(error));
        return 1;
    }
    return p.waitForEnd();
}

int runSaverMode(const SaverArgs &args, const SaverInput &input) {
    switch (args.mode) {
    case SaverMode::FullScreen:
        return runFullScreen(input);
    case SaverMode::Preview:
        return runInside(input, args.window, true);
    case SaverMode::HostWindow:
        return runInside(input, args.window, false);
    case SaverMode::RootWindow:
        return runOnDesktop(input);
    case SaverMode::Configure:
        return runConfiguration();
    case SaverMode::OwnWindow:
        return runInside(input, 0, false);
    }
    return 0;
}

} // namespace kivo::saver
