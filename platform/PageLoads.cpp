#include "platform/PageLoads.h"
#include "platform/AddressDisplay.h"
#include "platform/Dialogs.h"
#include "platform/GivenLogins.h"
#include "platform/PageWatch.h"

#include <QAuthenticator>
#include <QTimer>
#include <QUrl>
#include <QWebEngineCertificateError>
#include <QWebEngineDownloadRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWidget>
#include <utility>

namespace {

// The engine's network error numbers that say how a connection failed.
LoadEnd fromNetError(int code)
{
    switch (code) {
    case -3:      // aborted: stopped, or left for another navigation
        return LoadEnd::Stopped;
    case -102:    // connection refused
        return LoadEnd::Refused;
    case -105:    // name not resolved
    case -137:    // name resolution failed
        return LoadEnd::NoSuchHost;
    case -100:    // connection closed
    case -101:    // connection reset
    case -103:    // connection aborted
    case -324:    // empty response
    case -354:    // content length mismatch
    case -355:    // incomplete chunked encoding
        return LoadEnd::Cut;
    case -7:      // timed out
    case -118:    // connection timed out
        return LoadEnd::TimedOut;
    default:
        break;
    }
    return code <= -200 && code > -300 ? LoadEnd::Untrusted : LoadEnd::Failed;
}

// The address as the login rules compare it: without user part and fragment.
QUrl plain(const QUrl& url) { return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveFragment); }

} // namespace

PageLoads::PageLoads(QWebEnginePage* page, QWidget* boxParent)
    : QObject(page), m_page(page), m_boxParent(boxParent)
{
    m_startGuard.setSingleShot(true);
    connect(&m_startGuard, &QTimer::timeout, this, &PageLoads::startGuardDue);
    m_watch = new PageWatch(page, this);
    connect(m_watch, &PageWatch::stoppedAnswering, this, [this] { m_unanswered = m_endUntold = true; });
    // A load starts, or the page moves within itself (the engine, not the call that set it).
    connect(page, &QWebEnginePage::loadStarted, this, &PageLoads::started);
    connect(page, &QWebEnginePage::urlChanged, this, [this] {
        if (!m_handing)
            started();
    });
    // Each load starts with no login asked and nothing downloaded; a login box for a load that
    // ended goes with it.
    connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus) {
            if (m_box && plain(info.url()) == m_boxFor)
                closeBox();
            // The end of the load of a page being left is no sign of the one asked for next.
            if (m_leaving)
                return;
            // The end of a load left for the one asked for is no sign of that one.
            if (plain(info.url()) == plain(m_starting))
                started();
            return;
        }
        started();
        m_watch->setLeft(false);
        m_loginAsked = m_loginGiven = m_download = false;
        m_unanswered = false;
        m_loginRefused.clear();
    });
    // The process of a page being left has ended: what was to follow starts, from the event loop, after
    // every handler of the engine's signal has seen the page as being left.
    connect(page, &QWebEnginePage::renderProcessTerminated, this, [this] {
        m_endUntold = false;
        if (m_leaving)
            QTimer::singleShot(0, this, &PageLoads::left);
    });
    // The engine tells of the end of the page's process through this program's event loop, late on a
    // busy machine; one it tells nothing of (a process it no longer held for the page) is left once
    // the program has had kLeftUntoldMs of its own time since the process ended.
    m_leftGuard.setInterval(kLeftGuardMs);
    connect(&m_leftGuard, &QTimer::timeout, this, [this] {
        if (!m_leaving || !m_watch->processEnded())
            return;
        if (!m_leftEndSeen) {
            m_leftEndSeen = true;
            m_leftOwnTime.start();
        } else if (m_leftOwnTime.elapsed().count() >= kLeftUntoldMs) {
            left();
        }
    });
    connect(page, &QWebEnginePage::authenticationRequired, this, &PageLoads::answerLogin);
    connect(page, &QWebEnginePage::certificateError, this,
            [](QWebEngineCertificateError error) { error.rejectCertificate(); });
    connect(page->profile(), &QWebEngineProfile::downloadRequested, this, [this](QWebEngineDownloadRequest* download) {
        if (download->page() != m_page)
            return;
        m_download = true;
        download->cancel();
        emit downloadRefused(download->url());
    });
}

void PageLoads::mainFrameNavigation(const QUrl& url)
{
    started();
    const QUrl to = plain(url);
    // A box still open for another address is for a navigation this one replaces.
    if (m_box && to != m_boxFor)
        closeBox();
    m_mainFrame = to;
}

void PageLoads::navigate(const QUrl& url, std::function<void()> load)
{
    m_unanswered = false;
    leaveThen([this, url, load = std::move(load)] { hand(url, load); });
}

