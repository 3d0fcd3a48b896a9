#pragma once
#include <QString>

// How the browser engine ended a navigation of a page's main frame.
enum class LoadEnd {
    Shown,        // the page is shown, also one the server answered with an error status and a body
    Stopped,      // stopped, or given up for another navigation
    Refused,      // nothing took the connection at the server's address
    NoSuchHost,   // the server's name is known to no one
    Cut,          // the connection was reset or closed before a whole answer
    TimedOut,     // the engine gave up waiting for the server
    Untrusted,    // the server's certificate is not one the engine trusts: refused
    LoginNeeded,  // the page asks for a login, and none it was given let it in
    Download,     // the address is a file to download, not a page
    ProcessEnded, // the page's process died while it loaded
    NotAnswering, // the page's process stopped answering (a script of the page never stopped): ended
    NotStarted,   // the engine showed no sign of loading the address (it drops one it cannot read)
    Failed,       // any other failure that shows nothing of the page
};

namespace LoadEnds {
// What happened, in plain words, for a box or a status line: "the server refused the
// connection". `code` is the engine's error number or the server's status (Failed only).
QString words(LoadEnd end, int code = 0);
// The box's text that a navigation to `shownAddress` (already without its user part) failed.
QString failedText(const QString& shownAddress, LoadEnd end, int code = 0);
}
