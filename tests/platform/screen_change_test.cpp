// A window's stored place and size across two real screens, each under a window manager
// (openbox): set on a large screen (the display this binary runs on), the program started once
// on a small screen (an X server of the test's own, as another monitor or a remote session) and
// closed there, then started on the large screen again. Fitting the window to the small screen
// changes what it shows there, never what is stored; a move the user makes there is stored.
#include "platform/Settings.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UserInput.h"
#include "tests/support/WindowManager.h"
#include "tests/support/WindowRun.h"
#include "tests/support/XWindows.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

namespace {

constexpr int kHangMs = 120000; // only a hang reaches it
const QSize kSmall(640, 480);

template <class T>
std::unique_ptr<T, decltype(&std::free)> reply(T* r)
{
    return {r, &std::free};
}

// The small screen: its own X server with openbox on it, read through a connection of the test's.
class SmallScreen {
public:
    SmallScreen() : m_server(QStringLiteral("%1x%2x24").arg(kSmall.width()).arg(kSmall.height()))
    {
        if (!(m_problem = m_server.problem()).isEmpty())
            return;
        m_c = xcb_connect(m_server.name().toLatin1().constData(), nullptr);
        if (xcb_connection_has_error(m_c)) {
            m_problem = QStringLiteral("no connection to ") + m_server.name();
            return;
        }
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_server.name());
        m_wm.setProcessEnvironment(env);
        m_wm.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_wm.start(OutsidePrograms::path(QStringLiteral("openbox")), {QStringLiteral("--sm-disable")});
        if (!m_wm.waitForStarted(kHangMs) || !framesWindows())
            m_problem = QStringLiteral("openbox does not frame windows on the small screen");
    }
    ~SmallScreen()
    {
        m_wm.kill();
        m_wm.waitForFinished(kHangMs);
        if (m_c)
            xcb_disconnect(m_c);
    }
    SmallScreen(const SmallScreen&) = delete;
    SmallScreen& operator=(const SmallScreen&) = delete;

    QString problem() const { return m_problem; }
    QString name() const { return m_server.name(); }
    xcb_connection_t* connection() const { return m_c; }

    // A shown window titled `title` (or, with `prefix`, whose title begins so), in openbox's frame;
    // none when there is none.
    xcb_window_t windowTitled(const QString& title, bool prefix = false) const
    {
        return search(m_root, title.toUtf8(), prefix, 2);
    }

