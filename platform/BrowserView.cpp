#include "platform/BrowserView.h"
#include "platform/EngineSurface.h"
#include "platform/ScriptErrorGuard.h"
#include "platform/WebPagePolicy.h"
#include "engines/scan/PageSnapshot.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <cstring>
#include <utility>

namespace {
const QString kProcessEnded = QStringLiteral("Page Not Readable - The Browser's Page Process Ended");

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

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// A user name or password as typed, in the form an address carries it: every byte of its UTF-8
// but the letters, digits and the few marks an address leaves as they are percent-encoded; a "%"
// followed by two hex digits stays an escaped character.
QString encodedUserPart(QStringView typed)
{
    const QByteArray bytes = typed.toUtf8();
    QByteArray out;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                           || (c != '\0' && std::strchr("-._~!$&'()*+,;=", c));
        const bool escape = c == '%' && i + 2 < bytes.size() && isHexDigit(bytes.at(i + 1))
                            && isHexDigit(bytes.at(i + 2));
        if (plain || escape) {
            out += c;
        } else {
            out += '%';
            out += "0123456789ABCDEF"[uchar(c) >> 4];
            out += "0123456789ABCDEF"[uchar(c) & 0xF];
        }
    }
    return QString::fromLatin1(out);
}

} // namespace

QUrl BrowserView::urlFor(const QString& url)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    const QRegularExpressionMatch m = scheme.match(url);
    if (!m.hasMatch())
        return QUrl(url, QUrl::TolerantMode);
    const qsizetype start = m.capturedEnd();
    qsizetype end = start;
    while (end < url.size() && !QStringView(u"/?#").contains(url.at(end)))
        ++end;
    const qsizetype at = end > start ? url.lastIndexOf(u'@', end - 1) : -1;
    if (at < start)
        return QUrl(url, QUrl::TolerantMode);
    // The user part is set on its own: the tolerant reading of the rest (a stray "%" in its path,
    // say) never touches it.
    QUrl out(url.left(start) + url.mid(at + 1), QUrl::TolerantMode);
    if (!out.isValid())
        return out; // setting a user part would clear its error
    const QStringView userPart = QStringView(url).mid(start, at - start);
    const qsizetype colon = userPart.indexOf(u':');
    out.setUserName(encodedUserPart(colon < 0 ? userPart : userPart.left(colon)), QUrl::StrictMode);
    if (colon >= 0)
        out.setPassword(encodedUserPart(userPart.mid(colon + 1)), QUrl::StrictMode);
    return out;
}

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
    delete std::exchange(m_view, nullptr);
    m_pending.clear();
    m_busy = false;
}

QWebEngineView* WebBrowserView::ensureView()
{
    if (m_view)
        return m_view;
    m_view = new QWebEngineView(this);
    // The engine's profile goes with the application, after the event loop; a page still there
    // then is torn from it, with a warning on the error output. The page goes with the loop.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &WebBrowserView::releaseEngine, Qt::UniqueConnection);
    auto* page = new ReportingPage(this, m_view);
    m_view->setPage(page);
    WebPagePolicy::apply(m_view);
    m_view->setGeometry(rect());
    m_view->show();
    connect(page, &QWebEnginePage::loadStarted, this, [this] {
        m_busy = true;
        m_processEnded = false;
    });
    connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus)
            return;
        m_busy = false;
        const QString url = m_view->url().toString();
        // A page that the server answered with an error status is shown like any other;
        // a failure the browser shows its own error page for, or a stop, shows nothing.
        const bool shown = info.status() == QWebEngineLoadingInfo::LoadSucceededStatus
            || (info.status() == QWebEngineLoadingInfo::LoadFailedStatus
                && info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain && !info.isErrorPage());
        if (shown)
            emit documentComplete(url);
        else
            emit navigateError(url, info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain
                                        ? info.errorCode() : 0);
    });
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
                if (status == QWebEnginePage::NormalTerminationStatus)
                    return;
                // The page is gone (a hostile page can crash it): whatever waits for it ends.
                m_processEnded = true;
                m_busy = false;
                failSnapshots(kProcessEnded);
                // Reported from the event loop, not from inside the engine's signal.
                QTimer::singleShot(0, this, [this] {
                    if (m_view && m_processEnded)
                        emit documentComplete(m_view->url().toString());
                });
            });
    return m_view;
}

void WebBrowserView::navigate(const QString& url)
{
    ensureView()->setUrl(urlFor(url));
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
    if (m_processEnded) {
        done(PageSnapshot::unreadable(m_view->url(), kProcessEnded));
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

void WebBrowserView::failSnapshots(const QString& why)
{
    std::map<uint64_t, Pending> pending;
    pending.swap(m_pending);
    QPointer<WebBrowserView> self(this);
    for (auto& [id, p] : pending) {
        if (!self)
            return;
        p.done(PageSnapshot::unreadable(p.address, why));
    }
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
