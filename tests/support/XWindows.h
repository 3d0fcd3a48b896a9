#pragma once
// The windows on the test's private X display as the display itself has them: the X window of a
// widget, what is on top at a point, frames, titles, states, the stacking order, what a window
// shows; and the messages a window manager sends a window (asked to close, told where it stands).
#include "platform/XDisplay.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QString>
#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace TestX {

inline xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(c, 0, uint16_t(strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> r(xcb_intern_atom_reply(c, cookie, nullptr), &std::free);
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The X window of a top-level widget as the display has it now. A widget's own winId() can
// keep naming the native window it had before a change of its flags made a new one.
inline xcb_window_t xid(const QWidget* w)
{
    return xcb_window_t(w->windowHandle() ? w->windowHandle()->winId() : w->winId());
}

inline xcb_window_t root(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

// The deepest X window under the root position `p`, as the display stacks them.
inline xcb_window_t windowAt(QPoint p)
{
    xcb_connection_t* c = applicationXConnection();
    const xcb_window_t r = root(c);
    xcb_window_t found = r;
    for (;;) {
        const xcb_translate_coordinates_cookie_t cookie = xcb_translate_coordinates(c, r, found, int16_t(p.x()), int16_t(p.y()));
        std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> t(
            xcb_translate_coordinates_reply(c, cookie, nullptr), &std::free);
        if (!t || t->child == XCB_WINDOW_NONE)
            return found;
        found = t->child;
    }
}

// The root position of `local` inside the top-level window `top`, as the display has it (in the
// display's pixels, where the toolkit scales the screen).
inline QPoint onRoot(const QWidget* top, QPoint local)
{
    xcb_connection_t* c = applicationXConnection();
    const QPoint native = local * top->devicePixelRatio();
    const xcb_translate_coordinates_cookie_t cookie =
        xcb_translate_coordinates(c, xid(top), root(c), int16_t(native.x()), int16_t(native.y()));
    std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> t(
        xcb_translate_coordinates_reply(c, cookie, nullptr), &std::free);
    return t ? QPoint(t->dst_x, t->dst_y) : QPoint(-1, -1);
}

// The root position of the centre of `w`, where a user points at it.
inline QPoint centreOnRoot(const QWidget* w) { return onRoot(w->window(), w->mapTo(w->window(), w->rect().center())); }

// Where `w` stands on the root window, in the display's pixels.
inline QRect rectOnRoot(const QWidget* w)
{
    const QWidget* top = w->window();
    return {onRoot(top, w->mapTo(top, QPoint(0, 0))), w->size() * top->devicePixelRatio()};
}

// Whether the display shows `w` at its own centre: the deepest X window there is w's top-level
// window, and within it w is the control at that point.
inline bool onTopAtItsCentre(const QWidget* w)
{
    const QWidget* top = w->window();
    const QPoint local = w->mapTo(top, w->rect().center());
    if (windowAt(onRoot(top, local)) != xid(top))
        return false;
    return w == top || top->childAt(local) == w;
}

// Whether the display maps the X window `window`: with a window manager, once it has framed and
// placed it.
inline bool viewable(xcb_window_t window)
{
    xcb_connection_t* c = applicationXConnection();
    const xcb_get_window_attributes_cookie_t cookie = xcb_get_window_attributes(c, window);
    std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> a(
        xcb_get_window_attributes_reply(c, cookie, nullptr), &std::free);
    return a && a->map_state == XCB_MAP_STATE_VIEWABLE;
}

inline bool viewable(const QWidget* w) { return w->isVisible() && w->windowHandle() && viewable(xid(w)); }

// The top-level windows the window manager manages, bottom to top, read on the connection `c`
// with `stacking` its atom _NET_CLIENT_LIST_STACKING.
inline std::vector<xcb_window_t> stackingOrder(xcb_connection_t* c, xcb_atom_t stacking)
{
    const xcb_get_property_cookie_t cookie = xcb_get_property(c, 0, root(c), stacking, XCB_ATOM_WINDOW, 0, 4096);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> r(xcb_get_property_reply(c, cookie, nullptr), &std::free);
    if (!r)
        return {};
    const auto* first = static_cast<const xcb_window_t*>(xcb_get_property_value(r.get()));
    return {first, first + xcb_get_property_value_length(r.get()) / int(sizeof(xcb_window_t))};
}

// The same on the application's connection.
inline std::vector<xcb_window_t> stackingOrder()
{
    xcb_connection_t* c = applicationXConnection();
    return stackingOrder(c, atom(c, "_NET_CLIENT_LIST_STACKING"));
}

// Whether the window manager stacks `upper` above `lower`.
inline bool stackedAbove(const QWidget* upper, const QWidget* lower)
{
    const std::vector<xcb_window_t> order = stackingOrder();
    const auto u = std::find(order.begin(), order.end(), xid(upper));
    const auto l = std::find(order.begin(), order.end(), xid(lower));
    return u != order.end() && l != order.end() && u > l;
}

struct XWindowInfo {
    xcb_window_t id = XCB_WINDOW_NONE;
    QRect geometry; // in the parent window
    bool viewable = false;
};

// The children of an X window, bottom to top.
inline std::vector<XWindowInfo> childrenOf(xcb_window_t parent)
{
    xcb_connection_t* c = applicationXConnection();
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
        xcb_query_tree_reply(c, xcb_query_tree(c, parent), nullptr), &std::free);
    std::vector<XWindowInfo> out;
    if (!tree)
        return out;
    const xcb_window_t* kids = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        XWindowInfo info;
        info.id = kids[i];
        std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> g(
            xcb_get_geometry_reply(c, xcb_get_geometry(c, kids[i]), nullptr), &std::free);
        std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> a(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, kids[i]), nullptr), &std::free);
        if (!g || !a)
            continue;
        info.geometry = QRect(g->x, g->y, g->width, g->height);
        info.viewable = a->map_state == XCB_MAP_STATE_VIEWABLE;
        out.push_back(info);
    }
    return out;
}

