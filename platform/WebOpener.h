#pragma once
#include <QString>

// Opens a web address or a saved file in a browser: the desktop's opener (xdg-open), then
// x-www-browser (each only when on PATH), then the address file prefs.txt and the suite's
// small browser. Only http, https and local files are opened.
namespace WebOpener {
enum class Result { Opened, OpenedInSmallBrowser, Failed, Refused };
// withSmallBrowser false: only the two outside browsers are tried.
Result open(const QString& address, bool withSmallBrowser = true);
inline bool succeeded(Result r) { return r == Result::Opened || r == Result::OpenedInSmallBrowser; }
// Writes prefs.txt in dataDir() with the one address line.
bool writeAddressFile(const QString& address);
// The address normalised for the chain (a local path becomes file://...); "" when refused.
QString normalise(const QString& address);
}
