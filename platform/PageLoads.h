#pragma once
#include "platform/LoadEnd.h"
#include "platform/OwnTime.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <cstdint>
#include <functional>
#include <optional>

class PageWatch;
class QAuthenticator;
class QLabel;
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
// was refused. An address the engine drops without a word (one whose host it cannot read) ends as
// notStarted(). The engine tells within the call that hands an address over whether it took it: a
// taken address is its requested one at once (in its own spelling), a dropped one leaves the
// requested address as it was. Only an address that left it as it was, and does not read as the
// page already asked for, is dropped: it is told once the engine has shown no sign of loading it
// within kStartMs of the program's own time (OwnTime), looked at twice with the event loop free in
// between. No time of a busy machine, the program's or the engine's processes', ever tells a taken
// address that it did not start.
//
// The page's life is one phase, kept here alone and asked by the views (phase()):
//
//                     a hand-over, a step run,
//                     or the page's own start             the load ends
//   None/Shown/Ended ─────────────────────────► Loading ─────────────────► Shown
//                                                  │                         │
//                                                  │ its process ends        │ its process ends
//                                                  ▼                         ▼
//                                                Ended ◄─────────────────────┘
//
//   navigate() or step() while the page has a process, or one whose end is not told yet: Leaving
//   (its process is ended, and so is any the engine names for it meanwhile; the step asked waits,
//   one asked after it in its place, leading on from it) ── the engine tells of that end ──► Ended,
//   the step runs ──► Loading
//
// Beside the phase, left(): nothing of the page is awaited (stop(), leave()); it is watched
// (PageWatch) and its process ended should it run a script without answering, or a thread of it
// without rest. A new load clears it, but for the page that steps asked while it was left lead to.
//
// Every report of the engine is matched to what it belongs to: the end of a load counts only while
// that load is the page's (not while the page is left for the next, nor after its process ended);
// the end of a process counts once, and only when the page's process has ended (a late report of a
// process ended to leave its page, or of one the watch ended, arrives while the next one runs, and
// counts for nothing). The engine tells no new start for a load handed after a process ended:
// the load is the page's from the hand-over.
//
// A page is left for another (navigate(), step()) by ending its process first: the next page, of its
// site or another, takes a fresh process, which no script of the page left holds up (one that never
// stops, or one that loops as the page unloads). A page left where it stands (stop(), leave()) is
// watched (PageWatch): its process, should it run a script of the page without answering, is ended.
// A page whose own load or read is awaited is never ended for the time its scripts run: the caller's
// time-out and the user's leaving bound it. Where the page's process ended while it was the page's,
// the view says so in a line of its own over it (endNote()), until the next load begins.
class PageLoads final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PageLoads)
public:
    // Where the page's life stands.
    enum class Phase {
        None,     // no load asked for yet
        Loading,  // a load runs: handed over, or started by the page itself
        Shown,    // the last load ended (shown, or failed with nothing of the page shown)
        Leaving,  // the page's process is being ended; the step asked waits for its end
        Ended,    // the page's process ended while it was the page's: nothing of it is left
    };
    // How the engine is moved: each user's or program's step, leading on from those asked before.
    enum class Step { Back, Forward, Reload };

    // How long the engine may take to show that it loads an address it was given, where the call
    // that hands it over could not tell: as much of the wall clock and of the program's own time.
    static constexpr int kStartMs = 5000;
    // The second look at a start overdue, after the event loop had this much of the program's own
    // time to take in what the engine queued meanwhile.
    static constexpr int kSecondLookMs = 250;
    // How much of the program's own time after the process of a page being left ended the engine
    // has to tell of that end before the page is left all the same.
    static constexpr int kLeftUntoldMs = 10000;

    // Watches `page`, whose child it becomes; boxes go over `boxParent`.
    PageLoads(QWebEnginePage* page, QWidget* boxParent);
    Phase phase() const { return m_phase; }
    // Whether a load runs or a step asked waits for the page to be left.
    bool busy() const { return m_phase == Phase::Loading || bool(m_step); }
    // Whether nothing of the page is awaited (stop(), leave()): it is watched.
    bool left() const { return m_left; }
    // Counts the loads asked for and begun: a report kept for later names the load it was for.
    uint64_t loadCount() const { return m_loadCount; }
    // The history entry the steps asked lead to (the engine's current one when none is asked), and
    // the number of entries there are then: an address asked is an entry after the one the steps
    // before it lead to, with none after it, until its load ends.
    int historyIndex() const;
    int historyCount() const;
    // The verdict on the load that ended with `info` (one that has not just started).
    LoadEnd verdict(const QWebEngineLoadingInfo& info) const;
    // The page's navigation hook let its main frame go to `url` (a server's redirect included):
    // the one address that may ask for a login now.
    void mainFrameNavigation(const QUrl& url);
    // Has `load` tell the engine to load `url` (not a move within the page on show), once the page
    // on show is left, unless a step asked before then leads on from it in its place: a login box
    // still open closes, and the engine's start is watched.
    void navigate(const QUrl& url, std::function<void()> load);
    // Moves through the history or reloads, once the page on show is left, in place of a step asked
    // before that waits still. Back and Forward each move one entry from where the steps before lead
    // (an address asked included), however quickly they follow each other; one with no entry to go
    // to does nothing. A Reload loads afresh the page the steps before lead to.
    void step(Step step);
    // The browser is told to stop: a login box still open closes, a step still waiting is dropped,
    // nothing more is awaited, and the page is left where it stands (leave()).
    void stop();
    // Nothing of the page on show is awaited or wanted any more: its process is ended should it run
    // a script without answering (PageWatch), until the next load starts; while a step waits, nothing
    // of the page it leads to is awaited either.
    void leave();
    // The line over the page that says its process ended; none while the page has its process.
    const QLabel* endNote() const { return m_endNote; }
    // How the page's process ended: NotAnswering when the watch ended it since the last load
    // began, ProcessEnded otherwise.
    LoadEnd processEnd() const { return m_unanswered ? LoadEnd::NotAnswering : LoadEnd::ProcessEnded; }