// The frame the window manager put the X window `window` in: the child of the root that holds
// it (the window itself without a window manager).
inline xcb_window_t frameOf(xcb_window_t window)
{
    xcb_connection_t* c = applicationXConnection();
    for (;;) {
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
            xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr), &std::free);
        if (!tree || tree->parent == XCB_WINDOW_NONE)
            return XCB_WINDOW_NONE;
        if (tree->parent == tree->root)
            return window;
        window = tree->parent;
    }
}

inline xcb_window_t frameOf(const QWidget* w) { return frameOf(xid(w)); }

// Where the X window `window` stands on the root window, and its size.
inline QRect rectOnRoot(xcb_window_t window)
{
    xcb_connection_t* c = applicationXConnection();
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> g(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr), &std::free);
    std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> t(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, root(c), 0, 0), nullptr), &std::free);
    return g && t ? QRect(t->dst_x, t->dst_y, g->width, g->height) : QRect();
}

// The rectangle of the frame around the X window `window` on the screen: title bar and borders
// included, as a user sees the window.
inline QRect frameRect(xcb_window_t window) { return rectOnRoot(frameOf(window)); }

// The title the X window `window` gives itself (_NET_WM_NAME, else WM_NAME).
inline QString titleOf(xcb_window_t window)
{
    xcb_connection_t* c = applicationXConnection();
    for (const xcb_atom_t name : {atom(c, "_NET_WM_NAME"), xcb_atom_t(XCB_ATOM_WM_NAME)}) {
        const xcb_get_property_cookie_t cookie = xcb_get_property(c, 0, window, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024);
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> r(xcb_get_property_reply(c, cookie, nullptr),
                                                                          &std::free);
        if (r && xcb_get_property_value_length(r.get()) > 0)
            return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(r.get())),
                                     xcb_get_property_value_length(r.get()));
    }
    return {};
}

// What the display shows at the root position `p`, for a message: the title of the window there
// (the nearest titled one of the deepest window there and the windows holding it).
inline QString shownAt(QPoint p)
{
    xcb_connection_t* c = applicationXConnection();
    for (xcb_window_t w = windowAt(p); w != XCB_WINDOW_NONE && w != root(c);) {
        if (const QString title = titleOf(w); !title.isEmpty())
            return QStringLiteral("\"%1\"").arg(title);
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
            xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr), &std::free);
        w = tree ? tree->parent : xcb_window_t(XCB_WINDOW_NONE);
    }
    return QStringLiteral("no titled window");
}

// A top-level X window of another program on this display whose title `titled` takes, below the
// root or in a window manager's frame: only a shown one, or (`shownOnly` false) one not shown yet
// too. None when there is none.
inline xcb_window_t windowTitled(const std::function<bool(const QString&)>& titled, bool shownOnly)
{
    const std::function<xcb_window_t(xcb_window_t, int)> search = [&](xcb_window_t parent, int depth) {
        for (const XWindowInfo& child : childrenOf(parent)) {
            if (shownOnly && !child.viewable)
                continue;
            if (titled(titleOf(child.id)))
                return child.id;
            if (depth > 0)
                if (const xcb_window_t found = search(child.id, depth - 1); found != XCB_WINDOW_NONE)
                    return found;
        }
        return xcb_window_t(XCB_WINDOW_NONE);
    };
    return search(root(applicationXConnection()), 3);
}

