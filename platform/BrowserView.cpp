#include "platform/BrowserView.h"
#include "platform/AddressReading.h"
#include "platform/EngineSurface.h"
#include "platform/PageLoads.h"
#include "platform/ScriptErrorGuard.h"
#include "platform/WebPagePolicy.h"
#include "engines/scan/PageSnapshot.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <utility>

namespace {
const QString kProcessEnded = QStringLiteral("Page Not Readable - The Browser's Page Process Ended");
const QString kNotAnswering = QStringLiteral("Page Not Readable - The Browser's Page Process Stopped Answering");

// The snapshot of a page at `address` whose process ended as `end` says.
PageSnapshot endedPage(const QUrl& address, LoadEnd end)
{
    return PageSnapshot::unreadable(address, end == LoadEnd::NotAnswering ? kNotAnswering : kProcessEnded,
                                    LoadEnds::words(end));
}

BrowserView::Factory& factory()
{
    static BrowserView::Factory f;
    return f;
}

// How long after a click or a key in the page a link or a form it leads to counts as the user's:
// as long as the engine itself lets a page use the user's gesture.
constexpr int kUserActsMs = 5000;

// Whether the page on show started a navigation of type `type` on its own. The engine gives an
// address to the view (Typed), a refresh (Reload) and back and forward (BackForward) types of
// their own; a page that refreshes itself or reloads by script, and a server's redirect, come as
// Redirect; a link or a form comes as such whether the user or a script followed it.
bool startedByPage(QWebEnginePage::NavigationType type, bool userActed)
{
    switch (type) {
    case QWebEnginePage::NavigationTypeTyped:
    case QWebEnginePage::NavigationTypeReload:
    case QWebEnginePage::NavigationTypeBackForward:
        return false;
    case QWebEnginePage::NavigationTypeRedirect:
        return true;
    default:
        return !userActed;
    }
}

// Reports every navigation request before it starts and keeps remote pages away from
// local files; the page's loads learn where its main frame goes.
class ReportingPage : public GuardedWebPage {
public:
    ReportingPage(BrowserView* owner, const QDeadlineTimer& userActs, QObject* parent)
        : GuardedWebPage(parent), m_owner(owner), m_userActs(userActs) {}
    void setLoads(PageLoads* loads) { m_loads = loads; }
protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        if (WebPagePolicy::remoteToLocal(this->url(), url))
            return false;
        if (isMainFrame && !WebPagePolicy::mainFrameAllowed(url))
            return false;
        if (isMainFrame && m_loads)
            m_loads->mainFrameNavigation(url);
        emit m_owner->beforeNavigate(url.toString(), isMainFrame, startedByPage(type, !m_userActs.hasExpired()));
        return true;
    }
private:
    BrowserView* m_owner;
    const QDeadlineTimer& m_userActs;
    PageLoads* m_loads = nullptr;
};

} // namespace

QUrl BrowserView::urlFor(const QString& url) { return AddressReading::toUrl(url); }

BrowserView* BrowserView::create(QWidget* parent)
{
    if (factory())
        return factory()(parent);
    return new WebBrowserView(parent);
}

void BrowserView::setFactory(Factory f) { factory() = std::move(f); }

WebBrowserView::WebBrowserView(QWidget* parent) : BrowserView(parent)
{
    setAutoFillBackground(false);
    // The engine is made at the first navigation; the window gets its surface now, before it
    // is shown, so that making the engine does not take the window off the screen.
    EngineSurface::prepare(this);
}

WebBrowserView::~WebBrowserView() { releaseEngine(); }

void WebBrowserView::releaseEngine()
{
    // The page runs its pending script callbacks as it goes: they must find nothing to hand
    // over, while this view's members still exist and before the window around it is torn
    // down.
    m_pending.clear();
    m_loads = nullptr; // goes with the page
    delete std::exchange(m_view, nullptr);
    m_pending.clear();
}

