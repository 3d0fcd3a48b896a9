#pragma once
class QUrl;
class QWebEnginePage;

// What every embedded browser page may do: pages from the web never reach local files.
namespace WebPagePolicy {
// Local pages can read neither local files nor web addresses.
void apply(QWebEnginePage* page);
// A page at `from` leading to `to` would take a web page to a local file.
bool remoteToLocal(const QUrl& from, const QUrl& to);
// Where a browser's main frame may go: http, https, about:blank and data: only (other schemes
// could reach local files or hand the address to another program).
bool mainFrameAllowed(const QUrl& to);
}
