#pragma once
#include "platform/LoadEnd.h"

#include <QDeadlineTimer>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class PageLoads;
class QWebEngineView;
struct PageSnapshot;

// The embedded browser control: navigation and its events. The real view wraps a
// QWebEngineView, created on first navigation so that a form holding a browser does not load
// the engine until it browses (its window is given the engine's kind of surface from the start,
// so it stays on screen then); tests install a factory that makes FakeBrowserViews.
class BrowserView : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BrowserView)
public:
    explicit BrowserView(QWidget* parent = nullptr) : QWidget(parent) {}
    ~BrowserView() override = default;

    virtual void navigate(const QString& url) = 0;
    virtual void back() = 0;
    virtual void forward() = 0;
    virtual void refresh() = 0;
    virtual void stop() = 0;
    // Address and title of the page on screen ("" before the first navigation).
    virtual QString address() const = 0;
    virtual QString title() const = 0;
    virtual bool busy() const = 0;
    // Leaves a page's full-screen mode; nothing when the page is not in it.
    virtual void exitFullScreen() {}
    // Takes the document on screen as it stands now (scripts have run) and hands it to
    // `done`, later: the real view reads the engine's document asynchronously. A view that
    // never loaded a page hands over an empty snapshot. `done` is not called once the view
    // is gone.
    using SnapshotDone = std::function<void(const PageSnapshot&)>;
    virtual void snapshot(SnapshotDone done) = 0;
    // Nothing of the page on show is awaited or wanted any more (its search ended): its process is
    // ended should it run a script of the page without answering, until the next load starts.
    virtual void leave() {}

    // The address `url` as a view opens it: AddressReading::toUrl, the reading that what a box or
    // a log shows of an address follows too, so the login it sends is the one they hide.
    static QUrl urlFor(const QString& url);

    // A new view: WebBrowserView unless a factory was installed.
    static BrowserView* create(QWidget* parent);
    using Factory = std::function<BrowserView*(QWidget*)>;
    static void setFactory(Factory f); // empty restores the real view

signals:
    // Before every navigation, frames included. `byPage`: the page on show started it on its own
    // (its refresh, a script's reload or move, a server's redirect), not this view's commands
    // nor the user's click or key in the page.
    void beforeNavigate(const QString& url, bool mainFrame, bool byPage = false);
    // The page finished loading and is shown, also when the server answered it with an
    // error status; also when the page's process ended after it loaded (its snapshot is then
    // unreadable).
    void documentComplete(const QString& url);
    // The page could not be loaded and nothing of it is shown, as `end` says (never Shown): a
    // stop, or the engine's verdict on the address. `status`: the server's status or the engine's
    // error number, as far as known.
    void navigateError(const QString& url, int status, LoadEnd end = LoadEnd::Failed);
    // Back or Forward asked: the engine has committed to a page on the way to where they lead, or
    // to that page itself (its address `url` is the view's now), whatever its load does after: ends,
    // runs on for ever, or its process is ended. Told until the load of the page reached ends.
    void stepReached(const QString& url);
};

