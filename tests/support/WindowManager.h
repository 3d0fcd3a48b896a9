#pragma once
// A real window manager on the test's private X display, and what the display itself says is
// on top at a point. Without a window manager X has no always-on-top band: a window that a
// user's desktop keeps above the others would not be kept there, and stacking faults would
// not show.
#include "platform/ExtendedMessageBox.h"
#include "platform/XDisplay.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

namespace TestX {

inline xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(c, 0, uint16_t(strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> r(xcb_intern_atom_reply(c, cookie, nullptr), &std::free);
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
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

// The root position of `local` inside the top-level window `top`, as the display has it.
inline QPoint onRoot(const QWidget* top, QPoint local)
{
    xcb_connection_t* c = applicationXConnection();
    const xcb_translate_coordinates_cookie_t cookie =
        xcb_translate_coordinates(c, xcb_window_t(top->winId()), root(c), int16_t(local.x()), int16_t(local.y()));
    std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> t(
        xcb_translate_coordinates_reply(c, cookie, nullptr), &std::free);
    return t ? QPoint(t->dst_x, t->dst_y) : QPoint(-1, -1);
}

// Whether the display shows `w` at its own centre: the deepest X window there is w's top-level
// window, and within it w is the control at that point.
inline bool onTopAtItsCentre(const QWidget* w)
{
    const QWidget* top = w->window();
    const QPoint local = w->mapTo(top, w->rect().center());
    if (windowAt(onRoot(top, local)) != xcb_window_t(top->winId()))
        return false;
    return w == top || top->childAt(local) == w;
}

// Whether the display maps the window: with a window manager, once it has framed and placed it.
inline bool viewable(const QWidget* w)
{
    if (!w->isVisible() || !w->windowHandle())
        return false;
    xcb_connection_t* c = applicationXConnection();
    const xcb_get_window_attributes_cookie_t cookie = xcb_get_window_attributes(c, xcb_window_t(w->winId()));
    std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> a(
        xcb_get_window_attributes_reply(c, cookie, nullptr), &std::free);
    return a && a->map_state == XCB_MAP_STATE_VIEWABLE;
}

// Starts openbox on the application's display (once per process) and waits until it manages
// windows. Returns an error text, empty on success.
inline QString startWindowManager()
{
    xcb_connection_t* c = applicationXConnection();
    if (!c)
        return QStringLiteral("not on an X display");
    if (managerRuns(c))
        return {};
    const QString program = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (program.isEmpty())
        return QStringLiteral("openbox is not installed (scripts/deps installs it)");
    // Left running: it ends with the display.
    auto* wm = new QProcess;
    wm->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    wm->start(program, {QStringLiteral("--sm-disable")});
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

// The window's width as the display has it.
inline int widthOnDisplay(const QWidget* w)
{
    xcb_connection_t* c = applicationXConnection();
    const xcb_get_geometry_cookie_t cookie = xcb_get_geometry(c, xcb_window_t(w->winId()));
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> g(xcb_get_geometry_reply(c, cookie, nullptr), &std::free);
    return g ? g->width : -1;
}

// Runs `start` and answers every message box it shows with the box's first button once the
// display shows the box; `look` sees each box first. Returns the boxes' titles. Waits for the
// boxes with a hang guard of a minute, never a time limit: a box the display has not shown a
// minute after it was opened is answered unseen (it would hold `start` for good), and its title
// says so.
inline QStringList boxesOf(const std::function<void()>& start, const std::function<void(ExtendedMessageBox*)>& look)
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
            auto* box = qobject_cast<ExtendedMessageBox*>(w);
            if (!box || !box->isVisible() || box->property("seen").toBool())
                continue;
            if (!box->property("opened").isValid())
                box->setProperty("opened", clock.elapsed());
            const bool shown = viewable(box);
            if (!shown && clock.elapsed() - box->property("opened").toLongLong() < kHangMs)
                continue;
            box->setProperty("seen", true);
            if (shown) {
                titles << box->windowTitle();
                look(box);
            } else {
                titles << box->windowTitle() + QStringLiteral(" [not shown by the display within a minute]");
            }
            if (QAbstractButton* answer = box->buttons().value(0))
                answer->click();
            else
                box->reject();
        }
    });
    poll.start();
    QTimer::singleShot(0, [&] {
        start();
        done = true;
    });
    // Past the bounds the caller's checks of the titles tell what was missing.
    static_cast<void>(QTest::qWaitFor([&] { return done; }, kHangMs));
    // A box that opens after `start` has returned.
    static_cast<void>(QTest::qWaitFor([&] { return !titles.isEmpty() && !QApplication::activeModalWidget(); }, kHangMs));
    return titles;
}

} // namespace TestX
