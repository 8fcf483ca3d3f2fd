#include "platform/WindowPlacementGui.h"

#include "platform/X11Gui.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <optional>

#ifdef KIVO_HAVE_XCB
#include <poll.h>
#include <xcb/xcb.h>
#endif

namespace kivo {
namespace {

// A frame in the X server's pixels, as _NET_FRAME_EXTENTS gives it.
struct Extents {
    int left = 0, right = 0, top = 0, bottom = 0;
};

QMargins logical(const Extents &e, qreal ratio) {
    // Rounded up: a frame counted a pixel too large keeps the window inside.
    const auto up = [ratio](int v) { return int(std::ceil(v / ratio - 1e-6)); };
    return QMargins(up(e.left), up(e.top), up(e.right), up(e.bottom));
}

bool drawsNoFrame(const QWidget *w) {
    const Qt::WindowFlags f = w->windowFlags();
    const Qt::WindowType type = w->windowType();
    const Qt::WindowFlags noFrame(Qt::FramelessWindowHint | Qt::BypassWindowManagerHint |
                                  Qt::X11BypassWindowManagerHint);
    return (f & noFrame) || type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen ||
           type == Qt::Desktop || !w->isWindow() ||
           w->windowState().testAnyFlags(Qt::WindowFullScreen | Qt::WindowMaximized);
}

#ifdef KIVO_HAVE_XCB
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_atom_t atom(xcb_connection_t *c, const char *name) {
    Reply<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr), &std::free);
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::optional<Extents> readExtents(xcb_connection_t *c, xcb_window_t w, xcb_atom_t extents) {
    Reply<xcb_get_property_reply_t> p(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr), &std::free);
    if (!p || p->format != 32 || xcb_get_property_value_length(p.get()) != 16)
        return std::nullopt;
    const auto *v = static_cast<const uint32_t *>(xcb_get_property_value(p.get()));
    return Extents{int(v[0]), int(v[1]), int(v[2]), int(v[3])};
}

// Whether a window manager that follows the desktop conventions runs: the
// root's check window names a window that names itself.
bool windowManagerRuns(xcb_connection_t *c, xcb_window_t root) {
    const xcb_atom_t check = atom(c, "_NET_SUPPORTING_WM_CHECK");
    const auto child = [&](xcb_window_t w) -> xcb_window_t {
        Reply<xcb_get_property_reply_t> p(
            xcb_get_property_reply(c, xcb_get_property(c, 0, w, check, XCB_ATOM_WINDOW, 0, 1), nullptr), &std::free);
        if (!p || p->format != 32 || xcb_get_property_value_length(p.get()) != 4)
            return XCB_WINDOW_NONE;
        return *static_cast<const xcb_window_t *>(xcb_get_property_value(p.get()));
    };
    const xcb_window_t w = child(root);
    return w != XCB_WINDOW_NONE && child(w) == w;
}

bool supports(xcb_connection_t *c, xcb_window_t root, xcb_atom_t wanted) {
    const xcb_atom_t supported = atom(c, "_NET_SUPPORTED");
    Reply<xcb_get_property_reply_t> p(
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, supported, XCB_ATOM_ATOM, 0, 4096), nullptr),
        &std::free);
    if (!p || p->format != 32)
        return false;
    const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(p.get()));
    const int n = xcb_get_property_value_length(p.get()) / 4;
    return std::find(atoms, atoms + n, wanted) != atoms + n;
}

