#include "platform/XDisplay.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iterator>
#include <memory>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include <QGuiApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <sys/uio.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

namespace {
using Reply = std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)>;

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> r(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr), &std::free);
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

Reply property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name, xcb_atom_t type, uint32_t length)
{
    return Reply(xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, length), nullptr), &std::free);
}

// The connection the display is asked about windows on: the move watch's, where there is one (a
// question asked there sends nothing of the program's on its way to the display before its time,
// as a question on the program's own connection does), else the program's.
xcb_connection_t* readingConnection();

std::optional<QMargins> frameExtents(xcb_connection_t* c, xcb_window_t window)
{
    const Reply r = property(c, window, atom(c, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 4);
    if (!r || xcb_get_property_value_length(r.get()) < int(4 * sizeof(uint32_t)))
        return std::nullopt;
    const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r.get()));
    return QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
}
} // namespace

xcb_connection_t* applicationXConnection()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

void setXTransientFor(quintptr window, quintptr parent)
{
    xcb_connection_t* c = applicationXConnection();
    if (!c || !window || !parent)
        return;
    const auto value = xcb_window_t(parent);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(window), XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW,
                        32, 1, &value);
    xcb_flush(c);
}

std::optional<QMargins> promisedFrame(quintptr window)
{
    xcb_connection_t* c = applicationXConnection();
    if (!c || !window)
        return std::nullopt;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const Reply manager = property(c, root, atom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 1);
    if (!manager || xcb_get_property_value_length(manager.get()) == 0)
        return QMargins();
    xcb_delete_property(c, xcb_window_t(window), atom(c, "_NET_FRAME_EXTENTS"));
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = xcb_window_t(window);
    request.type = atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(c);
    // A manager that answers does so at once; one that does not costs this moment once per placing.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(150);
    while (std::chrono::steady_clock::now() < until) {
        if (const std::optional<QMargins> told = frameExtents(c, xcb_window_t(window)))
            return told;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return std::nullopt;
}

std::optional<QMargins> currentFrame(quintptr window)
{
    xcb_connection_t* c = readingConnection();
    if (!c || !window)
        return std::nullopt;
    return frameExtents(c, xcb_window_t(window));
}

std::optional<QPoint> placeOnScreen(quintptr window)
{
    xcb_connection_t* c = applicationXConnection();
    if (!c || !window)
        return std::nullopt;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> t(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, xcb_window_t(window), root, 0, 0), nullptr),
        &std::free);
    if (!t)
        return std::nullopt;
    return QPoint(t->dst_x, t->dst_y);
}

std::optional<QPoint> placeWhileShown(quintptr window)
{
    xcb_connection_t* c = readingConnection();
    if (!c || !window)
        return std::nullopt;
    // Asked together: one wait for the display.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_get_window_attributes_cookie_t shown = xcb_get_window_attributes(c, xcb_window_t(window));
    const xcb_translate_coordinates_cookie_t place = xcb_translate_coordinates(c, xcb_window_t(window), root, 0, 0);
    std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> a(
        xcb_get_window_attributes_reply(c, shown, nullptr), &std::free);
    std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> t(
        xcb_translate_coordinates_reply(c, place, nullptr), &std::free);
    if (!a || !t || a->map_state != XCB_MAP_STATE_VIEWABLE)
        return std::nullopt;
    return QPoint(t->dst_x, t->dst_y);
}

namespace {
// The display's reports of where watched windows and their frames go, on a connection of its own.
class MoveWatch final : public QObject {
public:
    // The program's watch, made on first use; null off X or where the display cannot be reached.
    static MoveWatch* instance()
    {
        static QPointer<MoveWatch> watch;
        static bool tried = false;
        if (!watch && !tried && applicationXConnection()) {
            tried = true;
            xcb_connection_t* c = xcb_connect(nullptr, nullptr);
            if (xcb_connection_has_error(c))
                xcb_disconnect(c);
            else
                watch = new MoveWatch(c);
        }
        return watch;
    }

