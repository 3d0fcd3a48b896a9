#pragma once
#include "platform/LoadEnd.h"
#include "platform/OwnTime.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <functional>

class PageWatch;
class QAuthenticator;
class QWebEngineLoadingInfo;
class QWebEnginePage;
class QWidget;

// The loads of one engine page, as the suite's browsers take them.
//
// Only the navigation of the main frame may ask for a login: its request for one is put to the user
// in the login box (Dialogs::login), at most once a load, naming the address that asked. What is
// typed goes with one request and is kept for the protected area that asked (the origin and the
// realm its server named) for the program's run (GivenLogins), in memory only. A Cancel, or a
// second request for a login, has the engine ask again for nothing, and the load ends as
// LoginNeeded; a login so refused leaves its area with none, and other areas as they were. A part of the page that asks (a picture, a frame, a script, of
// the page's own origin or another) gets no box and no login: it fails as a part that cannot be
// fetched, and the page stays as it is. (A part of the page's own origin in a realm that was
// answered is sent the login given by the engine itself, unasked.) The box closes as a Cancel when
// the load it is for ends, is stopped, or another navigation is started.
//
// An address the engine would download instead of showing is not downloaded and ends the load as
// Download. A certificate the engine does not trust is refused (as the engine itself does): the
// load ends as Untrusted. The engine ends no load for a download: downloadRefused() says when one
// was refused. An address the engine drops without a word (one whose host it cannot read) ends
// as notStarted() when the engine shows no sign of loading it within kStartMs of the program's own
// time (OwnTime), looked at twice with the event loop free in between: the engine drops an address
// within the call that hands it over, and shows that it took one through this program's own event
// loop, so neither a busy machine that keeps the program from running nor a program held up
// meanwhile tells a started load that it did not start. An address the engine names as its
// requested one after the call has been taken: nothing is awaited of it.
//
// A page is left for another (navigate(), leaveThen()) by ending its process first: the next page,
// of its site or another, takes a fresh process, which no script of the page left holds up (one that
// never stops, or one that loops as the page unloads). A page left where it stands (stop(), leave())
// is watched (PageWatch): its process, should it run a script of the page without answering, is
// ended. A page whose own load or read is awaited is never ended for the time its scripts run: the
// caller's time-out and the user's leaving bound it.
class PageLoads final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PageLoads)
public:
    // How long the engine may take to show that it loads an address it was given: as much of the
    // wall clock and as much of the program's own time (OwnTime).
    static constexpr int kStartMs = 5000;
    // The second look at a start overdue, after the event loop had this much of the program's own
    // time to take in what the engine queued meanwhile.
    static constexpr int kSecondLookMs = 250;

    // Watches `page`, whose child it becomes; boxes go over `boxParent`.
    PageLoads(QWebEnginePage* page, QWidget* boxParent);
    // The verdict on the load that ended with `info` (one that has not just started).
    LoadEnd verdict(const QWebEngineLoadingInfo& info) const;
    // The page's navigation hook let its main frame go to `url` (a server's redirect included):
    // the one address that may ask for a login now.
    void mainFrameNavigation(const QUrl& url);
    // Has `load` tell the engine to load `url` (not a move within the page on show), once the page
    // on show is left (leaveThen()): a login box still open closes, and the engine has kStartMs to
    // show that it took the address.
    void navigate(const QUrl& url, std::function<void()> load);
    // Leaves the page on show for what `then` starts (a navigation of the program's): the process of
    // the document on show is ended, and `then` runs once the engine has told of its end, from the
    // event loop; at once where no document is on show. A later call's `then` replaces one still
    // waiting; stop() drops it.
    void leaveThen(std::function<void()> then);
    // Whether a page is being left: the end of its process, and of its load, is no failure of the
    // page asked for next.
    bool leaving() const { return m_leaving; }
    // The browser is told to stop: a login box still open closes, nothing more is awaited, and the
    // page is left where it stands (leave()).
    void stop();
    // Nothing of the page on show is awaited or wanted any more: its process is ended should it run
    // a script without answering (PageWatch), until the next load starts.
    void leave();
    // How the page's process ended: NotAnswering when the watch ended it since the last load
    // began, ProcessEnded otherwise.
    LoadEnd processEnd() const { return m_unanswered ? LoadEnd::NotAnswering : LoadEnd::ProcessEnded; }
signals:
    // The page's navigation to `url` was a file to download, refused: it ends no other way.
    void downloadRefused(const QUrl& url);
    // The engine showed no sign of loading `url` (given to navigate()) within kStartMs.
    void notStarted(const QUrl& url);
private:
    void answerLogin(const QUrl& url, QAuthenticator* login);
    void closeBox();
    // The engine shows that it took the address it was given last.
    void started();
    void startGuardDue();
    // Hands the engine `url` by `load` and watches for its start.
    void hand(const QUrl& url, const std::function<void()>& load);
    // The process of the page being left has ended: what was to follow starts.
    void left();
    // How often a page being left is looked at, and how much of the program's own time (OwnTime)
    // after its process ended the engine has to tell of that end before the page is left all the
    // same.
    static constexpr int kLeftGuardMs = 500;
    static constexpr int kLeftUntoldMs = 10000;
    QWebEnginePage* m_page;
    QPointer<QWidget> m_boxParent;
    QUrl m_mainFrame;      // where the main frame goes, without user part and fragment
    bool m_loginAsked = false;
    bool m_loginGiven = false;   // this load's box gave a login
    QUrl m_loginPage;            // for this page's origin
    QString m_loginRealm;        // and this realm
    QUrl m_loginRefused;   // the address that got no login, without its user part
    QUrl m_boxFor;         // the address the open login box asks for
    QPointer<QObject> m_box;     // destroyed: the open login box closes
    bool m_download = false;
    QTimer m_startGuard;
    OwnTime m_startOwnTime;      // since the address was handed over
    int m_overdueAt = -1;        // the program's own time when the start was first found overdue
    QUrl m_starting;             // the address given last
    bool m_startSeen = true;
    bool m_handing = false;      // inside the call that hands the engine an address
    PageWatch* m_watch;
    bool m_leaving = false;      // the page's process was ended to leave it; its end not told yet
    bool m_endUntold = false;    // the watch ended the page's process; the engine has not told of it yet
    std::function<void()> m_afterLeave;
    QTimer m_leftGuard;
    bool m_leftEndSeen = false;  // the process of the page being left was seen ended
    OwnTime m_leftOwnTime;       // since then
    bool m_unanswered = false;   // the watch ended the page's process since the last load began
};
