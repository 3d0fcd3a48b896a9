#pragma once
// A built program started as a user starts it, its window met on the test's private X display and
// closed as its close button does.
#include "tests/support/LateWindowManager.h"
#include "tests/support/TestEnv.h"
#include "tests/support/WindowManager.h"
#include "tests/support/XWindows.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTest>
#include <xcb/xcb.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

namespace TestX {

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

// A built program started as a user starts it, held (stopped) from the moment the display first
// shows its window titled as `titled` takes, before it has heard of that showing: as a busy machine
// holds a program up in its window's first moment on screen. Under a window manager the manager is
// held while the program runs, so that the window shows only while the program is held; without
// one the display's maps are taken here (as a window manager takes them) and the window's is done
// with the program held.
class FirstShowing {
public:
    FirstShowing(const QString& program, const QProcessEnvironment& env, const std::function<bool(const QString&)>& titled,
                 int hangMs)
    {
        // Without a manager the root's maps are taken before the program can ask for one.
        const pid_t wm = windowManagerProcess();
        if (wm <= 0 && !takeTheRoot())
            return;
        m_program.setProcessEnvironment(env);
        m_program.setProcessChannelMode(QProcess::MergedChannels);
        m_program.start(TestEnv::programDir() + QLatin1Char('/') + program, {});
        if (!m_program.waitForStarted(hangMs)) {
            m_problem = program + QStringLiteral(" did not start: ") + m_program.errorString();
            return;
        }
        m_window = wm > 0 ? shownUnderManager(wm, titled, hangMs) : shownWithoutManager(titled, hangMs);
        if (m_window == XCB_WINDOW_NONE && m_problem.isEmpty())
            m_problem = QStringLiteral("its window was never shown: ") + QString::fromLocal8Bit(m_program.readAll());
    }
    ~FirstShowing()
    {
        m_held.reset();
        if (m_program.state() != QProcess::NotRunning) {
            m_program.kill();
            m_program.waitForFinished(60000);
        }
    }
    FirstShowing(const FirstShowing&) = delete;
    FirstShowing& operator=(const FirstShowing&) = delete;

    // The window, shown; none where it never was (problem() says why).
    xcb_window_t window() const { return m_window; }
    QString problem() const { return m_problem; }
    // The program runs on.
    void letGo() { m_held.reset(); }
    // The program is held again.
    void hold() { m_held.emplace(pid_t(m_program.processId())); }
    // Asks the window to close, as its close button does, and waits for the program's end: what it
    // wrote when it did not end by itself with status 0, else empty.
    QString closed(int hangMs)
    {
        letGo();
        askToClose(m_window);
        if (m_program.waitForFinished(hangMs) && m_program.exitStatus() == QProcess::NormalExit && m_program.exitCode() == 0)
            return {};
        return QStringLiteral("it did not end by its close: ") + QString::fromLocal8Bit(m_program.readAll());
    }

private:
    bool running() const { return m_program.state() == QProcess::Running; }

    // The manager held while the program runs, and the program while the manager runs: once the
    // manager has handled all it was asked with the program held, the window shows or the program
    // had not asked yet, and runs on a moment.
    xcb_window_t shownUnderManager(pid_t wm, const std::function<bool(const QString&)>& titled, int hangMs)
    {
        std::optional<StoppedProcess> manager(wm);
        QElapsedTimer waited;
        waited.start();
        while (running() && waited.elapsed() < hangMs) {
            const xcb_window_t w = windowTitled(titled, false);
            if (w != XCB_WINDOW_NONE) {
                m_held.emplace(pid_t(m_program.processId()));
                manager.reset();
                if (!syncWithWindowManager())
                    return XCB_WINDOW_NONE;
                if (viewable(w))
                    return w;
                manager.emplace(wm);
                m_held.reset();
            }
            QTest::qWait(20);
        }
        return XCB_WINDOW_NONE;
    }

