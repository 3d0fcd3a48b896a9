#pragma once
#include <QString>
#include <functional>
#include <memory>

class QApplication;
class QWidget;

// Start of every program of the suite.
namespace AppStart {
// Before QApplication: picks the xcb platform when none is set and a display exists,
// prepares the browser engine. Then creates the application, installs the font table and
// the look, and turns off quit-on-last-window-closed.
std::unique_ptr<QApplication> create(int& argc, char** argv, const QString& programName);
// Shows a program's first window as TARVEK_SHOW asks (minimised, normal, maximised).
void showFirstWindow(QWidget* w);
// Screenshots: when TARVEK_SCREENSHOTS names a folder, each registered scene is prepared,
// rendered to <folder>/<program>-<scene>.png, and the program ends.
void addScene(const QString& name, std::function<QWidget*()> prepare);
// A program whose windows are not built yet: one empty main window titled with its name.
int runEmptyWindow(int& argc, char** argv, const QString& programName);
// Runs the event loop (or the screenshot pass); returns the exit code.
int exec();
}
