#pragma once
// A real window manager on the test's private X display, and what the display itself says is
// on top at a point. Without a window manager X has no always-on-top band: a window that a
// user's desktop keeps above the others would not be kept there, and stacking faults would
// not show.
#include "platform/ExtendedMessageBox.h"
#include "platform/XDisplay.h"
#include "tests/support/Leftovers.h"
#include "tests/support/OutsidePrograms.h"
#include "tests/support/ProcessTree.h"
#include "tests/support/TestEnv.h"

#include <QAbstractNativeEventFilter>
#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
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
#include <type_traits>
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

// True once a window manager has said so on the root window.
inline bool managerRuns(xcb_connection_t* c)
{
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(c, 0, root(c), atom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> r(xcb_get_property_reply(c, cookie, nullptr), &std::free);
    return r && xcb_get_property_value_length(r.get()) > 0;
}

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

// Whether the display maps the window: with a window manager, once it has framed and placed it.
inline bool viewable(const QWidget* w)
{
    if (!w->isVisible() || !w->windowHandle())
        return false;
    xcb_connection_t* c = applicationXConnection();
    const xcb_get_window_attributes_cookie_t cookie = xcb_get_window_attributes(c, xid(w));
    std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> a(
        xcb_get_window_attributes_reply(c, cookie, nullptr), &std::free);
    return a && a->map_state == XCB_MAP_STATE_VIEWABLE;
}

// The title of a window the window manager declines to focus when it shows it, as managers do
// for a window that opens while the user works in another (a rule of openbox's configuration).
inline const QString kNotFocusedTitle = QStringLiteral("Not Focused When Shown");

// Starts openbox on the application's display (once per process), with the system's
// configuration and the rule for kNotFocusedTitle, and waits until it manages windows. Returns
// an error text, empty on success.
inline QString startWindowManager()
{
    xcb_connection_t* c = applicationXConnection();
    if (!c)
        return QStringLiteral("not on an X display");
    if (managerRuns(c))
        return {};
    const OutsidePrograms::Found openbox = OutsidePrograms::find(QStringLiteral("openbox"));
    if (openbox.path.isEmpty())
        return openbox.problem;
    const QString& program = openbox.path;
    QStringList args{QStringLiteral("--sm-disable")};
    QFile system(QStringLiteral("/etc/xdg/openbox/rc.xml"));
    // In a test binary, in its folder, which the watcher takes away however the binary ends
    // (Leftovers.h); elsewhere (the benchmarks) in a temporary folder of its own.
    QString folder = qEnvironmentVariable(Leftovers::kMark) + QStringLiteral("/window-manager");
    if (!qEnvironmentVariableIsSet(Leftovers::kMark) || !QDir().mkpath(folder)) {
        static QTemporaryDir temporary;
        folder = temporary.path();
    }
    QFile own(folder + QStringLiteral("/rc.xml"));
    if (system.open(QIODevice::ReadOnly) && own.open(QIODevice::WriteOnly)) {
        QByteArray config = system.readAll();
        config.replace("<applications>", "<applications><application title=\"" + kNotFocusedTitle.toUtf8() +
                                             "\"><focus>no</focus></application>");
        own.write(config);
        own.close();
        args << QStringLiteral("--config-file") << own.fileName();
    }
    // Runs as long as the application: ended with it.
    static QProcess* wm = nullptr;
    wm = new QProcess;
    wm->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    wm->start(program, args);
    qAddPostRoutine([] {
        wm->kill();
        wm->waitForFinished(60000);
    });
    if (!wm->waitForStarted(60000))
        return QStringLiteral("openbox did not start: ") + wm->errorString();
    if (!QTest::qWaitFor([c] { return managerRuns(c); }, 60000))
        return QStringLiteral("openbox did not take the display");
    // It says so before it frames windows: a probe window shows when it does (a window mapped
    // while it starts up may be passed over, so the probe asks again now and then).
    QWidget probe;
    probe.resize(10, 10);
    QElapsedTimer guard;
    guard.start();
    while (!viewable(&probe)) {
        if (guard.elapsed() > 60000)
            return QStringLiteral("openbox frames no window");
        probe.hide();
        probe.show();
        static_cast<void>(QTest::qWaitFor([&probe] { return viewable(&probe); }, 2000));
    }
    return {};
}

// The window manager's active window (_NET_ACTIVE_WINDOW); none when it names none.
inline xcb_window_t activeWindow()
{
    xcb_connection_t* c = applicationXConnection();
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(c, 0, root(c), atom(c, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 0, 1);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> r(xcb_get_property_reply(c, cookie, nullptr), &std::free);
    if (!r || xcb_get_property_value_length(r.get()) < int(sizeof(xcb_window_t)))
        return XCB_WINDOW_NONE;
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(r.get()));
}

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

// A shown X window of another program on this display whose title `titled` takes, below the root
// or in a window manager's frame; none when there is none.
inline xcb_window_t shownWindowTitled(const std::function<bool(const QString&)>& titled)
{
    const std::function<xcb_window_t(xcb_window_t, int)> search = [&](xcb_window_t parent, int depth) {
        for (const XWindowInfo& child : childrenOf(parent)) {
            if (!child.viewable)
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

// The window manager this process started (startWindowManager), or 0: a test stops it a moment
// (SIGSTOP) to answer late, as a busy machine keeps it from a core.
inline pid_t windowManagerProcess()
{
    for (const ProcessTree::Process& p : ProcessTree::running(::getpid()))
        if (p.exe.endsWith(QLatin1String("/openbox")))
            return p.pid;
    return 0;
}

// Waits until the window manager has handled every event the display gave it so far, this
// program's requests included: it answers a question (the frame it would give a new window,
// _NET_REQUEST_FRAME_EXTENTS) only after them. Waits for the answer however long a busy machine
// keeps the window manager from it; false only when none has come within a bound only a hang
// reaches (said on the error output). True at once without a window manager.
inline bool syncWithWindowManager()
{
    constexpr qint64 kHangMs = 60000;
    xcb_connection_t* c = applicationXConnection();
    if (!c)
        return false;
    if (!managerRuns(c))
        return true;
    const xcb_window_t probe = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, root(c), 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = probe;
    request.type = atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    xcb_send_event(c, 0, root(c), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(c);
    const xcb_atom_t extents = atom(c, "_NET_FRAME_EXTENTS");
    const auto answered = [&] {
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> r(
            xcb_get_property_reply(c, xcb_get_property(c, 0, probe, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr),
            &std::free);
        return r && xcb_get_property_value_length(r.get()) > 0;
    };
    // The caller's state stays as it is meanwhile: no event of this program is handled.
    QElapsedTimer waited;
    waited.start();
    bool done = false;
    while (!(done = answered()) && waited.elapsed() < kHangMs)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    xcb_destroy_window(c, probe);
    xcb_flush(c);
    if (!done)
        qWarning() << "the window manager did not answer within" << kHangMs / 1000 << "s";
    return done;
}

// syncWithWindowManager, then the program hears what the display did with its shown top-level
// window `w` meanwhile: the toolkit learns the size the window manager gave a window it has just
// shown a moment after the display shows it, and lays it out only then (a window that the manager
// first showed at the size it was made at). Whether the manager answered and the toolkit's size
// of `w` is the display's.
inline bool settledWithWindowManager(const QWidget* w)
{
    constexpr int kHangMs = 60000;
    const auto sized = [w] { return rectOnRoot(xid(w)).size() == w->size() * w->devicePixelRatio(); };
    return syncWithWindowManager() && QTest::qWaitFor(sized, kHangMs) && syncWithWindowManager();
}

// Runs xdotool, the X test tool that types and clicks as a user does, to its end: whether it did
// its part. A run that fails, or hangs (killed at a bound only a hang reaches), is told on the
// error output with what xdotool said.
inline bool xdotool(const QStringList& args)
{
    QByteArray said;
    const int status = TestEnv::run(OutsidePrograms::path(QStringLiteral("xdotool")), args, 60000, {}, &said);
    if (status != 0)
        qWarning().noquote() << "xdotool" << args.join(QLatin1Char(' ')) << "failed:" << QString::fromLocal8Bit(said);
    return status == 0;
}

// Clicks with the display's pointer at the root position `p`, as a user does (xdotool), and waits
// until the window manager has handled the click (a window manager raises the window clicked).
inline bool clickAt(QPoint p)
{
    return xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()), QStringLiteral("click"),
                    QStringLiteral("1")}) &&
           syncWithWindowManager();
}

// A click in the middle of `w`, as a user gives it.
inline bool clickCentre(const QWidget* w) { return clickAt(centreOnRoot(w)); }

// The releases of the pointer's buttons the program has had from the display while it lives, by
// the X window each was over, as they come (core and XInput 2 events alike): before the toolkit
// decides what to do with one, as it drops a click into a window that a modal dialog blocks.
class ButtonReleases final : public QAbstractNativeEventFilter {
public:
    ButtonReleases() : m_c(applicationXConnection())
    {
        if (m_c) {
            const char* name = "XInputExtension";
            std::unique_ptr<xcb_query_extension_reply_t, decltype(&std::free)> r(
                xcb_query_extension_reply(m_c, xcb_query_extension(m_c, uint16_t(strlen(name)), name), nullptr), &std::free);
            if (r && r->present)
                m_input = r->major_opcode;
        }
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~ButtonReleases() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    ButtonReleases(const ButtonReleases&) = delete;
    ButtonReleases& operator=(const ButtonReleases&) = delete;
    // The windows the releases were over, in order.
    const std::vector<xcb_window_t>& over() const { return m_over; }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        const uint8_t kind = e->response_type & 0x7f;
        if (kind == XCB_BUTTON_RELEASE) {
            m_over.push_back(reinterpret_cast<const xcb_button_release_event_t*>(e)->event);
        } else if (kind == XCB_GE_GENERIC && m_input != 0) {
            // An XInput 2 device event: its extension at byte 1, its type at 8, its window at 24.
            const auto* bytes = static_cast<const uint8_t*>(message);
            constexpr uint16_t kButtonRelease = 5;
            uint16_t eventType = 0;
            xcb_window_t window = XCB_WINDOW_NONE;
            std::memcpy(&eventType, bytes + 8, sizeof eventType);
            std::memcpy(&window, bytes + 24, sizeof window);
            if (bytes[1] == m_input && eventType == kButtonRelease)
                m_over.push_back(window);
        }
        return false;
    }

private:
    xcb_connection_t* m_c;
    uint8_t m_input = 0; // the major opcode of XInput, 0 without it
    std::vector<xcb_window_t> m_over;
};

// Clicks the centre of `button` as a user does, once, and waits until the program has had the
// click's release and handled it: empty when `taken` then holds (what the click does), else what
// became of the click (over another window, or had by the button's window and not taken in: a
// window a modal dialog blocks drops it). Never waits for a click that will not come.
inline QString clickTakenAtOnce(QWidget* button, const std::function<bool()>& taken)
{
    constexpr int kHangMs = 60000;
    const xcb_window_t window = xid(button->window());
    const ButtonReleases releases;
    const QPoint at = centreOnRoot(button);
    if (!clickAt(at))
        return QStringLiteral("the click could not be given");
    // Read as the window manager has handled the click, before the program may restack.
    const QString shown = shownAt(at);
    if (!QTest::qWaitFor([&] { return taken() || !releases.over().empty(); }, kHangMs))
        return QStringLiteral("the program never had the click (the display showed %1 there)").arg(shown);
    if (taken())
        return {};
    if (std::find(releases.over().begin(), releases.over().end(), window) == releases.over().end())
        return QStringLiteral("the click went to another window");
    // The click's release was handled as it came: whatever it does is done by now.
    return QStringLiteral("its window had the click and did not take it in");
}

// Drags a window's frame standing at `frame` by its title bar, by `by`, as a user moves a window
// (xdotool, in a few steps); `extraEnv` names another display. Whether xdotool did its part.
inline bool dragTitleBar(const QRect& frame, QPoint by, const QStringList& extraEnv = {})
{
    const QPoint from(frame.center().x(), frame.top() + 8);
    QStringList args{QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
                     QStringLiteral("mousedown"), QStringLiteral("1")};
    for (int step = 1; step <= 4; ++step) {
        const QPoint at = from + by * step / 4;
        args << QStringLiteral("sleep") << QStringLiteral("0.1") << QStringLiteral("mousemove") << QString::number(at.x())
             << QString::number(at.y());
    }
    args << QStringLiteral("sleep") << QStringLiteral("0.1") << QStringLiteral("mouseup") << QStringLiteral("1");
    return TestEnv::run(OutsidePrograms::path(QStringLiteral("xdotool")), args, 60000, extraEnv) == 0;
}

// Right-clicks at `local` in the top-level window `top` as a user does (xdotool), once the display
// shows `top` there, and waits until the program has had the button's release: a menu the press
// opens is up by then. The menu shown then, if any ("a menu: " and its items), closed again;
// empty when none; why the click could not be made otherwise.
inline QString menuAfterRightClick(QWidget* top, QPoint local)
{
    constexpr int kHangMs = 60000;
    const QPoint at = onRoot(top, local);
    if (!QTest::qWaitFor([&] { return frameOf(windowAt(at)) == frameOf(top); }, kHangMs))
        return QStringLiteral("[the window is not what the display shows there]");
    struct RightRelease final : QObject {
        bool seen = false;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton)
                seen = true;
            return false;
        }
    } release;
    qApp->installEventFilter(&release);
    if (QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(at.x()),
                                                       QString::number(at.y()), QStringLiteral("click"),
                                                       QStringLiteral("3")}) != 0)
        return QStringLiteral("[xdotool failed]");
    if (!QTest::qWaitFor([&] { return release.seen; }, kHangMs))
        return QStringLiteral("[the program never had the button's release]");
    QWidget* popup = QApplication::activePopupWidget();
    if (!popup)
        return {};
    QStringList items;
    for (const QAction* a : popup->actions())
        items << a->text();
    popup->close();
    return QStringLiteral("a menu: ") + items.join(QStringLiteral(", "));
}