    // The root's maps and configures taken on a connection of this binary's (SubstructureRedirect,
    // as a window manager takes them): whether it could.
    bool takeTheRoot()
    {
        m_root.reset(xcb_connect(nullptr, nullptr));
        if (xcb_connection_has_error(m_root.get())) {
            m_problem = QStringLiteral("no connection of the test's own to the display");
            return false;
        }
        const uint32_t redirect = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
        const std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> refused(
            xcb_request_check(m_root.get(), xcb_change_window_attributes_checked(m_root.get(), root(m_root.get()),
                                                                                 XCB_CW_EVENT_MASK, &redirect)),
            &std::free);
        if (refused)
            m_problem = QStringLiteral("another client takes the display's maps");
        return !refused;
    }

    // The root's maps and configures, taken (takeTheRoot), done as asked, but the window's map: that
    // is done once the program is held, after the root is let go.
    xcb_window_t shownWithoutManager(const std::function<bool(const QString&)>& titled, int hangMs)
    {
        const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> c = std::move(m_root);
        const xcb_window_t r = root(c.get());
        // Done as asked: a configure, a restack, a map of a window not looked for.
        const auto doAsAsked = [&c](const xcb_generic_event_t* e) {
            const uint8_t kind = e->response_type & 0x7f;
            if (kind == XCB_CONFIGURE_REQUEST) {
                const auto* asked = reinterpret_cast<const xcb_configure_request_event_t*>(e);
                // The values in the order of their bits, as the request carries them.
                const uint32_t values[] = {uint32_t(asked->x), uint32_t(asked->y), asked->width, asked->height,
                                           asked->border_width, asked->sibling, asked->stack_mode};
                uint32_t given[7];
                int count = 0;
                for (int bit = 0; bit < 7; ++bit)
                    if (asked->value_mask & (1u << bit))
                        given[count++] = values[bit];
                xcb_configure_window(c.get(), asked->window, asked->value_mask, given);
            } else if (kind == XCB_MAP_REQUEST) {
                xcb_map_window(c.get(), reinterpret_cast<const xcb_map_request_event_t*>(e)->window);
            } else if (kind == XCB_CIRCULATE_REQUEST) {
                const auto* asked = reinterpret_cast<const xcb_circulate_request_event_t*>(e);
                xcb_circulate_window(c.get(), asked->place, asked->window);
            }
        };
        QElapsedTimer waited;
        waited.start();
        while (running() && waited.elapsed() < hangMs) {
            const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> e(xcb_poll_for_event(c.get()), &std::free);
            if (!e) {
                QTest::qWait(2);
                continue;
            }
            const uint8_t kind = e->response_type & 0x7f;
            const xcb_window_t w =
                kind == XCB_MAP_REQUEST ? reinterpret_cast<const xcb_map_request_event_t*>(e.get())->window : 0;
            if (w != XCB_WINDOW_NONE && titled(titleOf(w))) {
                m_held.emplace(pid_t(m_program.processId()));
                const uint32_t none = XCB_EVENT_MASK_NO_EVENT;
                xcb_change_window_attributes(c.get(), r, XCB_CW_EVENT_MASK, &none);
                xcb_map_window(c.get(), w);
                // What was asked before the root was let go is done too, as a window manager that
                // leaves does it.
                std::free(xcb_get_input_focus_reply(c.get(), xcb_get_input_focus(c.get()), nullptr));
                while (xcb_generic_event_t* left = xcb_poll_for_event(c.get())) {
                    doAsAsked(left);
                    std::free(left);
                }
                std::free(xcb_get_input_focus_reply(c.get(), xcb_get_input_focus(c.get()), nullptr));
                return w;
            }
            doAsAsked(e.get());
            xcb_flush(c.get());
        }
        return XCB_WINDOW_NONE;
    }

    QProcess m_program;
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> m_root{nullptr, &xcb_disconnect};
    std::optional<StoppedProcess> m_held;
    xcb_window_t m_window = XCB_WINDOW_NONE;
    QString m_problem;
};

} // namespace TestX