    ~MoveWatch() override { xcb_disconnect(m_c); }

    // Its connection, to ask the display on: the reports read in while it waits for an answer are
    // told from the event loop.
    xcb_connection_t* asking()
    {
        if (!m_catchUpDue) {
            m_catchUpDue = true;
            QMetaObject::invokeMethod(this, [this] {
                m_catchUpDue = false;
                catchUp();
            }, Qt::QueuedConnection);
        }
        return m_c;
    }

    void watch(xcb_window_t window, QObject* owner, std::function<void(QPoint, bool)> moved)
    {
        Watched& w = m_windows[window];
        w = {QPointer<QObject>(owner), std::move(moved), XCB_WINDOW_NONE, QPoint()};
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_c, window, XCB_CW_EVENT_MASK, &mask);
        // Asked after its maps are watched: a map or unmap told later came after the answer.
        w.mapped = mapped(window);
        follow(window, true);
        catchUp();
    }

    void afterManager(QObject* owner, std::function<void()> then, std::function<void()> taken)
    {
        xcb_connection_t* app = applicationXConnection();
        if (!app || m_probe == XCB_WINDOW_NONE) {
            if (taken)
                QMetaObject::invokeMethod(owner, std::move(taken), Qt::QueuedConnection);
            QMetaObject::invokeMethod(owner, std::move(then), Qt::QueuedConnection);
            return;
        }
        // Asked on the program's own connection, after all it asked there: a move of this watch's
        // probe, a window of the root's that is never shown, which a window manager is given to do
        // as it is given what the program asked, and does in its turn (for a window it does not
        // manage, as it is asked), and which the display does at once where no manager runs. The
        // probe's move is told in order with the display's reports of what was done before it:
        // `then` is called as it is read, after them. Each question moves the probe elsewhere. Before
        // it, a property of the probe is changed, which the display tells as it takes it: `taken`.
        m_asked = (m_asked + 1) % kMarks;
        const int32_t x = kMarkFrom - m_asked;
        m_questions.push_back({x, QPointer<QObject>(owner), std::move(then), std::move(taken)});
        const uint32_t number = uint32_t(m_asked);
        xcb_change_property(app, XCB_PROP_MODE_REPLACE, m_probe, m_taken, XCB_ATOM_CARDINAL, 32, 1, &number);
        xcb_configure_window(app, m_probe, XCB_CONFIG_WINDOW_X, reinterpret_cast<const uint32_t*>(&x));
        xcb_flush(app);
    }

    void catchUpWithDisplay()
    {
        // Its reports are here by the answer to a question of this connection's own.
        std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
        catchUp();
    }