// The frame that the window manager gives a normal window, asked of it
// before any window of ours is shown (_NET_REQUEST_FRAME_EXTENTS): on a
// connection of its own, for an unmapped window of its own, so that the
// answer can be awaited without taking events away from Qt. Waits at most
// half a second for a window manager that does not answer. Touches nothing
// of Qt's, so that it can run on a thread of its own.
std::optional<Extents> askWindowManagerForExtents() {
    int screenNumber = 0;
    xcb_connection_t *c = xcb_connect(nullptr, &screenNumber);
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> owner(c, &xcb_disconnect);
    if (xcb_connection_has_error(c))
        return std::nullopt;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.data)
        return std::nullopt;
    const xcb_window_t root = it.data->root;
    if (!windowManagerRuns(c, root))
        return Extents{};
    const xcb_atom_t request = atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = atom(c, "_NET_FRAME_EXTENTS");
    if (!supports(c, root, request))
        return std::nullopt;

    const xcb_window_t w = xcb_generate_id(c);
    const uint32_t mask[] = {XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, root, 0, 0, 200, 100, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      it.data->root_visual, XCB_CW_EVENT_MASK, mask);
    xcb_client_message_event_t ev;
    std::memset(&ev, 0, sizeof ev);
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = w;
    ev.type = request;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&ev));
    xcb_flush(c);

    std::optional<Extents> found;
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    for (int waits = 0; !found && waits < 10;) {
        while (xcb_generic_event_t *e = xcb_poll_for_event(c)) {
            const bool ours = (e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
                              reinterpret_cast<xcb_property_notify_event_t *>(e)->atom == extents;
            std::free(e);
            if (ours)
                found = readExtents(c, w, extents);
        }
        if (!found) {
            // The answer may have come before the events were asked for.
            found = readExtents(c, w, extents);
            if (!found && ::poll(&fd, 1, 50) <= 0)
                ++waits;
        }
        if (xcb_connection_has_error(c))
            break;
    }
    xcb_destroy_window(c, w);
    xcb_flush(c);
    return found;
}

bool onXcb() { return QGuiApplication::platformName() == QLatin1String("xcb"); }
#endif

bool onX11() {
#ifdef KIVO_HAVE_XCB
    return x11Connection() != nullptr;
#else
    return false;
#endif
}

struct FrameKnowledge {
    bool asked = false;
    std::optional<Extents> announced; // in the server's pixels
    std::optional<QMargins> seen;     // the last frame of a window of ours
#ifdef KIVO_HAVE_XCB
    std::future<std::optional<Extents>> asking; // the question asked early
#endif
};

FrameKnowledge &knowledge() {
    static FrameKnowledge k;
    return k;
}

qreal ratioOf(const QWidget *w) {
    const QScreen *s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return s ? s->devicePixelRatio() : 1.0;
}

// The frame that a window of ours will get, before it has one. Platforms
// other than X11 know a window's frame as soon as the window exists.
QMargins expectedFrame(const QWidget *w) {
    if (!onX11())
        return w->windowHandle() ? w->windowHandle()->frameMargins() : QMargins();
    FrameKnowledge &k = knowledge();
    if (k.seen)
        return *k.seen;
#ifdef KIVO_HAVE_XCB
    if (!k.asked) {
        k.asked = true;
        if (k.asking.valid())
            k.announced = k.asking.get();
        else if (onXcb())
            k.announced = askWindowManagerForExtents();
    }
#endif
    return k.announced ? logical(*k.announced, ratioOf(w)) : QMargins();
}

// The window's own frame, when the window manager has given it one yet.
std::optional<QMargins> ownFrame(const QWidget *w) {
    if (!w->isVisible() || !w->windowHandle() || !w->testAttribute(Qt::WA_WState_Created))
        return std::nullopt;
#ifdef KIVO_HAVE_XCB
    if (xcb_connection_t *c = x11Connection()) {
        static const xcb_atom_t extents = atom(c, "_NET_FRAME_EXTENTS");
        if (const std::optional<Extents> e = readExtents(c, xcb_window_t(w->winId()), extents))
            return logical(*e, ratioOf(w));
        // Without a window manager no window gets a frame.
        const FrameKnowledge &k = knowledge();
        if (k.asked && k.announced && !k.announced->left && !k.announced->top && !k.announced->right &&
            !k.announced->bottom)
            return QMargins();
        return std::nullopt;
    }
#endif
    return w->windowHandle()->frameMargins();
}

class PlacementKeeper;
QHash<quintptr, QPointer<PlacementKeeper>> &keepersById() {
    static QHash<quintptr, QPointer<PlacementKeeper>> byId;
    return byId;
}
QHash<const QWidget *, QPointer<PlacementKeeper>> &keepersByWindow() {
    static QHash<const QWidget *, QPointer<PlacementKeeper>> byWindow;
    return byWindow;
}