signals:
    // A load became the page's (handed over, or begun by the engine): the phase is Loading.
    void loadBegan();
    // The load that was the page's ended as `info` says (the phase is Shown); also a stopped one's
    // end that comes after stop().
    void loadEnded(const QWebEngineLoadingInfo& info);
    // The page's process ended while it was the page's, as `end` says; `loading`: a load was the
    // page's then (the phase is Ended).
    void processEnded(LoadEnd end, bool loading);
    // The process of a page being left has ended: nothing of that page is left.
    void pageLeft();
    // The page's navigation to `url` was a file to download, refused: it ends no other way.
    void downloadRefused(const QUrl& url);
    // The engine showed no sign of loading `url` (given to navigate()): dropped.
    void notStarted(const QUrl& url);
private:
    void answerLogin(const QUrl& url, QAuthenticator* login);
    void closeBox();
    // The engine shows that it took the address it was given last.
    void started();
    void startGuardDue();
    // Hands the engine `url` by `load` and watches for its start.
    void hand(const QUrl& url, const std::function<void()>& load);
    // Has `run` run once the page is left, in place of a step asked before that waits still: each
    // step leads on from the ones asked before it (the aim), so the last one asked goes where they
    // all lead, and the engine is moved once.
    void queue(std::function<void()> run);
    // Loads entry `entry` of the history afresh (the engine drops a move to the entry it shows).
    void goTo(int entry);
    // The history entry the engine shows (-1: none), whatever move is under way.
    int shownEntry() const;
    // The process of the page being left has ended: the step waiting runs.
    void leftNow();
    void begin();                  // a load becomes the page's
    void processGone(int status);  // the engine told of the end of a page process
    void setLeft(bool left);
    void showEndNote();
    bool eventFilter(QObject* watched, QEvent* e) override;
    // How often a page being left is looked at.
    static constexpr int kLeftGuardMs = 500;
    QWebEnginePage* m_page;
    QPointer<QWidget> m_boxParent;
    Phase m_phase = Phase::None;
    bool m_left = false;
    bool m_leaveReached = false;   // the page the waiting steps lead to is left as it comes
    uint64_t m_loadCount = 0;
    std::function<void()> m_step;   // waiting for the page to be left
    // Where the steps asked lead: an entry of the engine's history, or an address asked after it.
    struct Aim {
        int entry = -1;
        bool address = false;          // an address asked after `entry`: the steps lead to it
        QUrl url;                      // that address
        std::function<void()> load;    // and how it is handed to the engine
    };
    std::optional<Aim> m_aim;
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
    QTimer m_leftGuard;
    bool m_leftEndSeen = false;  // the process of the page being left was seen ended
    OwnTime m_leftOwnTime;       // since then
    bool m_unanswered = false;   // the watch ended the page's process since the last load began
    QLabel* m_endNote = nullptr; // over the view, while the page's process is gone
};