    void catchUp()
    {
        if (m_catchingUp)
            return;
        m_catchingUp = true;
        while (xcb_generic_event_t* e = xcb_poll_for_event(m_c)) {
            handle(e);
            std::free(e);
        }
        m_catchingUp = false;
    }

private:
    explicit MoveWatch(xcb_connection_t* c)
        : QObject(qGuiApp), m_c(c), m_root(xcb_setup_roots_iterator(xcb_get_setup(c)).data->root),
          m_notifier(xcb_get_file_descriptor(c), QSocketNotifier::Read, this), m_taken(atom(c, "_TARVEK_TAKEN"))
    {
        connect(&m_notifier, &QSocketNotifier::activated, this, [this] { catchUp(); });
        // The root tells of its children, the frames a window manager makes among them, from their
        // making on: a frame's moves and maps before this program heard of it are told too.
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_c, m_root, XCB_CW_EVENT_MASK, &mask);
        // The probe, made before a question can name it: its own reports tell of its moves too, as
        // a window manager that answers a move it does not make tells them.
        const xcb_window_t probe = xcb_generate_id(m_c);
        const uint32_t probeMask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
        const std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> refused(
            xcb_request_check(m_c, xcb_create_window_checked(m_c, XCB_COPY_FROM_PARENT, probe, m_root, kMarkFrom + 1,
                                                             kMarkFrom + 1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                                                             XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &probeMask)),
            &std::free);
        if (!refused)
            m_probe = probe;
    }

    struct Question {
        int32_t mark; // the probe's place it asks for
        QPointer<QObject> owner;
        std::function<void()> then, taken;
    };

    // Answers the questions up to the one whose mark is the probe's place `x`, in order; a mark
    // told again, or not asked, answers none.
    void answered(int32_t x)
    {
        const auto it = std::find_if(m_questions.begin(), m_questions.end(),
                                     [x](const Question& q) { return q.mark == x; });
        if (it == m_questions.end())
            return;
        std::vector<Question> done(std::make_move_iterator(m_questions.begin()), std::make_move_iterator(it + 1));
        m_questions.erase(m_questions.begin(), it + 1);
        for (const Question& q : done) {
            if (q.owner && q.taken)
                q.taken();
            if (q.owner)
                q.then();
        }
    }

    // Tells the first question whose property change the display had not told yet that it has
    // taken it: it takes them in the order they were asked.
    void taken()
    {
        for (Question& q : m_questions)
            if (q.taken) {
                const std::function<void()> taken = std::exchange(q.taken, {});
                if (q.owner)
                    taken();
                return;
            }
    }

    struct Watched {
        QPointer<QObject> owner;
        std::function<void(QPoint, bool)> moved;
        xcb_window_t frame = XCB_WINDOW_NONE; // the window manager's, or none
        QPoint inFrame;                       // the window's inside within its frame's inside
        // Mapped, the window itself and its frame, as the display told in order with their moves.
        bool mapped = false;
        bool frameMapped = false;
        // Whether the display shows it: a window manager places a frame before it shows it.
        bool shown() const { return mapped && (frame == XCB_WINDOW_NONE || frameMapped); }
    };

    // Whether `window` is mapped now (not whether its parents are).
    bool mapped(xcb_window_t window)
    {
        std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> a(
            xcb_get_window_attributes_reply(m_c, xcb_get_window_attributes(m_c, window), nullptr), &std::free);
        return a && a->map_state != XCB_MAP_STATE_UNMAPPED;
    }

    // Finds the frame the window is in now (the window below the root that holds it): the root's
    // reports tell its moves and maps from then on. A frame found as the window is first watched may
    // have been mapped before; one the window is put in later is mapped after (`initial`).
    void follow(xcb_window_t window, bool initial = false)
    {
        Watched& w = m_windows[window];
        const xcb_window_t before = w.frame;
        w.frame = XCB_WINDOW_NONE;
        xcb_window_t top = window;
        for (;;) {
            std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
                xcb_query_tree_reply(m_c, xcb_query_tree(m_c, top), nullptr), &std::free);
            if (!tree || tree->parent == XCB_WINDOW_NONE)
                return;
            if (tree->parent == m_root)
                break;
            top = tree->parent;
        }
        if (top == window)
            return;
        std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> t(
            xcb_translate_coordinates_reply(m_c, xcb_translate_coordinates(m_c, window, top, 0, 0), nullptr), &std::free);
        if (!t)
            return;
        w.frame = top;
        w.inFrame = QPoint(t->dst_x, t->dst_y);
        m_frames[top] = window;
        if (initial)
            w.frameMapped = mapped(top);
        else if (top != before)
            w.frameMapped = false;
    }

    void tell(xcb_window_t window, QPoint inside)
    {
        const auto it = m_windows.find(window);
        if (it == m_windows.end())
            return;
        if (!it->second.owner) {
            m_windows.erase(it);
            return;
        }
        // A copy: the call may watch another window.
        const std::function<void(QPoint, bool)> moved = it->second.moved;
        moved(inside, it->second.shown());
    }

    void handle(const xcb_generic_event_t* e)
    {
        const uint8_t kind = e->response_type & 0x7f;
        const bool sent = e->response_type & 0x80; // by a client, not the display
        if (kind == XCB_CONFIGURE_NOTIFY
            && reinterpret_cast<const xcb_configure_notify_event_t*>(e)->window == m_probe) {
            answered(reinterpret_cast<const xcb_configure_notify_event_t*>(e)->x);
        } else if (kind == XCB_PROPERTY_NOTIFY) {
            const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
            if (p->window == m_probe && p->atom == m_taken && p->state == XCB_PROPERTY_NEW_VALUE)
                taken();
        } else if (kind == XCB_MAP_NOTIFY || kind == XCB_UNMAP_NOTIFY) {
            // The window shown or taken off the display: no user moves what is not shown.
            const bool map = kind == XCB_MAP_NOTIFY;
            const xcb_window_t window = map ? reinterpret_cast<const xcb_map_notify_event_t*>(e)->window
                                            : reinterpret_cast<const xcb_unmap_notify_event_t*>(e)->window;
            const xcb_window_t event = map ? reinterpret_cast<const xcb_map_notify_event_t*>(e)->event
                                           : reinterpret_cast<const xcb_unmap_notify_event_t*>(e)->event;
            if (event == window) {
                if (const auto it = m_windows.find(window); it != m_windows.end())
                    it->second.mapped = map;
            } else if (event == m_root) {
                if (const auto frame = m_frames.find(window); frame != m_frames.end())
                    if (const auto it = m_windows.find(frame->second); it != m_windows.end() && it->second.frame == window)
                        it->second.frameMapped = map;
            }
        } else if (kind == XCB_REPARENT_NOTIFY) {
            const auto* r = reinterpret_cast<const xcb_reparent_notify_event_t*>(e);
            if (m_windows.count(r->window))
                follow(r->window);
        } else if (kind == XCB_CONFIGURE_NOTIFY && !sent) {
            const auto* c = reinterpret_cast<const xcb_configure_notify_event_t*>(e);
            // A frame's, as the root tells of its children; a window's own, as it tells itself.
            if (c->event == m_root) {
                const auto frame = m_frames.find(c->window);
                if (frame == m_frames.end())
                    return;
                const auto it = m_windows.find(frame->second);
                if (it != m_windows.end() && it->second.frame == c->window)
                    tell(frame->second, QPoint(c->x + c->border_width, c->y + c->border_width) + it->second.inFrame);
            } else if (const auto it = m_windows.find(c->window); c->event == c->window && it != m_windows.end()) {
                // Within a frame its place is the frame's, which may have changed its parts.
                if (it->second.frame != XCB_WINDOW_NONE)
                    follow(c->window);
                else
                    tell(c->window, QPoint(c->x + c->border_width, c->y + c->border_width));
            }
        }
    }

    xcb_connection_t* m_c;
    xcb_window_t m_root;
    QSocketNotifier m_notifier;
    std::unordered_map<xcb_window_t, Watched> m_windows;
    std::unordered_map<xcb_window_t, xcb_window_t> m_frames; // frame -> the window in it
    // Questions (afterManager) are asked by moving the probe to a place of their own, far off the
    // screen, each elsewhere than the one before.
    static constexpr int32_t kMarkFrom = -20000;
    static constexpr int32_t kMarks = 10000;
    xcb_window_t m_probe = XCB_WINDOW_NONE;
    xcb_atom_t m_taken;                   // the probe's property a question changes first
    int32_t m_asked = 0;                  // the last question's number
    std::deque<Question> m_questions;     // asked, in order, not answered yet
    bool m_catchingUp = false;
    bool m_catchUpDue = false;
};