// Looks at a window again whenever something may have changed its frame.
class PlacementKeeper final : public QObject {
  public:
    PlacementKeeper(QWidget *window, std::function<void()> place)
        : QObject(window), window_(window), place_(std::move(place)), assumed_(windowFrame(window)) {
        window->installEventFilter(this);
        keepersByWindow().insert(window, this);
    }
    ~PlacementKeeper() override {
        keepersByWindow().remove(window_);
        if (id_)
            keepersById().remove(id_);
    }

    void setPlace(std::function<void()> place) {
        place_ = std::move(place);
        assumed_ = windowFrame(window_);
    }

    bool eventFilter(QObject *o, QEvent *e) override {
        if (o == window_) {
            switch (e->type()) {
            case QEvent::Show:
                armed_ = true;
                schedule();
                break;
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Expose:
            case QEvent::WindowStateChange:
                if (armed_)
                    schedule();
                break;
            case QEvent::WinIdChange:
                registerId();
                break;
            default:
                break;
            }
        }
        return false;
    }

    // The window manager has set or changed the frame.
    void frameChanged() {
        armed_ = true;
        schedule();
    }

    // Looked at after Qt itself has seen the change.
    void schedule() {
        registerId();
        if (pending_)
            return;
        pending_ = true;
        QMetaObject::invokeMethod(
            this, [this] { check(); }, Qt::QueuedConnection);
    }

  private:
    void registerId() {
        if (id_ || !window_->testAttribute(Qt::WA_WState_Created))
            return;
        id_ = quintptr(window_->winId());
        keepersById().insert(id_, this);
    }

    void check() {
        pending_ = false;
        if (!window_->isVisible() || drawsNoFrame(window_))
            return;
        const std::optional<QMargins> own = ownFrame(window_);
        if (!own)
            return; // not framed yet; the frame's arrival brings us back
        // Placed once for each frame: a window that the user or the program
        // moves later on stays where it is put.
        armed_ = false;
        if (!own->isNull() && onX11())
            knowledge().seen = *own;
        if (*own != assumed_) {
            assumed_ = *own;
            if (place_)
                place_();
        }
        moveInside(window_);
    }

    QWidget *window_;
    std::function<void()> place_;
    QMargins assumed_;
    quintptr id_ = 0;
    bool pending_ = false;
    bool armed_ = false;
};

#ifdef KIVO_HAVE_XCB
// Hands the window manager's frame announcements to the keepers.
class FrameWatcher final : public QAbstractNativeEventFilter {
  public:
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override {
        if (type != "xcb_generic_event_t")
            return false;
        auto *e = static_cast<xcb_generic_event_t *>(message);
        const uint8_t kind = e->response_type & 0x7f;
        quintptr id = 0;
        if (kind == XCB_PROPERTY_NOTIFY) {
            auto *p = reinterpret_cast<xcb_property_notify_event_t *>(e);
            if (!extents_)
                if (xcb_connection_t *c = x11Connection())
                    extents_ = atom(c, "_NET_FRAME_EXTENTS");
            if (p->atom == extents_)
                id = p->window;
        } else if (kind == XCB_REPARENT_NOTIFY) {
            id = reinterpret_cast<xcb_reparent_notify_event_t *>(e)->window;
        }
        if (id)
            if (const QPointer<PlacementKeeper> k = keepersById().value(id))
                k->frameChanged();
        return false;
    }

  private:
    xcb_atom_t extents_ = XCB_ATOM_NONE;
};
#endif

void installWatcher() {
#ifdef KIVO_HAVE_XCB
    static bool installed = false;
    if (installed || !qApp || !x11Connection())
        return;
    installed = true;
    static FrameWatcher watcher;
    qApp->installNativeEventFilter(&watcher);
#endif
}

