#pragma once
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

// Opens a folder or a file with the desktop's own handler (xdg-open), with one argument.
namespace DesktopOpener {
// The box a caller shows when a folder or file cannot be opened.
struct FailureBox {
    QString text;
    QString title;
    int style = 0;
    QPointer<QWidget> owner{};
};
// False at once when the path is empty or missing, or the opener cannot be started. When the
// opener starts but ends with a failure (a desktop with no handler for folders: "no method
// available"), `failed` runs then with its reason; without `failed` the reason is only logged.
bool open(const QString& path, std::function<void(const QString& reason)> failed = {});
// Opens `path` and tells `box` when that fails: at once as the box stands, or when the opener
// ends with a failure, with the opener's reason under the box's text (nothing waits for it). In
// that later case `takeBack` runs first, so a caller takes back what it said of the opening.
bool openOrTell(const QString& path, const FailureBox& box, std::function<void()> takeBack = {});
// Shows the box: as it stands without a reason; with one, under its text, in a box nothing
// waits for (it comes while the program goes on).
void tell(const FailureBox& box, const QString& reason = {});
// The reason an opener gives for its failure: the last lines of its error output, control
// characters left out, and without the lines its shell wrote for the programs it tried that are
// not installed ("lynx: not found"); else its exit status.
QString reasonOf(const QString& opener, int status, const QByteArray& errorOutput);
// Hands an address of another kind ("mailto:...") to the desktop's handler of its scheme.
bool openAddress(const QString& address);
}