xcb_connection_t* readingConnection()
{
    MoveWatch* watch = MoveWatch::instance();
    return watch ? watch->asking() : applicationXConnection();
}
} // namespace

void watchMoves(quintptr window, QObject* owner, std::function<void(QPoint inside, bool shown)> moved)
{
    if (MoveWatch* watch = MoveWatch::instance(); watch && window)
        watch->watch(xcb_window_t(window), owner, std::move(moved));
}

void catchUpWithMoves()
{
    if (MoveWatch* watch = MoveWatch::instance())
        watch->catchUp();
}

void catchUpWithDisplay()
{
    if (MoveWatch* watch = MoveWatch::instance())
        watch->catchUpWithDisplay();
}

void afterWindowManager(QObject* owner, std::function<void()> then, std::function<void()> taken)
{
    if (!owner)
        return;
    if (MoveWatch* watch = MoveWatch::instance()) {
        watch->afterManager(owner, std::move(then), std::move(taken));
        return;
    }
    if (taken)
        QMetaObject::invokeMethod(owner, std::move(taken), Qt::QueuedConnection);
    QMetaObject::invokeMethod(owner, std::move(then), Qt::QueuedConnection);
}

void moveInside(quintptr window, QPoint place)
{
    xcb_connection_t* c = applicationXConnection();
    if (!c || !window)
        return;
    const int32_t values[] = {place.x(), place.y()};
    xcb_configure_window(c, xcb_window_t(window), XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y,
                         reinterpret_cast<const uint32_t*>(values));
    xcb_flush(c);
}