// A shown X window of another program on this display whose title `titled` takes, below the root
// or in a window manager's frame; none when there is none.
inline xcb_window_t shownWindowTitled(const std::function<bool(const QString&)>& titled)
{
    return windowTitled(titled, true);
}

// A shown X window titled `title` of another program on this display; none when there is none.
inline xcb_window_t shownWindowTitled(const QString& title)
{
    return shownWindowTitled([&title](const QString& t) { return t == title; });
}

// The free area of the screen as the window manager tells it (_NET_WORKAREA, the part no panel
// takes), in the display's pixels; the whole screen where it tells none.
inline QRect workArea()
{
    xcb_connection_t* c = applicationXConnection();
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> r(
        xcb_get_property_reply(c, xcb_get_property(c, 0, root(c), atom(c, "_NET_WORKAREA"), XCB_ATOM_CARDINAL, 0, 4),
                               nullptr),
        &std::free);
    if (r && xcb_get_property_value_length(r.get()) >= int(4 * sizeof(uint32_t))) {
        const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r.get()));
        return QRect(int(v[0]), int(v[1]), int(v[2]), int(v[3]));
    }
    return rectOnRoot(root(c));
}

// The least size the X window `window` asks the window manager to keep it at (WM_NORMAL_HINTS),
// in the display's pixels; none when it asks for none.
inline std::optional<QSize> leastSize(xcb_window_t window)
{
    xcb_connection_t* c = applicationXConnection();
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> r(
        xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, 18), nullptr),
        &std::free);
    constexpr uint32_t kMinSize = 1u << 4;
    if (!r || xcb_get_property_value_length(r.get()) < int(7 * sizeof(uint32_t)))
        return std::nullopt;
    const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r.get()));
    if (!(v[0] & kMinSize))
        return std::nullopt;
    return QSize(int(v[5]), int(v[6]));
}

// The frame the window manager draws around the X window `window` as a user sees it: the window's
// place on the root with the frame it tells (_NET_FRAME_EXTENTS) around it; none while it tells
// none.
inline std::optional<QRect> drawnFrame(xcb_window_t window)
{
    const std::optional<QMargins> extents = currentFrame(window);
    if (!extents)
        return std::nullopt;
    return rectOnRoot(window).marginsAdded(*extents);
}

// Whether the X window `window` has the window state `state` ("_NET_WM_STATE_ABOVE": kept above
// other windows).
inline bool hasState(xcb_window_t window, const char* state)
{
    xcb_connection_t* c = applicationXConnection();
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> r(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 64),
                               nullptr),
        &std::free);
    if (!r)
        return false;
    const auto* first = static_cast<const xcb_atom_t*>(xcb_get_property_value(r.get()));
    const auto* last = first + xcb_get_property_value_length(r.get()) / int(sizeof(xcb_atom_t));
    return std::find(first, last, atom(c, state)) != last;
}

// What an X window shows now, read from the display (its parts covered by other windows are
// undefined, as X has them).
inline QImage grab(xcb_window_t window, QSize size)
{
    xcb_connection_t* c = applicationXConnection();
    const xcb_get_image_cookie_t cookie = xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                                                        uint16_t(size.width()), uint16_t(size.height()), ~0u);
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> r(xcb_get_image_reply(c, cookie, nullptr), &std::free);
    if (!r || r->depth != 24 || xcb_get_image_data_length(r.get()) < size.width() * size.height() * 4)
        return {};
    QImage image(size, QImage::Format_RGB32);
    const auto* data = reinterpret_cast<const uint32_t*>(xcb_get_image_data(r.get()));
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = data[y * size.width() + x] | 0xff000000u; // the display leaves the top byte 0
    }
    return image;
}

// Whether `w` shows a picture on the display: more than a hundred points of a sparse grid over it
// are lit (a test movie's picture is anything but black).
inline bool showsAPicture(QWidget* w)
{
    const QImage img = QGuiApplication::primaryScreen()->grabWindow(w->winId()).toImage();
    int lit = 0;
    for (int y = 0; y < img.height(); y += 8)
        for (int x = 0; x < img.width(); x += 8)
            lit += qGray(img.pixel(x, y)) > 40 ? 1 : 0;
    return lit > 100;
}

