#pragma once
// A built program started as a user starts it, its window met on the test's private X display and
// closed as its close button does.
#include "tests/support/TestEnv.h"
#include "tests/support/XWindows.h"

#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <xcb/xcb.h>

#include <functional>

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

} // namespace TestX