// A point on the empty part of `bar` (a menu bar or tool bar), past its last item, in the
// coordinates of its top-level window.
inline QPoint pastLastItem(const QWidget* bar, QRect lastItem)
{
    return bar->mapTo(bar->window(), QPoint((lastItem.right() + bar->width()) / 2, bar->height() / 2));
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

// A program's window met on the display.
struct WindowRun {
    bool shown = false;
    QString unended; // what the program wrote, when it was shown and did not end by its close
};

// Starts the built program `program` as a user does (`env`: its folders and settings) and waits
// for a window of it whose title `titled` takes. Once the display shows one, `shown` sees it
// once; then `settled` is asked until it holds or half of `hangMs` has passed since (a window
// manager may place a window a moment after it maps it: past that only a window that never
// comes to its place is left waiting); then the window is asked to close as its close button
// does, and the program's end is awaited.
inline WindowRun runUntilSettled(const QString& program, const QStringList& args, const QProcessEnvironment& env,
                                 const std::function<bool(const QString&)>& titled,
                                 const std::function<bool(xcb_window_t)>& settled, int hangMs,
                                 const std::function<void(xcb_window_t)>& shown = {})
{
    WindowRun run;
    bool closing = false;
    QElapsedTimer sinceShown;
    const TestEnv::Watched watched = TestEnv::watch(
        TestEnv::programDir() + QLatin1Char('/') + program, args, env,
        [&] {
            const xcb_window_t w = closing ? xcb_window_t(XCB_WINDOW_NONE) : shownWindowTitled(titled);
            if (w == XCB_WINDOW_NONE)
                return false;
            if (!sinceShown.isValid()) {
                sinceShown.start();
                if (shown)
                    shown(w);
            }
            if (!settled(w) && sinceShown.elapsed() < hangMs / 2)
                return false;
            closing = true;
            askToClose(w);
            return false;
        },
        hangMs);
    run.shown = sinceShown.isValid();
    if (run.shown && (!watched.ended || watched.exitCode != 0))
        run.unended = QString::fromLocal8Bit(watched.output);
    return run;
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

// Runs `start` and answers every dialog of the kind `Dialog` it shows (a message box with its
// first button, any other dialog as its close button would) once the display shows it; `look`
// sees each first. Returns the dialogs' titles. Waits for them with a hang guard of a minute,
// never a time limit: a dialog the display has not shown a minute after it was opened is
// answered unseen (it would hold `start` for good), and its title says so.
template <class Dialog>
QStringList dialogsOf(const std::function<void()>& start, const std::function<void(Dialog*)>& look)
{
    constexpr qint64 kHangMs = 60000;
    QStringList titles;
    bool done = false;
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<Dialog*>(w);
            if (!dialog || !dialog->isVisible() || dialog->property("seen").toBool())
                continue;
            if (!dialog->property("opened").isValid())
                dialog->setProperty("opened", clock.elapsed());
            const bool shown = viewable(dialog);
            if (!shown && clock.elapsed() - dialog->property("opened").toLongLong() < kHangMs)
                continue;
            dialog->setProperty("seen", true);
            if (shown) {
                titles << dialog->windowTitle();
                look(dialog);
            } else {
                titles << dialog->windowTitle() + QStringLiteral(" [not shown by the display within a minute]");
            }
            QAbstractButton* answer = nullptr;
            if constexpr (std::is_base_of_v<QMessageBox, Dialog>)
                answer = dialog->buttons().value(0);
            if (answer)
                answer->click();
            else
                dialog->close();
        }
    });
    poll.start();
    QTimer::singleShot(0, [&] {
        start();
        done = true;
    });
    // Past the bounds the caller's checks of the titles tell what was missing.
    static_cast<void>(QTest::qWaitFor([&] { return done; }, kHangMs));
    // A dialog that opens after `start` has returned.
    static_cast<void>(QTest::qWaitFor([&] { return !titles.isEmpty() && !QApplication::activeModalWidget(); }, kHangMs));
    return titles;
}

inline QStringList boxesOf(const std::function<void()>& start, const std::function<void(ExtendedMessageBox*)>& look)
{
    return dialogsOf<ExtendedMessageBox>(start, look);
}

} // namespace TestX
