#pragma once
#include "platform/DesktopOpener.h"

#include <QString>
#include <functional>

// Opens a web address or a saved file in a browser: the desktop's opener (xdg-open), then
// x-www-browser (each only when on PATH), then the address file prefs.txt and the suite's
// small browser. Only http, https and local files are opened.
//
// An outside opener that starts is watched until it ends: one that ends with a failure (a
// desktop with no browser: "no method available") counts as no browser, and the chain goes on
// from the next step then. What the opener writes on its error output may name the address with
// its login: it never reaches the program's error output; its reason is logged with every login
// left out.
namespace WebOpener {
enum class Result { Opened, OpenedInSmallBrowser, Failed, Refused };
// withSmallBrowser false: only the two outside browsers are tried. Opened says an outside
// opener started; when the chain fails after it, `failedLater` runs then, once (on this thread,
// from its event loop), and never when a later step opens the address.
Result open(const QString& address, bool withSmallBrowser = true, std::function<void()> failedLater = {});
inline bool succeeded(Result r) { return r == Result::Opened || r == Result::OpenedInSmallBrowser; }
// open() with the caller's box for a chain that fails: at once, as it stands, waited for; or
// when the chain fails later, after `takeBack` (a caller takes back what it said of the opening),
// in a box nothing waits for. `closed` runs once the box has been closed, either way.
Result openOrTell(const QString& address, const DesktopOpener::FailureBox& box, bool withSmallBrowser = true,
                  std::function<void()> takeBack = {}, std::function<void()> closed = {});
// Writes prefs.txt in dataDir() with the one address line.
bool writeAddressFile(const QString& address);
// The address normalised for the chain (a local path becomes file://...); "" when refused.
QString normalise(const QString& address);
// An opener's reason for its failure (DesktopOpener::reasonOf) as the log shows it: `address`,
// and every other address in it, without its login; only the opener's status where the
// address's password is left in it all the same.
QString reasonShown(const QString& opener, int status, const QByteArray& errorOutput, const QString& address);
}
