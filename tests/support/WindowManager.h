#pragma once
// A real window manager on the test's private X display, started once, and a test's waits for it.
// Without a window manager X has no always-on-top band: a window that a user's desktop keeps above
// the others would not be kept there, and stacking faults would not show.
#include "platform/XDisplay.h"
#include "tests/support/Leftovers.h"
#include "tests/support/OutsidePrograms.h"
#include "tests/support/ProcessTree.h"
#include "tests/support/XWindows.h"

#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <unistd.h>

namespace TestX {

// True once a window manager has said so on the root window.
inline bool managerRuns(xcb_connection_t* c)
{
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(c, 0, root(c), atom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> r(xcb_get_property_reply(c, cookie, nullptr), &std::free);
    return r && xcb_get_property_value_length(r.get()) > 0;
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

// The window manager this process started (startWindowManager), or 0: a test stops it a moment
// (SIGSTOP) to answer late, as a busy machine keeps it from a core.
inline pid_t windowManagerProcess()
{
    for (const ProcessTree::Process& p : ProcessTree::running(::getpid()))
        if (p.exe.endsWith(QLatin1String("/openbox")))
            return p.pid;
    return 0;
}

// Asks the window manager on `c` a question it answers only after every event the display gave it
// before, the requests on `c` included: the frame it would give a new window (_NET_REQUEST_FRAME_
// EXTENTS), answered by writing _NET_FRAME_EXTENTS on that window, which is returned (told to `c`
// as a property change where `eventMask` asks so); the caller destroys it.
inline xcb_window_t askWindowManager(xcb_connection_t* c, uint32_t eventMask = 0)
{
    const xcb_window_t probe = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, root(c), 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &eventMask);
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = probe;
    request.type = atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    xcb_send_event(c, 0, root(c), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(c);
    return probe;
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
    const xcb_window_t probe = askWindowManager(c);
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

} // namespace TestX