// Over QWebEngineView. Remote pages cannot read local files; the main frame goes only to
// http, https, about:blank and data: addresses. Every navigate() is reported begun and, as it
// ends, complete or failed; also one to the page on show under another fragment, which the engine
// makes as a move within the document and reports no load for, and one the engine drops without a
// word (NotStarted, after PageLoads::kStartMs). A load that shows nothing of the page is reported
// failed with the engine's verdict (PageLoads: the login box for the main frame only, downloads and
// certificates refused), also when the engine shows its own error page for it. The snapshot is
// read from the live document by a script in a world of its own (page scripts neither see nor
// change it), also while the page is still loading and after stop(). A page is left for the next
// navigation, back, forward or refresh by ending its process first (PageLoads): these are steps
// taken in the order asked, each back or forward one entry on from where the steps before lead;
// nothing of the page left is reported, and snapshots still awaited of it are handed over
// unreadable. busy() while a load runs or steps wait. When the page's
// process ends otherwise, pending and later snapshots are handed over empty, marked unreadable; a
// page that was still loading then has failed (ProcessEnded, or NotAnswering where the page was left
// by stop() or leave() and its process, running without answering, was ended: PageLoads), named as
// the load that began last, and one that had loaded counts as complete; the view then says over the
// page what happened, until the next load. The
// engine's view and page go when the application's event loop ends, before the engine itself.
class WebBrowserView : public BrowserView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WebBrowserView)
public:
    explicit WebBrowserView(QWidget* parent = nullptr);
    ~WebBrowserView() override;
    void navigate(const QString& url) override;
    void back() override;
    void forward() override;
    void refresh() override;
    void stop() override;
    QString address() const override;
    QString title() const override;
    bool busy() const override;
    void exitFullScreen() override;
    void snapshot(SnapshotDone done) override;
    void leave() override;
    // The engine's view (nullptr before the first navigation).
    QWebEngineView* engine() const { return m_view; }
protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    // Notes the user's clicks and keys in the engine's view.
    bool eventFilter(QObject* watched, QEvent* e) override;
private:
    QWebEngineView* ensureView();
    // Whether the engine makes a navigation to `target` as a move within the page on show.
    bool movesWithinPage(const QUrl& target) const;
    // The engine's view and page go, before the engine's profile (at the end of the event loop).
    void releaseEngine();
    void snapshotRead(uint64_t id, const QVariant& reply);
    // Hands every snapshot still awaited over unreadable: the page's process ended as `end` says.
    void failSnapshots(LoadEnd end);
    struct Pending {
        SnapshotDone done;
        QUrl address;
    };
    QWebEngineView* m_view = nullptr;
    PageLoads* m_loads = nullptr;
    bool m_errorPage = false;      // the engine's own error page is on show
    bool m_stepAsked = false;      // a Back or Forward asked: its page's load has not ended yet
    QString m_given;               // the address navigate() was given last
    QUrl m_loading;                // the address of the load that began last
    // Running while the user's last click or key in the page may still lead somewhere.
    QDeadlineTimer m_userActs;
    uint64_t m_lastSnapshot = 0;
    // Snapshots asked for and not handed over yet, by id.
    std::map<uint64_t, Pending> m_pending;
};

// Test double: records commands; tests raise the events themselves. Its document is the
// HTML a test gives it, parsed as the browser would (PageSnapshot::fromHtml, with the live
// walk's caps and without <noscript> content); addresses resolve by QUrl, not the engine.
class FakeBrowserView : public BrowserView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FakeBrowserView)
public:
    explicit FakeBrowserView(QWidget* parent = nullptr) : BrowserView(parent) {}
    void navigate(const QString& url) override;
    void back() override { commands << QStringLiteral("back"); }
    void forward() override { commands << QStringLiteral("forward"); }
    void refresh() override { commands << QStringLiteral("refresh"); }
    void stop() override { commands << QStringLiteral("stop"); m_busy = false; }
    QString address() const override { return m_address; }
    QString title() const override { return m_title; }
    bool busy() const override { return m_busy; }
    void exitFullScreen() override { ++fullScreenExits; }
    void leave() override { ++leaves; }
    // Hands the snapshot over at once, or keeps it while holdSnapshots is set.
    void snapshot(SnapshotDone done) override;

    // The document that later snapshots read.
    void setHtml(const QString& html) { m_html = html; }
    // Hands over the snapshots kept meanwhile (each as the document stands now).
    void releaseSnapshots();
    bool holdSnapshots = false;

    // Ends the running navigation as the engine would.
    void completeLoad(const QString& title = QString());
    void failLoad(int status = 404, LoadEnd end = LoadEnd::Failed);

    QStringList commands;   // "navigate <url>", "back", ...
    int fullScreenExits = 0;
    int leaves = 0;
private:
    QString m_address;
    QString m_title;
    QString m_html;
    bool m_busy = false;
    std::vector<SnapshotDone> m_held;
};