void PageLoads::leaveThen(std::function<void()> then)
{
    closeBox();
    m_startGuard.stop();
    m_watch->setLeft(false);
    m_afterLeave = std::move(then);
    if (m_leaving)
        return;
    // A process the watch ended and the engine told nothing of yet is waited for as well: its end,
    // told later, is no end of the page asked for next.
    if (m_endUntold || m_watch->endProcess()) {
        m_leaving = true;
        m_leftEndSeen = false;
        m_leftGuard.start();
        return;
    }
    if (const std::function<void()> now = std::exchange(m_afterLeave, {}))
        now();
}

void PageLoads::left()
{
    if (!m_leaving)
        return;
    m_leaving = false;
    m_leftGuard.stop();
    if (const std::function<void()> then = std::exchange(m_afterLeave, {}))
        then();
}

void PageLoads::hand(const QUrl& url, const std::function<void()>& load)
{
    closeBox();
    m_starting = url;
    m_startSeen = false;
    m_unanswered = false;
    m_handing = true;
    load();
    m_handing = false;
    if (m_startSeen)
        return;
    // The engine drops an address within the call, keeping nothing of it; one it took is its
    // requested address now. (Another spelling of an address it took is told only by its signs.)
    if (m_page->requestedUrl() == url) {
        started();
        return;
    }
    m_startOwnTime.start();
    m_overdueAt = -1;
    m_startGuard.start(kStartMs);
}

void PageLoads::startGuardDue()
{
    // The signs of a start come through this program's event loop: while the machine kept the
    // program from running, the engine could not show them either; and what it queued while the
    // program was held up comes in once the loop runs, before the second look.
    const int own = int(m_startOwnTime.elapsed().count());
    if (own < kStartMs) {
        m_startGuard.start(kStartMs - own);
        return;
    }
    if (m_overdueAt < 0 || own - m_overdueAt < kSecondLookMs) {
        if (m_overdueAt < 0)
            m_overdueAt = own;
        m_startGuard.start(kSecondLookMs - (own - m_overdueAt));
        return;
    }
    emit notStarted(m_starting);
}

void PageLoads::started()
{
    m_startSeen = true;
    m_startGuard.stop();
}

void PageLoads::stop()
{
    started(); // nothing more is awaited
    m_afterLeave = {};
    closeBox();
    leave();
}

void PageLoads::leave()
{
    // A page being left for another is ended already.
    if (!m_leaving)
        m_watch->setLeft(true);
}

void PageLoads::closeBox() { delete m_box.data(); }

void PageLoads::answerLogin(const QUrl& url, QAuthenticator* login)
{
    const QUrl asked = plain(url);
    if (asked != m_mainFrame) {
        // A part of the page: no box, and no login it could collect for any site.
        *login = QAuthenticator();
        return;
    }
    if (m_loginAsked) {
        // The login given was refused: the engine is told to stop asking, and the area it was given
        // for keeps none.
        if (m_loginGiven)
            GivenLogins::instance().drop(m_loginPage, m_loginRealm);
        m_loginGiven = false;
        m_loginRefused = asked;
        *login = QAuthenticator();
        return;
    }
    m_loginAsked = true;
    QPointer<QWebEnginePage> page(m_page);
    auto* box = new QObject(this);
    m_box = box;
    m_boxFor = asked;
    const std::optional<Login> typed = Dialogs::instance().login(
        QStringLiteral("The web page %1 needs a user name and password.").arg(AddressDisplay::shown(url.toString())),
        QStringLiteral("Web Page Login"), m_boxParent, box);
    const bool closed = !m_box;
    if (!page)
        return;
    delete m_box.data();
    if (closed) {
        // The load it was for has ended or was left: nothing is sent.
        *login = QAuthenticator();
        return;
    }
    if (!typed) {
        m_loginRefused = asked;
        *login = QAuthenticator();
        return;
    }
    m_loginPage = url;
    m_loginRealm = login->realm();
    GivenLogins::instance().keep(m_loginPage, m_loginRealm, *typed);
    m_loginGiven = true;
    login->setUser(typed->user);
    login->setPassword(typed->password);
}

LoadEnd PageLoads::verdict(const QWebEngineLoadingInfo& info) const
{
    if (m_unanswered)
        return LoadEnd::NotAnswering;
    if (!m_loginRefused.isEmpty() && m_loginRefused == plain(info.url()))
        return LoadEnd::LoginNeeded;
    if (m_download)
        return LoadEnd::Download;
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        return LoadEnd::Shown;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
    case QWebEngineLoadingInfo::LoadStartedStatus:
        return LoadEnd::Stopped;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        break;
    }
    switch (info.errorDomain()) {
    case QWebEngineLoadingInfo::HttpStatusCodeDomain:
        // A server's error status with a body of its own is a page like any other.
        return info.isErrorPage() ? LoadEnd::Failed : LoadEnd::Shown;
    case QWebEngineLoadingInfo::CertificateErrorDomain:
        return LoadEnd::Untrusted;
    default:
        return fromNetError(info.errorCode());
    }
}
