#pragma once
class QUrl;
class QWebEnginePage;

// What every embedded browser page may do: pages from the web never reach local files.
namespace WebPagePolicy {
// Local pages can read neither local files nor web addresses.
void apply(QWebEnginePage* page);
// A page at `from` leading to `to` would take a web page to a local file.
bool remoteToLocal(const QUrl& from, const QUrl& to);
}