    // The frame around `window`, as a user sees it.
    QRect frameRect(xcb_window_t window) const
    {
        for (;;) {
            const auto tree = reply(xcb_query_tree_reply(m_c, xcb_query_tree(m_c, window), nullptr));
            if (!tree)
                return {};
            if (tree->parent == m_root)
                break;
            window = tree->parent;
        }
        const auto g = reply(xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, window), nullptr));
        return g ? QRect(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width) : QRect();
    }

    // Drags the frame at its title bar by `by`, as a user moves a window: xdotool on this screen.
    bool drag(xcb_window_t window, QPoint by) const
    {
        return TestX::dragTitleBar(frameRect(window), by, {QStringLiteral("DISPLAY=") + name()});
    }

    // Waits until openbox has handled every event the small screen gave it so far (it answers a
    // question about a new window's frame only after them); false only at a bound a hang reaches.
    bool synced() const
    {
        const xcb_window_t probe = xcb_generate_id(m_c);
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, probe, m_root, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_client_message_event_t request{};
        request.response_type = XCB_CLIENT_MESSAGE;
        request.format = 32;
        request.window = probe;
        request.type = atom("_NET_REQUEST_FRAME_EXTENTS");
        xcb_send_event(m_c, 0, m_root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&request));
        xcb_flush(m_c);
        const xcb_atom_t extents = atom("_NET_FRAME_EXTENTS");
        const bool answered = QTest::qWaitFor([&] {
            const auto r = reply(xcb_get_property_reply(
                m_c, xcb_get_property(m_c, 0, probe, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr));
            return r && xcb_get_property_value_length(r.get()) > 0;
        }, kHangMs);
        xcb_destroy_window(m_c, probe);
        xcb_flush(m_c);
        return answered;
    }

    // Double-clicks the frame's title bar, as a user does to maximise a window or restore it.
    bool doubleClickTitle(xcb_window_t window) const
    {
        const QRect frame = frameRect(window);
        return TestEnv::run(OutsidePrograms::path(QStringLiteral("xdotool")),
                            {QStringLiteral("mousemove"), QString::number(frame.center().x()), QString::number(frame.top() + 8),
                             QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("1")},
                            kHangMs, {QStringLiteral("DISPLAY=") + name()})
               == 0;
    }

    // Whether the window manager shows `window` maximised, both ways.
    bool maximised(xcb_window_t window) const
    {
        const auto r = reply(xcb_get_property_reply(
            m_c, xcb_get_property(m_c, 0, window, atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 64), nullptr));
        if (!r)
            return false;
        const auto* first = static_cast<const xcb_atom_t*>(xcb_get_property_value(r.get()));
        const auto* last = first + xcb_get_property_value_length(r.get()) / int(sizeof(xcb_atom_t));
        return std::find(first, last, atom("_NET_WM_STATE_MAXIMIZED_VERT")) != last &&
               std::find(first, last, atom("_NET_WM_STATE_MAXIMIZED_HORZ")) != last;
    }

    // The least size of the frame around `window`: the least size the window asks the window
    // manager to keep it at (WM_NORMAL_HINTS) with the frame the manager draws now; none when it
    // asks for none.
    std::optional<QSize> leastFrame(xcb_window_t window) const
    {
        const auto r = reply(xcb_get_property_reply(
            m_c, xcb_get_property(m_c, 0, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, 18), nullptr));
        constexpr uint32_t kMinSize = 1u << 4;
        if (!r || xcb_get_property_value_length(r.get()) < int(7 * sizeof(uint32_t)))
            return std::nullopt;
        const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r.get()));
        const auto g = reply(xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, window), nullptr));
        if (!(v[0] & kMinSize) || !g)
            return std::nullopt;
        return QSize(int(v[5]), int(v[6])) + frameRect(window).size() - QSize(g->width, g->height);
    }

private:
    xcb_atom_t atom(const char* name) const
    {
        const auto r = reply(xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, uint16_t(strlen(name)), name), nullptr));
        return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    QByteArray title(xcb_window_t w) const
    {
        for (const xcb_atom_t a : {atom("_NET_WM_NAME"), xcb_atom_t(XCB_ATOM_WM_NAME)}) {
            const auto r =
                reply(xcb_get_property_reply(m_c, xcb_get_property(m_c, 0, w, a, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr));
            if (r && xcb_get_property_value_length(r.get()) > 0)
                return QByteArray(static_cast<const char*>(xcb_get_property_value(r.get())),
                                  xcb_get_property_value_length(r.get()));
        }
        return {};
    }

    xcb_window_t search(xcb_window_t parent, const QByteArray& wanted, bool prefix, int depth) const
    {
        const auto tree = reply(xcb_query_tree_reply(m_c, xcb_query_tree(m_c, parent), nullptr));
        if (!tree)
            return XCB_WINDOW_NONE;
        const xcb_window_t* kids = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            const auto a = reply(xcb_get_window_attributes_reply(m_c, xcb_get_window_attributes(m_c, kids[i]), nullptr));
            if (!a || a->map_state != XCB_MAP_STATE_VIEWABLE)
                continue;
            if (const QByteArray t = title(kids[i]); prefix ? t.startsWith(wanted) : t == wanted)
                return kids[i];
            if (depth > 0)
                if (const xcb_window_t found = search(kids[i], wanted, prefix, depth - 1); found != XCB_WINDOW_NONE)
                    return found;
        }
        return XCB_WINDOW_NONE;
    }

    // Once openbox frames a window: a probe mapped now and then until it is framed (one mapped
    // while openbox starts up may be passed over).
    bool framesWindows() const
    {
        const xcb_window_t probe = xcb_generate_id(m_c);
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, probe, m_root, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        const auto framed = [&] {
            const auto tree = reply(xcb_query_tree_reply(m_c, xcb_query_tree(m_c, probe), nullptr));
            return tree && tree->parent != m_root;
        };
        bool done = false;
        for (int tries = 0; tries < kHangMs / 2000 && !done; ++tries) {
            xcb_unmap_window(m_c, probe);
            xcb_map_window(m_c, probe);
            xcb_flush(m_c);
            done = QTest::qWaitFor(framed, 2000);
        }
        xcb_destroy_window(m_c, probe);
        xcb_flush(m_c);
        return done;
    }

    PrivateDisplay m_server;
    QProcess m_wm;
    xcb_connection_t* m_c = nullptr;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    QString m_problem;
};