// The title of `w` as openbox has drawn it: the picture of the label window in the title bar of
// w's frame (the title bar is the frame's part above the client window; the label its widest
// shown part of the bar's height, beside its buttons and the thin grips along its top edge).
// Null when there is none.
inline QImage titleAsDrawn(const QWidget* w)
{
    const xcb_window_t frame = frameOf(w);
    if (frame == XCB_WINDOW_NONE || frame == xid(w))
        return {};
    const QPoint client = onRoot(w, QPoint(0, 0));
    const int clientTop = client.y() - rectOnRoot(frame).y();
    XWindowInfo label;
    for (const XWindowInfo& part : childrenOf(frame)) {
        if (!part.viewable || part.geometry.bottom() >= clientTop || part.geometry.height() < 8)
            continue;
        for (const XWindowInfo& piece : childrenOf(part.id))
            if (piece.viewable && piece.geometry.height() >= 8 && piece.geometry.width() > label.geometry.width())
                label = piece;
    }
    return label.id == XCB_WINDOW_NONE ? QImage() : grab(label.id, label.geometry.size());
}

// Asks the X window `window` to close, as its frame's close button does (WM_DELETE_WINDOW);
// through connection `c`, the program's own unless another is given.
inline void askToClose(xcb_window_t window, xcb_connection_t* c = nullptr)
{
    if (!c)
        c = applicationXConnection();
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = window;
    e.type = atom(c, "WM_PROTOCOLS");
    e.data.data32[0] = atom(c, "WM_DELETE_WINDOW");
    e.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e));
    xcb_flush(c);
}

// Waits until the program of the X window `window` has handled every event the display gave it
// before now, and what those set going in its event loop: a program answers a ping (_NET_WM_PING,
// as a window manager asks whether it still responds) in its turn, after what came before it; it
// is asked twice. False when no answer came within a bound only a hang reaches. On the display
// named `display`, the test's own where none is named.
inline bool caughtUp(xcb_window_t window, const QString& display = {})
{
    constexpr int kHangMs = 60000;
    // The answer goes to the root window: read on a connection of its own that asks for it.
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> c(
        xcb_connect(display.isEmpty() ? nullptr : display.toLatin1().constData(), nullptr), &xcb_disconnect);
    if (xcb_connection_has_error(c.get()))
        return false;
    const xcb_window_t r = root(c.get());
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(c.get(), r, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t protocols = atom(c.get(), "WM_PROTOCOLS");
    const xcb_atom_t ping = atom(c.get(), "_NET_WM_PING");
    for (uint32_t stamp = 1; stamp <= 2; ++stamp) {
        xcb_client_message_event_t e{};
        e.response_type = XCB_CLIENT_MESSAGE;
        e.format = 32;
        e.window = window;
        e.type = protocols;
        e.data.data32[0] = ping;
        e.data.data32[1] = stamp;
        e.data.data32[2] = window;
        xcb_send_event(c.get(), 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e));
        xcb_flush(c.get());
        bool answered = false;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHangMs);
        while (!answered && std::chrono::steady_clock::now() < until) {
            const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> got(xcb_poll_for_event(c.get()), &std::free);
            if (!got) {
                if (xcb_connection_has_error(c.get()))
                    return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            if ((got->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
                continue;
            const auto* answer = reinterpret_cast<const xcb_client_message_event_t*>(got.get());
            answered = answer->window == r && answer->type == protocols && answer->data.data32[0] == ping
                       && answer->data.data32[1] == stamp && answer->data.data32[2] == window;
        }
        if (!answered)
            return false;
    }
    return true;
}

// Tells the X window `window` that it stands at root position `p` with size `size`, as a window
// manager's report of a move does (a synthetic ConfigureNotify), wherever it really stands: what a
// late or stale report makes the toolkit believe.
inline void reportPlace(xcb_window_t window, QPoint p, QSize size)
{
    xcb_connection_t* c = applicationXConnection();
    xcb_configure_notify_event_t e{};
    e.response_type = XCB_CONFIGURE_NOTIFY;
    e.event = window;
    e.window = window;
    e.x = int16_t(p.x());
    e.y = int16_t(p.y());
    e.width = uint16_t(size.width());
    e.height = uint16_t(size.height());
    xcb_send_event(c, 0, window, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&e));
    xcb_flush(c);
}

} // namespace TestX