namespace {
xcb_window_t rootOf(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

// The atoms looked at while a box is up, asked for once: the display keeps them for good.
struct StackingAtoms {
    xcb_atom_t stacking, state, above, hidden, role;
};

const StackingAtoms& stackingAtoms(xcb_connection_t* c)
{
    static const StackingAtoms atoms{atom(c, "_NET_CLIENT_LIST_STACKING"), atom(c, "_NET_WM_STATE"),
                                     atom(c, "_NET_WM_STATE_ABOVE"), atom(c, "_NET_WM_STATE_HIDDEN"),
                                     atom(c, "WM_WINDOW_ROLE")};
    return atoms;
}

QByteArray text(const Reply& r)
{
    return r ? QByteArray(static_cast<const char*>(xcb_get_property_value(r.get())), xcb_get_property_value_length(r.get()))
             : QByteArray();
}

// The class of a WM_CLASS value: the second of its two NUL-ended strings.
QByteArray classOf(const QByteArray& wmClass)
{
    const int end = wmClass.indexOf('\0');
    return end < 0 ? QByteArray() : wmClass.mid(end + 1).split('\0').value(0);
}
} // namespace

std::vector<StackedWindow> stackedWindows()
{
    xcb_connection_t* c = applicationXConnection();
    if (!c)
        return {};
    const StackingAtoms& a = stackingAtoms(c);
    const Reply list = property(c, rootOf(c), a.stacking, XCB_ATOM_WINDOW, 4096);
    if (!list)
        return {};
    const auto* first = static_cast<const xcb_window_t*>(xcb_get_property_value(list.get()));
    const xcb_window_t* last = first + xcb_get_property_value_length(list.get()) / int(sizeof(xcb_window_t));
    // Asked for all at once, then read: one wait for the display, not one for each property.
    struct Asked {
        xcb_window_t id;
        xcb_get_property_cookie_t wmClass, role, transientFor, state;
    };
    std::vector<Asked> asked;
    for (const xcb_window_t* w = first; w != last; ++w)
        asked.push_back({*w, xcb_get_property(c, 0, *w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256),
                         xcb_get_property(c, 0, *w, a.role, XCB_ATOM_STRING, 0, 256),
                         xcb_get_property(c, 0, *w, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1),
                         xcb_get_property(c, 0, *w, a.state, XCB_ATOM_ATOM, 0, 64)});
    std::vector<StackedWindow> out;
    for (const Asked& q : asked) {
        StackedWindow w;
        w.id = q.id;
        w.program = classOf(text(Reply(xcb_get_property_reply(c, q.wmClass, nullptr), &std::free)));
        w.role = text(Reply(xcb_get_property_reply(c, q.role, nullptr), &std::free));
        const Reply parent(xcb_get_property_reply(c, q.transientFor, nullptr), &std::free);
        if (parent && xcb_get_property_value_length(parent.get()) >= int(sizeof(xcb_window_t)))
            w.transientFor = *static_cast<const xcb_window_t*>(xcb_get_property_value(parent.get()));
        const Reply state(xcb_get_property_reply(c, q.state, nullptr), &std::free);
        const auto* atoms = state ? static_cast<const xcb_atom_t*>(xcb_get_property_value(state.get())) : nullptr;
        const int count = state ? xcb_get_property_value_length(state.get()) / int(sizeof(xcb_atom_t)) : 0;
        w.keptOnTop = std::find(atoms, atoms + count, a.above) != atoms + count;
        w.hidden = std::find(atoms, atoms + count, a.hidden) != atoms + count;
        out.push_back(w);
    }
    return out;
}

QByteArray programOf(quintptr window)
{
    xcb_connection_t* c = applicationXConnection();
    if (!c || !window)
        return {};
    return classOf(text(property(c, xcb_window_t(window), XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 256)));
}

bool tellsStackingChange(const void* event)
{
    xcb_connection_t* c = applicationXConnection();
    const auto* e = static_cast<const xcb_generic_event_t*>(event);
    if (!c || !e || (e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto* p = static_cast<const xcb_property_notify_event_t*>(event);
    return p->window == rootOf(c) && p->atom == stackingAtoms(c).stacking;
}

namespace {
// XInput 2, asked for by hand: the toolkit links no header of it.
xcb_extension_t xInput{"XInputExtension", 0};
constexpr uint8_t kQueryVersion = 47; // XIQueryVersion
constexpr uint8_t kSelectEvents = 46; // XISelectEvents
constexpr uint16_t kRawButtonPress = 15;
constexpr uint16_t kAllMasterDevices = 1;

// Sends the XInput request `request` (its header's first word filled in by xcb) on `c`.
unsigned xInputRequest(xcb_connection_t* c, uint8_t opcode, void* request, size_t size, bool answered)
{
    iovec parts[3];
    parts[2].iov_base = request;
    parts[2].iov_len = size;
    xcb_protocol_request_t kind{1, &xInput, opcode, !answered};
    return xcb_send_request(c, XCB_REQUEST_CHECKED, parts + 2, &kind);
}
} // namespace

PointerPresses::PointerPresses()
{
    if (!applicationXConnection())
        return;
    m_c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_c))
        return;
    const xcb_query_extension_reply_t* input = xcb_get_extension_data(m_c, &xInput);
    if (!input || !input->present)
        return;
    // The server takes XInput 2 requests from a client that said it speaks XInput 2, and tells one
    // that speaks 2.1 or later of raw presses also while a window manager grabs the pointer.
    struct {
        uint32_t header;
        uint16_t major, minor;
    } version{0, 2, 2};
    std::unique_ptr<xcb_generic_reply_t, decltype(&std::free)> spoken(
        static_cast<xcb_generic_reply_t*>(
            xcb_wait_for_reply(m_c, xInputRequest(m_c, kQueryVersion, &version, sizeof version, true), nullptr)),
        &std::free);
    if (!spoken)
        return;
    // Raw presses are told to a client that asks for them on the root window, of every device.
    struct {
        uint32_t header;
        uint32_t window;
        uint16_t masks, pad;
        uint16_t device, length; // of the mask, in words
        uint32_t mask;
    } select{0, rootOf(m_c), 1, 0, kAllMasterDevices, 1, 1u << kRawButtonPress};
    if (xcb_generic_error_t* e = xcb_request_check(m_c, {xInputRequest(m_c, kSelectEvents, &select, sizeof select, false)})) {
        std::free(e);
        return;
    }
    m_input = input->major_opcode;
}

PointerPresses::~PointerPresses()
{
    if (m_c)
        xcb_disconnect(m_c);
}

int PointerPresses::count()
{
    if (!m_input)
        return m_count;
    // After a round trip every press the display had before it has come.
    std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
    while (xcb_generic_event_t* e = xcb_poll_for_event(m_c)) {
        // A raw event: its extension at byte 1, its type at 8, its button at 16.
        const auto* bytes = reinterpret_cast<const uint8_t*>(e);
        uint16_t type = 0;
        uint32_t button = 0;
        std::memcpy(&type, bytes + 8, sizeof type);
        std::memcpy(&button, bytes + 16, sizeof button);
        if ((e->response_type & 0x7f) == XCB_GE_GENERIC && bytes[1] == m_input && type == kRawButtonPress && button >= 1 &&
            button <= 3)
            ++m_count;
        std::free(e);
    }
    return m_count;
}

void setWindowRole(quintptr window, const QByteArray& role)
{
    xcb_connection_t* c = applicationXConnection();
    if (!c || !window)
        return;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(window), stackingAtoms(c).role, XCB_ATOM_STRING, 8,
                        uint32_t(role.size()), role.constData());
    xcb_flush(c);
}

