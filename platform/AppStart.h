#pragma once
#include <QString>
#include <functional>
#include <memory>

class QApplication;
class QWidget;
class SingleInstance;

// Start of every program of the suite.
namespace AppStart {
// Whether a program runs as one copy at a time (its instance lock) or as many as are started;
// OneToldOfOtherStarts: one copy, which is told of each start it keeps out (onOtherStart).
enum class Copies { Many, One, OneToldOfOtherStarts };

// Before QApplication: keeps the signal dispositions and environment the program was started
// with for the programs it starts (Launcher), ignores SIGXFSZ (a write past the file-size limit then fails with EFBIG
// and takes its failure path instead of ending the program), routes SIGTERM, SIGINT and SIGHUP
// to the program's quit (setQuit; a signal the program was started with ignored stays ignored),
// keeps the start environment for the programs it starts, ends the program
// (status 1, one line on standard error) when there is no display and no platform is named,
// or the display named cannot be opened or has no such screen; for Copies::One (and no
// screenshot pass) takes the instance lock, ending at once with status 0 when another copy
// runs, or with status 1 when the lock cannot be taken (the user is told why, with the path);
// for Copies::OneToldOfOtherStarts, a start kept out first tells the running copy (which takes
// nothing from it but the news) and waits for its answer, and goes on as the copy that runs where
// that one ended before it heard; the copy that runs listens from the moment it holds the lock;
// picks xcb when an X display exists (windows can be placed and captured) or Wayland when only
// that exists, takes HOME from the user database when it is unset, starts no session bus where
// there is none (the bus library would launch one for the display that outlives the program;
// the outside programs it starts are told so too), prepares the browser engine
// and keeps its informational log off the console unless QT_LOGGING_RULES asks for it, and has
// the engine's helper processes ended and reaped as the process ends, after the engine's own
// teardown, so none is left for the system to reap.
// Then creates the application, installs the font table and the look, keeps the windows within
// the screens (Window::keepWithinScreens; not in the screenshot pass, which draws each window at
// its own size), turns off quit-on-last-window-closed and sends settings failures to the user.
std::unique_ptr<QApplication> create(int& argc, char** argv, const QString& programName,
                                     Copies copies = Copies::Many);
// The browser engine's switches, set by create() once the application exists (the engine reads them
// when it first starts), unless the user gives their own: no background traffic, no sandbox as root
// (which it refuses to run under), no GPU where there is none to draw with (offscreen, or an X
// display without direct rendering, where the engine's GPU side would only draw in software and
// report its failed starts on the console), none of the engine's own log lines below a fatal one
// (an untrusted certificate, a refused connection: the windows tell these themselves), and a
// process of its own for every site (a frame of another site too, so that one whose script never
// stops holds up only itself, and its page is still read and shown; under it the engine fails a
// check and ends the program on a page given as text with a web address for its base, so pages are
// loaded from their addresses). A program that makes its application itself (a test, a benchmark)
// calls it after that, so that its engine runs as the programs' does.
void chooseEngineSwitches();
// The instance lock create() took for Copies::One (held until exec() returns), else nullptr.
SingleInstance* heldInstance();
// Copies::OneToldOfOtherStarts: what the copy that runs does when it is told of a start it kept
// out, from its event loop (also inside the waits of its handlers), once for the starts told at
// one time. A start told before this is set came before the program took up its task: the
// program sets it before it reads its task, and that read takes in what the start came for.
void onOtherStart(std::function<void()> told);
// What a quit signal (SIGTERM, SIGINT, SIGHUP) runs: the program's own quit, the way its main
// window ends the program, without questions; ProgramEnd::endProgram() follows in any case.
// The first sets every quit signal back to the system's handling: a second one, of whatever
// kind, ends the program the system's way, also while its window thread is stuck.
void setQuit(std::function<void()> quit);
// The line printed when there is no display, the one named cannot be opened or has no such
// screen ("" when it opens, or a platform other than xcb or Wayland is named). It says how to
// run without a screen: scripts/run for the main program, offscreen or xvfb-run for the others.
QString missingDisplay(const QString& programName);
// Shows a program's first window as TARVEK_SHOW asks (minimised, normal, maximised).
void showFirstWindow(QWidget* w);
// Screenshots: when TARVEK_SCREENSHOTS names a folder, each registered scene is prepared,
// rendered to <folder>/<program>-<scene>.png, and the program ends.
void addScene(const QString& name, std::function<QWidget*()> prepare);
// The folder TARVEK_SCREENSHOTS names: the one test of the variable for every program. Empty
// (also when the variable is set but empty) for an ordinary start.
QString screenshotFolder();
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
}
