#include "screensaver/SaverModesGui.h"

#include "platform/Process.h"
#include "platform/X11Gui.h"
#include "screensaver/SaverWidget.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScreen>
#include <QStandardPaths>
#include <QWindow>

#ifdef KIVO_HAVE_XCB
#include <xcb/xcb.h>
#endif

#include <cstdio>
#include <cstdlib>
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

std::uint32_t rootWindow() {
#ifdef KIVO_HAVE_XCB
    if (xcb_connection_t *c = x11Connection()) {
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
        return it.data ? it.data->root : 0;
    }
#endif
    return 0;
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
        return runInside(input, rootWindow(), false);
    case SaverMode::Configure:
        return runConfiguration();
    case SaverMode::OwnWindow:
        return runInside(input, 0, false);
    }
    return 0;
}

} // namespace kivo::saver
