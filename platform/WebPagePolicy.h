#pragma once
#include <QString>
class QUrl;
class QWebEngineView;

// What every embedded browser page may do: pages from the web never reach local files.
namespace WebPagePolicy {
// For the view and the page it shows: local pages can read neither local files nor web
// addresses, and the engine offers no menu of its own (at a right click or the menu key): no
// window of the suite has one, and its items ("Save page", "View page source") would do
// nothing a user could see.
void apply(QWebEngineView* view);
// A page at `from` leading to `to` would take a web page to a local file.
bool remoteToLocal(const QUrl& from, const QUrl& to);
// Where a browser's main frame may go: http, https, about:blank and data: only (other schemes
// could reach local files or hand the address to another program).
bool mainFrameAllowed(const QUrl& to);
// A page's console message as one log line: control characters (line ends and terminal escapes
// included) are shown as \xNN, so a page can neither drive the terminal nor forge log lines;
// addresses in it lose their user name and password first (a line end in a password goes too).
QString consoleLine(const QString& message, int line, const QString& source);
// Whether a console message from `source` is the engine's own (its error page, its internal
// pages), not the web page's.
bool fromEngine(const QString& source);
// Logs a page's console message (category "js"; level 0 info, 1 warning, 2 error); the engine's
// own messages are not logged.
void logConsoleMessage(int level, const QString& message, int line, const QString& source);
}
