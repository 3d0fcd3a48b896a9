#include "companions/browser/WebEngineBrowser.h"

#include "companions/browser/AddressPolicy.h"
#include "platform/EngineSurface.h"
#include "platform/PageLoads.h"
#include "platform/WebPagePolicy.h"

#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

class NavelloPage : public QWebEnginePage {
public:
    NavelloPage(QWebEngineProfile* profile, WebEngineBrowser* owner)
        : QWebEnginePage(profile, owner), m_owner(owner)
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl& to, NavigationType type, bool isMainFrame) override
    {
        if (!isMainFrame)
            return AddressPolicy::mayLoadFrame(url(), to);
        const bool byUser = type == NavigationTypeTyped || type == NavigationTypeBackForward
                            || type == NavigationTypeReload;
        if (!AddressPolicy::mayNavigate(url(), to, byUser))
            return false;
        m_owner->m_loads->mainFrameNavigation(to);
        // The handler reads the control's own address: still the page being left.
        emit m_owner->beforeNavigate();
        return true;
    }

    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                  const QString& source) override
    {
        WebPagePolicy::logConsoleMessage(level, message, line, source);
    }

private:
    WebEngineBrowser* m_owner;
};

WebEngineBrowser::WebEngineBrowser(QObject* parent)
    : BrowserEngine(parent)
{
    // A private profile in memory: the small browser keeps nothing between runs.
    m_profile = new QWebEngineProfile(this);
    m_page = new NavelloPage(m_profile, this);
    m_page->settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);

    m_view = new QWebEngineView;
    m_view->setObjectName(QStringLiteral("browse"));
    m_view->setPage(m_page);
    m_loads = new PageLoads(m_page, m_view);
    connect(m_loads, &PageLoads::downloadRefused, this, [this](const QUrl& url) {
        m_state = Complete;
        emit navigateError(url.toString(), LoadEnd::Download, 0);
    });
    connect(m_loads, &PageLoads::notStarted, this,
            [this](const QUrl& url) { emit navigateError(url.toString(), LoadEnd::NotStarted, 0); });
    WebPagePolicy::apply(m_view);
    // The window the view is placed in gets the engine's surface before it is first shown.
    EngineSurface::prepare(m_view);

    // The ready state follows the page's life as its loads tell it (PageLoads): the engine tells of
    // no start of a load handed over after a page's process ended.
    connect(m_loads, &PageLoads::loadBegan, this, [this] {
        m_stopped = false;
        m_state = Loading;
    });
    connect(m_page, &QWebEnginePage::urlChanged, this, [this] { emit navigateComplete(); });
    connect(m_page, &QWebEnginePage::loadProgress, this, [this](int p) {
        if (m_state == Loading && p >= 100)
            m_state = Interactive;
        emit progressChange();
    });
    connect(m_page, &QWebEnginePage::titleChanged, this, [this] { emit titleChange(); });
    connect(m_loads, &PageLoads::loadEnded, this, [this](const QWebEngineLoadingInfo& info) {
        m_state = Complete;
        // The control reports once more when the page is complete; a load the user halted
        // keeps its "halted" text, and one that failed says why after.
        if (!m_stopped)
            emit progressChange();
        const LoadEnd end = m_loads->verdict(info);
        if (end != LoadEnd::Shown && end != LoadEnd::Stopped)
            emit navigateError(info.url().toString(), end, info.errorCode());
    });
    connect(m_loads, &PageLoads::processEnded, this, [this](LoadEnd end, bool loading) {
        m_state = Complete;
        if (loading)
            emit navigateError(m_page->requestedUrl().toString(), end, 0);
    });
}

WebEngineBrowser::~WebEngineBrowser()
{
    // The page must go before its profile.
    if (m_view)
        m_view->setPage(nullptr);
    delete m_page;
    m_page = nullptr;
    delete m_view.data();
}

QWidget* WebEngineBrowser::widget()
{
    return m_view;
}

void WebEngineBrowser::navigate(const QUrl& url)
{
    m_loads->navigate(url, [this, url] { m_page->load(url); });
}

// Measured from where the steps asked lead, not the page they leave.
bool WebEngineBrowser::canGoBack() const
{
    return m_loads->historyIndex() > 0;
}

bool WebEngineBrowser::canGoForward() const
{
    return m_loads->historyIndex() + 1 < m_loads->historyCount();
}

void WebEngineBrowser::goBack() { step(PageLoads::Step::Back); }
void WebEngineBrowser::goForward() { step(PageLoads::Step::Forward); }
void WebEngineBrowser::refresh() { step(PageLoads::Step::Reload); }

void WebEngineBrowser::step(PageLoads::Step step)
{
    m_loads->step(step);
    // A step waiting for the page to be left is under way already.
    if (m_loads->busy())
        m_state = Loading;
}

void WebEngineBrowser::stop()
{
    m_stopped = true;
    m_loads->stop();
    m_page->triggerAction(QWebEnginePage::Stop);
}

QString WebEngineBrowser::locationUrl() const
{
    return m_page->url().toString();
}

QString WebEngineBrowser::locationName() const
{
    return m_page->title();
}
