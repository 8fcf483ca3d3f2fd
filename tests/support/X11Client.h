#pragma once
// A client of the tests' own X server (KIVO_TEST_X11_DISPLAY): host windows
// for a program to draw into, and what the server knows of the windows.
#ifdef KIVO_HAVE_XCB

#include <QByteArray>
#include <QColor>
#include <QRect>
#include <QSize>
#include <QTest>

#include "tests/support/X11DisplayLock.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace kivo::test {

class X11Client {
  public:
    explicit X11Client(const QByteArray &display) : lock_(display) {
        int screenNumber = 0;
        // A server that resets after its last client has gone refuses
        // connections for a moment.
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
    ~X11Client() {
        if (c_)
            xcb_disconnect(c_);
    }
    X11Client(const X11Client &) = delete;
    X11Client &operator=(const X11Client &) = delete;

    bool ok() const { return screen_ != nullptr; }
    xcb_window_t root() const { return screen_->root; }
    QSize screenSize() const { return QSize(screen_->width_in_pixels, screen_->height_in_pixels); }

    // A black top-level window, mapped.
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
        const Reply<xcb_query_tree_reply_t> tree = queryTree(w);
        if (tree) {
            const xcb_window_t *kids = xcb_query_tree_children(tree.get());
            out.assign(kids, kids + xcb_query_tree_children_length(tree.get()));
        }
        return out;
    }
    // The last viewable child of the window (with that WM_NAME, where one is
    // given), or 0.
    xcb_window_t viewableChild(xcb_window_t parent, const QByteArray &wmName = {}) {
        xcb_window_t found = 0;
        for (const xcb_window_t w : children(parent))
            if (viewable(w) && (wmName.isNull() || name(w) == wmName))
                found = w;
        return found;
    }
    // The viewable window of the program with that WM_NAME at the top of
    // the screen: a child of the root, or of the frame that a window manager
    // put around it; 0 when there is none.
    xcb_window_t viewableTopLevel(const QByteArray &wmName) {
        for (const xcb_window_t w : children(root())) {
            if (!viewable(w))
                continue;
            if (name(w) == wmName)
                return w;
            for (const xcb_window_t inner : children(w))
                if (viewable(inner) && name(inner) == wmName)
                    return inner;
        }
        return 0;
    }
    QRect geometry(xcb_window_t w) {
        const Reply<xcb_get_geometry_reply_t> g = queryGeometry(w);
        return g ? QRect(g->x, g->y, g->width, g->height) : QRect();
    }
    bool viewable(xcb_window_t w) {
        const auto a = reply(xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), nullptr));
        return a && a->map_state == XCB_MAP_STATE_VIEWABLE;
    }
    QByteArray name(xcb_window_t w) { return propertyBytes(w, XCB_ATOM_WM_NAME, 256); }
    xcb_window_t parent(xcb_window_t w) {
        const Reply<xcb_query_tree_reply_t> tree = queryTree(w);
        return tree ? tree->parent : xcb_window_t(XCB_WINDOW_NONE);
    }
    // The child of the root that holds w: the window manager's frame around
    // it, or w itself when nothing framed it.
    xcb_window_t outermost(xcb_window_t w) {
        for (xcb_window_t p = parent(w); p != XCB_WINDOW_NONE && p != root(); p = parent(p))
            w = p;
        return w;
    }
    // Where a window lies on the screen, with its border.
    QRect onScreen(xcb_window_t w) {
        const Reply<xcb_get_geometry_reply_t> g = queryGeometry(w);
        const auto t =
            reply(xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, w, root(), 0, 0), nullptr));
        if (!g || !t)
            return {};
        const int b = g->border_width;
        return QRect(t->dst_x - b, t->dst_y - b, g->width + 2 * b, g->height + 2 * b);
    }
    // The 32-bit values of a property, empty when it is not set.
    std::vector<uint32_t> cardinals(xcb_window_t w, const char *name, xcb_atom_t type = XCB_ATOM_CARDINAL) {
        const Reply<xcb_get_property_reply_t> p = queryProperty(w, atom(name), type, 64);
        if (!p || p->format != 32)
            return {};
        const auto *v = static_cast<const uint32_t *>(xcb_get_property_value(p.get()));
        return std::vector<uint32_t>(v, v + xcb_get_property_value_length(p.get()) / 4);
    }
    // A window manager runs when the root names a check window that names
    // itself.
    bool windowManagerRuns() {
        const std::vector<uint32_t> check = cardinals(root(), "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW);
        return !check.empty() && cardinals(check[0], "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW) == check;
    }
    // The screen less panels and docks, as the window manager says; the
    // whole screen without one.
    QRect workArea() {
        const std::vector<uint32_t> a = cardinals(root(), "_NET_WORKAREA");
        if (a.size() >= 4)
            return QRect(int(a[0]), int(a[1]), int(a[2]), int(a[3]));
        return QRect(QPoint(0, 0), screenSize());
    }
    xcb_atom_t atom(const char *name) { return internAtom(name, false); }
    // One pixel of a window on a 24- or 32-bit true-colour screen.
    QRgb pixel(xcb_window_t w, int x, int y) {
        const auto img = reply(xcb_get_image_reply(
            c_, xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, w, int16_t(x), int16_t(y), 1, 1, ~0u), nullptr));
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

    // The value of a window's property, as its bytes (empty when unset).
    QByteArray property(xcb_window_t w, const char *name) {
        // A name that no client has made an atom of names no property.
        const xcb_atom_t a = internAtom(name, true);
        return a == XCB_ATOM_NONE ? QByteArray() : propertyBytes(w, a, 1 << 22);
    }
    // Every window below w, depth first.
    std::vector<xcb_window_t> descendants(xcb_window_t w) {
        std::vector<xcb_window_t> out;
        for (const xcb_window_t child : children(w)) {
            out.push_back(child);
            const std::vector<xcb_window_t> below = descendants(child);
            out.insert(out.end(), below.begin(), below.end());
        }
        return out;
    }

  private:
    template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;
    // Owns a reply of the server (null when the request failed).
    template <typename T> static Reply<T> reply(T *r) { return Reply<T>(r, &std::free); }

    Reply<xcb_query_tree_reply_t> queryTree(xcb_window_t w) {
        return reply(xcb_query_tree_reply(c_, xcb_query_tree(c_, w), nullptr));
    }
    Reply<xcb_get_geometry_reply_t> queryGeometry(xcb_window_t w) {
        return reply(xcb_get_geometry_reply(c_, xcb_get_geometry(c_, w), nullptr));
    }
    // At most length 32-bit units of the property's value, of that type.
    Reply<xcb_get_property_reply_t> queryProperty(xcb_window_t w, xcb_atom_t property, xcb_atom_t type,
                                                  uint32_t length) {
        return reply(xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, property, type, 0, length), nullptr));
    }
    // The value of a property of any type, as its bytes.
    QByteArray propertyBytes(xcb_window_t w, xcb_atom_t property, uint32_t length) {
        const Reply<xcb_get_property_reply_t> p = queryProperty(w, property, XCB_GET_PROPERTY_TYPE_ANY, length);
        if (!p)
            return {};
        return QByteArray(static_cast<const char *>(xcb_get_property_value(p.get())),
                          xcb_get_property_value_length(p.get()));
    }
    // The atom of that name; with onlyIfExists none when no client made it.
    xcb_atom_t internAtom(const char *name, bool onlyIfExists) {
        const auto r = reply(
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, onlyIfExists, uint16_t(std::strlen(name)), name), nullptr));
        return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    xcb_connection_t *c_ = nullptr;
    xcb_screen_t *screen_ = nullptr;
    X11DisplayLock lock_;
};

} // namespace kivo::test

#endif
