#pragma once
// A user's clicks, drags and keys on the test's private X display, given as a user gives them
// (xdotool), and what the program did with a click.
#include "platform/XDisplay.h"
#include "tests/support/OutsidePrograms.h"
#include "tests/support/TestEnv.h"
#include "tests/support/WindowManager.h"
#include "tests/support/XWindows.h"

#include <QAbstractNativeEventFilter>
#include <QAction>
#include <QApplication>
#include <QDebug>
#include <QMouseEvent>
#include <QProcess>
#include <QTest>
#include <QWidget>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace TestX {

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

// Drags the window whose frame stands at `frame` from the frame's middle by `by`, the Alt key held,
// as a user moves a window by any part of it under a window manager (xdotool, in a few steps).
// Whether xdotool did its part.
inline bool altDrag(const QRect& frame, QPoint by)
{
    const QPoint from = frame.center();
    QStringList args{QStringLiteral("keydown"), QStringLiteral("alt"), QStringLiteral("mousemove"), QString::number(from.x()),
                     QString::number(from.y()), QStringLiteral("mousedown"), QStringLiteral("1")};
    for (int step = 1; step <= 4; ++step) {
        const QPoint at = from + by * step / 4;
        args << QStringLiteral("sleep") << QStringLiteral("0.1") << QStringLiteral("mousemove") << QString::number(at.x())
             << QString::number(at.y());
    }
    args << QStringLiteral("sleep") << QStringLiteral("0.1") << QStringLiteral("mouseup") << QStringLiteral("1")
         << QStringLiteral("keyup") << QStringLiteral("alt");
    return xdotool(args);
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

} // namespace TestX
