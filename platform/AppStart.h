#pragma once
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QApplication;
class QWidget;
class SingleInstance;

// Start of every program of the suite.
namespace AppStart {
// Before QApplication: keeps the start environment for outside programs, ends the program
// (status 1, one line on standard error) when there is no display and no platform is named,
// or the display named cannot be opened,
// picks xcb when an X display exists (windows can be placed and captured) or Wayland when only
// that exists, takes HOME from the user database when it is unset, prepares the browser engine
// and keeps its informational log off the console unless QT_LOGGING_RULES asks for it.
// Then creates the application, installs the font table and the look, turns off
// quit-on-last-window-closed and sends settings failures to the user.
std::unique_ptr<QApplication> create(int& argc, char** argv, const QString& programName);
// The line printed when there is no display or the one named cannot be opened ("" when it
// opens, or a platform other than xcb or Wayland is named). It says how to run without a
// screen: scripts/run for the main program, offscreen or xvfb-run for the others.
QString missingDisplay(const QString& programName);
// Shows a program's first window as TARVEK_SHOW asks (minimised, normal, maximised).
void showFirstWindow(QWidget* w);
// Screenshots: when TARVEK_SCREENSHOTS names a folder, each registered scene is prepared,
// rendered to <folder>/<program>-<scene>.png, and the program ends.
void addScene(const QString& name, std::function<QWidget*()> prepare);
// A program whose windows are not built yet: one empty main window titled with its name;
// closing it ends the program with status 0.
int runEmptyWindow(int& argc, char** argv, const QString& programName);
// Runs the event loop (or the screenshot pass); returns the exit code. When
// TARVEK_CLOSE_AFTER holds a number of milliseconds, the program's shown windows are closed
// as a user would close them, once that time has passed and a window is shown.
int exec();
// Tells the user what went wrong: one line on standard error and, where a screen can show it,
// a box (after the running handler, so no handler is interrupted).
void tellUser(const QString& title, const QString& text);
// Takes the program's instance lock. Nothing when this is the only copy; otherwise the status
// to end with: 0 when another copy runs (quietly), 1 when the lock cannot be taken (the user
// is told why, with the path).
std::optional<int> claimInstance(SingleInstance& lock);
}