struct Key {
    QString app, section, name;
};

const QString kViewer = QStringLiteral("Web Tarvek Viewer");
Key viewer(const char* name) { return {kViewer, QStringLiteral("Windows"), QStringLiteral("frm_main-") + name}; }
Key player(const char* name) { return {kSuiteApp, QStringLiteral("MoviePlayerSettings"), QString::fromLatin1(name)}; }

// A program that stores its window's frame: the frame stored on the large screen (in pixels;
// the size empty where only the place is kept), and how the user drags it on the small screen.
struct Row {
    const char* name;
    const char* program;
    QString title;
    QRect stored;
    QList<Key> keys; // Top, Left[, Width, Height]
    QPoint drag;     // none: left as it was fitted
};

QStringList twips(const QRect& frame, bool sized)
{
    QStringList out{QString::number(frame.top() * 15), QString::number(frame.left() * 15)};
    if (sized)
        out << QString::number(frame.width() * 15) << QString::number(frame.height() * 15);
    return out;
}

QString describe(const QRect& r)
{
    return QStringLiteral("%1x%2 at %3,%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

class Store {
public:
    explicit Store(const TestEnv::FreshUser& user) : m_user(user) {}
    void set(const QList<Key>& keys, const QStringList& values) const
    {
        m_user.inSettings([&] {
            for (int i = 0; i < keys.size(); ++i)
                Settings::write(keys[i].app, keys[i].section, keys[i].name, values[i]);
        });
    }
    QStringList get(const QList<Key>& keys) const
    {
        QStringList values;
        m_user.inSettings([&] {
            for (const Key& k : keys)
                values << Settings::read(k.app, k.section, k.name, QStringLiteral("(none)"));
        });
        return values;
    }

private:
    const TestEnv::FreshUser& m_user;
};

// Where a frame of `size` asked at `place` is shown on the small screen: whole within it, as
// near the place as it fits.
QPoint fittedOnSmall(QPoint place, QSize size)
{
    return {qMax(0, qMin(place.x(), kSmall.width() - size.width())), qMax(0, qMin(place.y(), kSmall.height() - size.height()))};
}

// Starts the row's program on the small screen, waits until its frame stands fitted there, drags
// it there as the row says, and closes it as its close button does. The frame it stood at last.
std::optional<QRect> runOnSmall(const Row& row, const TestEnv::FreshUser& user, const SmallScreen& small)
{
    std::optional<QRect> last;
    enum { Fitting, Moving, Closing, Closed } step = Fitting;
    QPoint movedFrom;
    const TestEnv::Watched run = TestEnv::watch(
        TestEnv::programDir() + QLatin1Char('/') + QLatin1String(row.program), {},
        user.environment({QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("DISPLAY=") + small.name()}),
        [&] {
            const xcb_window_t w = step == Closed ? xcb_window_t(XCB_WINDOW_NONE) : small.windowTitled(row.title);
            if (w == XCB_WINDOW_NONE)
                return false;
            const QRect frame = small.frameRect(w);
            if (step == Fitting && frame.topLeft() == fittedOnSmall(row.stored.topLeft(), frame.size())
                && (row.stored.size().isEmpty() || frame.size() != row.stored.size())) {
                last = frame;
                step = Closing;
                if (!row.drag.isNull()) {
                    movedFrom = frame.topLeft();
                    step = small.drag(w, row.drag) ? Moving : Closing;
                }
            }
            if (step == Moving && frame.topLeft() != movedFrom) {
                last = frame;
                step = Closing;
            }
            if (step == Closing) {
                TestX::askToClose(w, small.connection());
                step = Closed;
            }
            return false;
        },
        kHangMs);
    EXPECT_TRUE(run.ended && run.exitCode == 0 && step == Closed)
        << row.program << " on the small screen: " << (step == Fitting ? "never stood fitted" : step == Moving ? "never moved" : "")
        << " " << run.output.toStdString();
    return step == Closed ? last : std::nullopt;
}

// Starts the row's program on the large screen and waits until its frame stands at `wanted`
// (its place, and its size where the row keeps one). The frame it stood at last.
QRect runOnLarge(const Row& row, const TestEnv::FreshUser& user, const QRect& wanted)
{
    QRect seen;
    const bool sized = !row.stored.size().isEmpty();
    const TestX::WindowRun run = TestX::runUntilSettled(
        QLatin1String(row.program), {}, user.environment({QStringLiteral("QT_QPA_PLATFORM")}),
        [&row](const QString& title) { return title == row.title; },
        [&](xcb_window_t w) {
            seen = TestX::frameRect(w);
            return seen.topLeft() == wanted.topLeft() && (!sized || seen.size() == wanted.size().expandedTo(seen.size()));
        },
        kHangMs);
    EXPECT_TRUE(run.shown && run.unended.isEmpty()) << row.program << " on the large screen: " << run.unended.toStdString();
    return seen;
}

// On the large screen, started on the small one and closed there, then on the large one again.
void acrossTheScreens(const Row& row, const SmallScreen& small)
{
    SCOPED_TRACE(row.name);
    const TestEnv::FreshUser user = TestEnv::FreshUser::named(QString::fromLatin1(row.name));
    const Store store(user);
    const bool sized = !row.stored.size().isEmpty();
    if (sized)
        store.set({viewer("State")}, {QStringLiteral("0")});
    store.set(row.keys, twips(row.stored, sized));
    const QStringList stored = store.get(row.keys);

    const QRect first = runOnLarge(row, user, row.stored);
    ASSERT_EQ(first.topLeft(), row.stored.topLeft()) << "first start on the large screen: " << describe(first).toStdString();
    ASSERT_EQ(store.get(row.keys), stored) << "closed where it opened on the large screen";

    const std::optional<QRect> onSmall = runOnSmall(row, user, small);
    ASSERT_TRUE(onSmall);
    // Left as it was fitted: the frame chosen on the large screen; moved by the user: where it stood.
    const QRect wanted = row.drag.isNull() ? row.stored : *onSmall;
    EXPECT_EQ(store.get(row.keys), twips(wanted, sized)) << "stored after the small screen, where it stood "
                                                          << describe(*onSmall).toStdString();

    // A size stored on the small screen comes back at least as large as the window's least size
    // there, which the small screen had cut.
    const QRect again = runOnLarge(row, user, wanted);
    const bool sizeBack = !sized || again.size() == wanted.size()
                          || (!row.drag.isNull() && again.size() == wanted.size().expandedTo(again.size()));
    EXPECT_TRUE(again.topLeft() == wanted.topLeft() && sizeBack)
        << "on the large screen again: wanted " << describe(wanted).toStdString() << ", found "
        << describe(again).toStdString();
}

std::vector<Row> rows()
{
    const QString pictures = QStringLiteral("Web Tarvek Viewer");
    const QString movies = QStringLiteral("Tarvek Movie Player");
    const QList<Key> viewerKeys = {viewer("Top"), viewer("Left"), viewer("Width"), viewer("Height")};
    const QList<Key> playerKeys = {player("Top"), player("Left")};
    const QRect viewerFrame(300, 100, 1200, 900);
    const QRect playerPlace(QPoint(1200, 500), QSize());
    return {
        {"tarvekviewer, fitted", "tarvekviewer", pictures, viewerFrame, viewerKeys, {}},
        {"tarvekviewer, moved there", "tarvekviewer", pictures, viewerFrame, viewerKeys, {80, 60}},
        {"cinvor, brought onto the screen", "cinvor", movies, playerPlace, playerKeys, {}},
        {"cinvor, moved there", "cinvor", movies, playerPlace, playerKeys, {-80, -60}},
    };
}

// A window that the user can resize, started maximised on the small screen (the viewer closed so,
// a program started so): a double click on its title restores it within the screen, with a least
// size (where it has one) that the screen holds, so that the user can make it smaller still.
TEST(ScreenChange, AWindowStartedMaximisedOnASmallScreenIsRestoredWithinIt)
{
    const SmallScreen small;
    ASSERT_TRUE(small.problem().isEmpty()) << small.problem().toStdString();
    const struct {
        const char* name;
        const char* program;
        QString title;
        QStringList env;
    } rows[] = {
        {"tarvekviewer, closed maximised", "tarvekviewer", kViewer, {}},
        {"navello, started maximised", "navello", QStringLiteral("Web Tarvek Browser"), {QStringLiteral("TARVEK_SHOW=maximized")}},
    };
    const QRect screen(QPoint(0, 0), kSmall);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const TestEnv::FreshUser user = TestEnv::FreshUser::named(QString::fromLatin1(row.name));
        Store(user).set({viewer("State")}, {QStringLiteral("2")});
        enum { Maximised, Restoring, Closing, Closed } step = Maximised;
        QRect maximisedFrame, restored;
        std::optional<QSize> least;
        const TestEnv::Watched run = TestEnv::watch(
            TestEnv::programDir() + QLatin1Char('/') + QLatin1String(row.program), {},
            user.environment(QStringList{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("DISPLAY=") + small.name()} + row.env),
            [&] {
                // The page it shows goes into the browser's title.
                const xcb_window_t w = step == Closed ? xcb_window_t(XCB_WINDOW_NONE) : small.windowTitled(row.title, true);
                if (w == XCB_WINDOW_NONE)
                    return false;
                const QRect frame = small.frameRect(w);
                if (step == Maximised && small.maximised(w)) {
                    maximisedFrame = frame;
                    step = small.doubleClickTitle(w) ? Restoring : Closing;
                } else if (step == Restoring && !small.maximised(w) && frame != maximisedFrame) {
                    // Where the program and openbox leave it once they have done all the restore set
                    // going (a busy machine shows the frame openbox restored before the program has
                    // heard of it): it stands still over three rounds in which both answered.
                    restored = frame;
                    for (int still = 0; still < 3;) {
                        if (!TestX::caughtUp(w, small.name()) || !small.synced())
                            return false;
                        const QRect now = small.frameRect(w);
                        still = now == restored ? still + 1 : 0;
                        restored = now;
                    }
                    least = small.leastFrame(w);
                    step = Closing;
                } else if (step == Restoring && small.synced() && small.maximised(w)) {
                    // Handled, and still maximised: a busy machine gave the two clicks too far apart
                    // to make a double click. The user clicks again.
                    step = small.doubleClickTitle(w) ? Restoring : Closing;
                }
                if (step == Closing) {
                    TestX::askToClose(w, small.connection());
                    step = Closed;
                }
                return false;
            },
            kHangMs);
        ASSERT_TRUE(run.ended && step == Closed && restored.isValid())
            << (step == Maximised ? "never shown maximised" : "never restored by the double click") << " "
            << run.output.toStdString();
        EXPECT_TRUE(screen.contains(restored)) << "restored to " << describe(restored).toStdString();
        if (least) {
            EXPECT_TRUE(least->width() <= kSmall.width() && least->height() <= kSmall.height())
                << "its least frame " << least->width() << "x" << least->height() << " is larger than the screen";
        }
    }
}

TEST(ScreenChange, ChosenFrameOutlivesASmallScreenUnlessMovedThere)
{
    const QSize large = QGuiApplication::primaryScreen()->size();
    ASSERT_GE(large.width(), 1600) << "runs on a large screen";
    const QString wm = TestX::startWindowManager();
    ASSERT_TRUE(wm.isEmpty()) << wm.toStdString();
    const SmallScreen small;
    ASSERT_TRUE(small.problem().isEmpty()) << small.problem().toStdString();
    for (const Row& row : rows())
        acrossTheScreens(row, small);
}

} // namespace
