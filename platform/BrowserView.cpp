#include "platform/BrowserView.h"
#include "platform/ScriptErrorGuard.h"
#include "platform/WebPagePolicy.h"
#include "engines/scan/PageSnapshot.h"

#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {
BrowserView::Factory& factory()
{
    static BrowserView::Factory f;
    return f;
}

// Reports every navigation request before it starts and keeps remote pages away from
// local files.
class ReportingPage : public GuardedWebPage {
public:
    ReportingPage(BrowserView* owner, QObject* parent) : GuardedWebPage(parent), m_owner(owner) {}
protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        if (WebPagePolicy::remoteToLocal(this->url(), url))
            return false;
        if (isMainFrame && !WebPagePolicy::mainFrameAllowed(url))
            return false;
        emit m_owner->beforeNavigate(url.toString(), isMainFrame);
        return true;
    }
private:
    BrowserView* m_owner;
};
} // namespace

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
}

WebBrowserView::~WebBrowserView() = default;

QWebEngineView* WebBrowserView::ensureView()
{
    if (m_view)
        return m_view;
    m_view = new QWebEngineView(this);
    auto* page = new ReportingPage(this, m_view);
    WebPagePolicy::apply(page);
    m_view->setPage(page);
    m_view->setGeometry(rect());
    m_view->show();
    connect(page, &QWebEnginePage::loadStarted, this, [this] { m_busy = true; });
    connect(page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        m_busy = false;
        const QString url = m_view->url().toString();
        if (ok)
            emit documentComplete(url);
        else
            emit navigateError(url, 0);
    });
    return m_view;
}

void WebBrowserView::navigate(const QString& url)
{
    ensureView()->setUrl(QUrl(url, QUrl::TolerantMode));
}

void WebBrowserView::back() { if (m_view) m_view->back(); }
void WebBrowserView::exitFullScreen()
{
    if (m_view)
        m_view->page()->triggerAction(QWebEnginePage::ExitFullScreen);
}
void WebBrowserView::forward() { if (m_view) m_view->forward(); }
void WebBrowserView::refresh() { if (m_view) m_view->reload(); }
void WebBrowserView::stop() { if (m_view) m_view->stop(); }
QString WebBrowserView::address() const { return m_view ? m_view->url().toString() : QString(); }
QString WebBrowserView::title() const { return m_view ? m_view->title() : QString(); }

void WebBrowserView::snapshot(SnapshotDone done)
{
    if (!m_view) {
        done(PageSnapshot());
        return;
    }
    QPointer<WebBrowserView> self(this);
    const QUrl address = m_view->url();
    m_view->page()->toHtml([self, address, done = std::move(done)](const QString& html) {
        if (self)
            done(PageSnapshot::fromHtml(html.toUtf8(), address));
    });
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

void FakeBrowserView::failLoad(int status)
{
    m_busy = false;
    emit navigateError(m_address, status);
}