QWebEngineView* WebBrowserView::ensureView()
{
    if (m_view)
        return m_view;
    m_view = new QWebEngineView(this);
    // The engine's profile goes with the application, after the event loop; a page still there
    // then is torn from it, with a warning on the error output. The page goes with the loop.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &WebBrowserView::releaseEngine, Qt::UniqueConnection);
    // The engine's input widget is a child of the view, made and replaced by the engine.
    m_view->installEventFilter(this);
    for (QObject* child : m_view->children())
        child->installEventFilter(this);
    auto* page = new ReportingPage(this, m_userActs, m_view);
    m_view->setPage(page);
    // Before the view's own handlers: each load's verdict is made ready first.
    m_loads = new PageLoads(page, this);
    page->setLoads(m_loads);
    connect(m_loads, &PageLoads::downloadRefused, this,
            [this](const QUrl& url) { emit navigateError(url.toString(), 0, LoadEnd::Download); });
    // Named as it was given: the engine may have been given no address it could read at all.
    connect(m_loads, &PageLoads::notStarted, this, [this] { emit navigateError(m_given, 0, LoadEnd::NotStarted); });
    WebPagePolicy::apply(m_view);
    m_view->setGeometry(rect());
    m_view->show();
    connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        // The address of the load that began last, as the engine names it.
        if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus && m_loads->phase() == PageLoads::Phase::Loading)
            m_loading = info.url();
    });
    connect(m_loads, &PageLoads::loadEnded, this, [this](const QWebEngineLoadingInfo& info) {
        m_errorPage = info.isErrorPage();
        const QString url = m_view->url().toString();
        // A page that the server answered with an error status and a body is shown like any
        // other; a failure the browser shows its own error page for, or a stop, shows nothing.
        const LoadEnd end = m_loads->verdict(info);
        if (end == LoadEnd::Shown)
            emit documentComplete(url);
        else
            emit navigateError(url, info.errorCode(), end);
        // The load the steps asked led to has ended: what the page does from now on is its own.
        m_stepAsked = false;
    });
    // While the steps asked are under way, the page the engine has committed to is the view's,
    // whether its load then ends, runs on for ever, or its process is ended.
    connect(page, &QWebEnginePage::urlChanged, this, [this] {
        if (m_stepAsked)
            emit stepReached(m_view->url().toString());
    });
    // The page was left, and its process ended for it: nothing of it is awaited now but a snapshot
    // asked meanwhile, and the next navigation follows.
    connect(m_loads, &PageLoads::pageLeft, this, [this] { failSnapshots(LoadEnd::ProcessEnded); });
    // The page is gone (a hostile page can crash it, or its process stopped answering and was
    // ended): whatever waits for it ends.
    connect(m_loads, &PageLoads::processEnded, this, [this](LoadEnd end, bool loading) {
        failSnapshots(end);
        // Reported from the event loop, not from inside the engine's signal. A page left meanwhile
        // (another navigation asked for) is not reported.
        QTimer::singleShot(0, this, [this, loading, end, load = m_loads->loadCount()] {
            if (!m_view || m_loads->phase() != PageLoads::Phase::Ended || load != m_loads->loadCount())
                return;
            // Named as the load that failed: the page on show may be the one before it.
            if (loading)
                emit navigateError(m_loading.toString(), 0, end);
            else
                emit documentComplete(m_view->url().toString());
        });
    });
    return m_view;
}

void WebBrowserView::navigate(const QString& url)
{
    QWebEngineView* view = ensureView();
    const QUrl target = urlFor(url);
    m_stepAsked = false;
    if (!movesWithinPage(target)) {
        m_loads->navigate(target, [this, view, url, target] {
            m_given = url;
            m_loading = target;
            view->setUrl(target);
        });
        return;
    }
    view->setUrl(target);
    // The engine only moves to the fragment and tells of no load: the navigation is reported as
    // any other, from the event loop, unless another one has come in between.
    QTimer::singleShot(0, this, [this, target] {
        if (!m_view || m_view->url() != target)
            return;
        emit beforeNavigate(target.toString(), true);
        emit documentComplete(target.toString());
    });
}

bool WebBrowserView::movesWithinPage(const QUrl& target) const
{
    // Measured against the document on show (the engine's current history entry): an address
    // that differs from it by its fragment alone. The engine loads again one that differs in
    // nothing, and the address of its own error page or of a page whose process ended.
    if (!m_view || !target.hasFragment() || m_errorPage || m_loads->phase() == PageLoads::Phase::Ended
        || m_loads->phase() == PageLoads::Phase::Leaving)
        return false;
    const QWebEngineHistoryItem shown = m_view->history()->currentItem();
    return shown.isValid() && shown.url() != target
        && shown.url().adjusted(QUrl::RemoveFragment) == target.adjusted(QUrl::RemoveFragment);
}