// Gives every framed top-level window a keeper at its first showing.
class ShowWatcher final : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject *o, QEvent *e) override {
        if (e->type() == QEvent::Show && o->isWidgetType()) {
            auto *w = static_cast<QWidget *>(o);
            if (w->isWindow() && !drawsNoFrame(w) && !keepersByWindow().value(w))
                keepPlacedWithFrame(w);
        }
        return false;
    }
};

} // namespace

bool framesComeLate() { return onX11(); }

void askForFramesEarly() {
#ifdef KIVO_HAVE_XCB
    FrameKnowledge &k = knowledge();
    if (k.asked || k.asking.valid() || !onXcb() || !onX11())
        return;
    k.asking = std::async(std::launch::async, &askWindowManagerForExtents);
#endif
}

QMargins windowFrame(const QWidget *window) {
    if (drawsNoFrame(window))
        return QMargins();
    if (const std::optional<QMargins> own = ownFrame(window); own && (!own->isNull() || !window->isVisible()))
        return *own;
    return expectedFrame(window);
}

QSize outerSize(const QWidget *window) { return window->size().grownBy(windowFrame(window)); }

QRect outerGeometry(const QWidget *window) {
    const QMargins f = windowFrame(window);
    // A shown window knows where its client area is. On X11 a window not
    // yet shown has its client area where it was put, as Qt knows no frame
    // for it yet; elsewhere it has the frame position it was moved to.
    const QPoint topLeft =
        window->isVisible() || onX11() ? window->geometry().topLeft() - QPoint(f.left(), f.top()) : window->pos();
    return QRect(topLeft, window->size().grownBy(f));
}

QRect availableArea(const QWidget *window) {
    const QScreen *s = window ? window->screen() : nullptr;
    if (!s)
        s = QGuiApplication::primaryScreen();
    if (!s)
        return QRect(0, 0, 1024, 768);
    QRect area = s->availableGeometry();
    // At a fractional scale factor the area's edges are rounded to logical
    // pixels, and may lie up to half a pixel beyond the screen's own edges:
    // a window placed against such an edge would hang a device pixel over
    // it. One logical pixel less on each inner edge keeps it inside.
    const qreal ratio = s->devicePixelRatio();
    if (ratio != std::floor(ratio)) {
        const QRect screen = s->geometry();
        area.adjust(area.left() > screen.left() ? 1 : 0, area.top() > screen.top() ? 1 : 0, -1, -1);
    }
    return area;
}

QPoint insideArea(QPoint topLeft, QSize outer, const QRect &area) {
    int x = std::min(topLeft.x(), area.left() + area.width() - outer.width());
    int y = std::min(topLeft.y(), area.top() + area.height() - outer.height());
    return QPoint(std::max(x, area.left()), std::max(y, area.top()));
}

void moveFrameTo(QWidget *window, QPoint topLeft) {
    if (!onX11() || drawsNoFrame(window)) {
        window->move(topLeft);
        return;
    }
    // Qt places by the frame only once it knows the frame itself; until
    // then the client area is placed, with the frame expected around it.
    const bool qtKnowsFrame = window->isVisible() && window->frameGeometry() != window->geometry();
    if (qtKnowsFrame) {
        window->move(topLeft);
        return;
    }
    const QMargins f = windowFrame(window);
    window->setGeometry(QRect(topLeft + QPoint(f.left(), f.top()), window->size()));
}

void moveInside(QWidget *window) {
    const QRect outer = outerGeometry(window);
    const QPoint to = insideArea(outer.topLeft(), outer.size(), availableArea(window));
    if (to != outer.topLeft())
        moveFrameTo(window, to);
}

void keepPlacedWithFrame(QWidget *window, std::function<void()> place) {
    installWatcher();
    if (PlacementKeeper *k = keepersByWindow().value(window)) {
        k->setPlace(std::move(place));
        return;
    }
    auto *k = new PlacementKeeper(window, std::move(place));
    if (window->isVisible())
        k->frameChanged();
}

void keepAllWindowsInside() {
    if (!qApp)
        return;
    installWatcher();
    qApp->installEventFilter(new ShowWatcher(qApp));
}

} // namespace kivo