void setXTransientForNone(quintptr window)
{
    xcb_connection_t* c = applicationXConnection();
    if (!c || !window)
        return;
    const Reply leader = property(c, xcb_window_t(window), atom(c, "WM_CLIENT_LEADER"), XCB_ATOM_WINDOW, 1);
    if (leader && xcb_get_property_value_length(leader.get()) >= int(sizeof(xcb_window_t)))
        setXTransientFor(window, *static_cast<const xcb_window_t*>(xcb_get_property_value(leader.get())));
}

void setXTransientForGroup(quintptr window)
{
    xcb_connection_t* c = applicationXConnection();
    if (!c || !window)
        return;
    // WM_HINTS: flags, then the input, state, icon and mask fields; the group's leader is the ninth.
    constexpr uint32_t kWindowGroupHint = 1u << 6;
    const Reply hints = property(c, xcb_window_t(window), XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 9);
    if (!hints || xcb_get_property_value_length(hints.get()) < int(9 * sizeof(uint32_t)))
        return;
    const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(hints.get()));
    if ((v[0] & kWindowGroupHint) && v[8] != XCB_WINDOW_NONE)
        setXTransientFor(window, rootOf(c));
}

void setXModal(quintptr window, bool modal)
{
    xcb_connection_t* c = applicationXConnection();
    if (!c || !window)
        return;
    const auto w = xcb_window_t(window);
    const xcb_atom_t state = stackingAtoms(c).state;
    const xcb_atom_t modalState = atom(c, "_NET_WM_STATE_MODAL");
    // A window the manager does not manage yet reads the property as it is mapped; one it manages
    // is changed by asking the manager. Both are done: the window may be between the two.
    const Reply now = property(c, w, state, XCB_ATOM_ATOM, 64);
    std::vector<xcb_atom_t> atoms;
    if (now) {
        const auto* first = static_cast<const xcb_atom_t*>(xcb_get_property_value(now.get()));
        atoms.assign(first, first + xcb_get_property_value_length(now.get()) / int(sizeof(xcb_atom_t)));
    }
    const auto found = std::find(atoms.begin(), atoms.end(), modalState);
    if (modal && found == atoms.end())
        atoms.push_back(modalState);
    else if (!modal && found != atoms.end())
        atoms.erase(found);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, state, XCB_ATOM_ATOM, 32, uint32_t(atoms.size()), atoms.data());
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = w;
    request.type = state;
    request.data.data32[0] = modal ? 1 : 0; // _NET_WM_STATE_ADD, _NET_WM_STATE_REMOVE
    request.data.data32[1] = modalState;
    request.data.data32[3] = 1; // asked for by a program, not by a pager
    xcb_send_event(c, 0, rootOf(c), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(c);
}