bool WebBrowserView::busy() const { return m_loads && m_loads->busy(); }
void WebBrowserView::back()
{
    if (!m_view)
        return;
    m_stepAsked = true;
    m_loads->step(PageLoads::Step::Back);
}
void WebBrowserView::exitFullScreen()
{
    if (m_view)
        m_view->page()->triggerAction(QWebEnginePage::ExitFullScreen);
}
void WebBrowserView::forward()
{
    if (!m_view)
        return;
    m_stepAsked = true;
    m_loads->step(PageLoads::Step::Forward);
}
void WebBrowserView::refresh()
{
    if (m_view)
        m_loads->step(PageLoads::Step::Reload);
}
void WebBrowserView::leave()
{
    if (m_view)
        m_loads->leave();
}
void WebBrowserView::stop()
{
    if (!m_view)
        return;
    m_loads->stop();
    m_view->stop();
}
QString WebBrowserView::address() const { return m_view ? m_view->url().toString() : QString(); }
QString WebBrowserView::title() const { return m_view ? m_view->title() : QString(); }

void WebBrowserView::snapshot(SnapshotDone done)
{
    if (!m_view) {
        done(PageSnapshot());
        return;
    }
    if (m_loads->phase() == PageLoads::Phase::Ended) {
        done(endedPage(m_view->url(), m_loads->processEnd()));
        return;
    }
    const uint64_t id = ++m_lastSnapshot;
    m_pending.emplace(id, Pending{std::move(done), m_view->url()});
    QPointer<WebBrowserView> self(this);
    m_view->page()->runJavaScript(PageSnapshot::walkScript(), QWebEngineScript::ApplicationWorld,
                                  [self, id](const QVariant& reply) {
                                      if (self)
                                          self->snapshotRead(id, reply);
                                  });
}

void WebBrowserView::snapshotRead(uint64_t id, const QVariant& reply)
{
    const auto it = m_pending.find(id);
    if (it == m_pending.end())
        return;
    Pending p = std::move(it->second);
    m_pending.erase(it);
    // A script that did not run (the page's process is gone) answers nothing.
    const PageSnapshot page = reply.typeId() == QMetaType::QString
        ? PageSnapshot::fromWalk(reply.toString().toUtf8(), p.address)
        : PageSnapshot::unreadable(p.address, QStringLiteral("Page Not Readable"));
    p.done(page);
}

void WebBrowserView::failSnapshots(LoadEnd end)
{
    std::map<uint64_t, Pending> pending;
    pending.swap(m_pending);
    QPointer<WebBrowserView> self(this);
    for (auto& [id, p] : pending) {
        if (!self)
            return;
        p.done(endedPage(p.address, end));
    }
}

bool WebBrowserView::eventFilter(QObject* watched, QEvent* e)
{
    switch (e->type()) {
    case QEvent::ChildAdded:
        if (watched == m_view)
            static_cast<QChildEvent*>(e)->child()->installEventFilter(this);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::TouchBegin:
        m_userActs.setRemainingTime(kUserActsMs);
        break;
    default:
        break;
    }
    return BrowserView::eventFilter(watched, e);
}

void WebBrowserView::resizeEvent(QResizeEvent* e)
{
    if (m_view)
        m_view->setGeometry(QRect(QPoint(0, 0), e->size()));
    BrowserView::resizeEvent(e);
}

void WebBrowserView::paintEvent(QPaintEvent*)
{
    // A blank page until the engine is made.
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void FakeBrowserView::navigate(const QString& url)
{
    commands << QStringLiteral("navigate ") + url;
    emit beforeNavigate(url, true);
    m_address = url;
    m_busy = true;
}

void FakeBrowserView::snapshot(SnapshotDone done)
{
    if (holdSnapshots) {
        m_held.push_back(std::move(done));
        return;
    }
    done(PageSnapshot::fromHtml(m_html.toUtf8(), QUrl(m_address)));
}

void FakeBrowserView::releaseSnapshots()
{
    std::vector<SnapshotDone> held;
    held.swap(m_held);
    QPointer<FakeBrowserView> self(this);
    for (SnapshotDone& done : held) {
        if (!self)
            return;
        done(PageSnapshot::fromHtml(m_html.toUtf8(), QUrl(m_address)));
    }
}

void FakeBrowserView::completeLoad(const QString& title)
{
    m_busy = false;
    m_title = title;
    emit documentComplete(m_address);
}

void FakeBrowserView::failLoad(int status, LoadEnd end)
{
    m_busy = false;
    emit navigateError(m_address, status, end);
}
