#pragma once
#include <QString>
#include <functional>

class QLabel;
class QWidget;

// Starts a program of the suite in a normal window; a failed start shows that program's box.
// The boxes of the main program, the viewer, Lupeon and the assistant name the path that was
// started; the movie player's names its file.
namespace LaunchMessages {
enum class Program { Tarvekon, Viewer, Lupeon, Assistant, MoviePlayer };
// The failed start's box.
QString text(Program p);
QString title(Program p);
int style(Program p);
// True when it started; otherwise the box was shown, under the program's title or the
// caller's own ("Movie Player Load Error 3456").
bool startOrSay(Program p, QWidget* owner, const QString& ownTitle = {});
// Opens a picture in the web browser, its path as one argument; a failure shows the box
// "Information About Files Not Found". True when a browser started; should it fail after all,
// `takeBack` runs, then the box comes.
bool openPictureInBrowser(const QString& path, QWidget* owner, std::function<void()> takeBack = {});
// Hides the status "Open Using IE" where `status` still shows it.
std::function<void()> takeBackOpening(QLabel* status);
}
