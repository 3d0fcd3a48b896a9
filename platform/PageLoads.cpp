#include "platform/PageLoads.h"
#include "platform/AddressDisplay.h"
#include "platform/Dialogs.h"

#include <QAuthenticator>
#include <QUrl>
#include <QWebEngineCertificateError>
#include <QWebEngineDownloadRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWidget>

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

} // namespace

PageLoads::PageLoads(QWebEnginePage* page, QWidget* boxParent)
    : QObject(page), m_page(page), m_boxParent(boxParent)
{
    // Each load starts with no login asked and nothing downloaded.
    connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus)
            return;
        m_loginAsked = m_download = false;
        m_loginRefused.clear();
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

void PageLoads::answerLogin(const QUrl& url, QAuthenticator* login)
{
    if (m_loginAsked) {
        // The login given was refused: the engine is told to stop asking.
        m_loginRefused = url.adjusted(QUrl::RemoveUserInfo);
        *login = QAuthenticator();
        return;
    }
    m_loginAsked = true;
    QPointer<QWebEnginePage> page(m_page);
    const std::optional<Login> typed = Dialogs::instance().login(
        QStringLiteral("The web page %1 needs a user name and password.").arg(AddressDisplay::shown(url.toString())),
        QStringLiteral("Web Page Login"), m_boxParent);
    if (!page)
        return;
    if (!typed) {
        m_loginRefused = url.adjusted(QUrl::RemoveUserInfo);
        *login = QAuthenticator();
        return;
    }
    login->setUser(typed->user);
    login->setPassword(typed->password);
}

LoadEnd PageLoads::verdict(const QWebEngineLoadingInfo& info) const
{
    if (!m_loginRefused.isEmpty() && m_loginRefused == info.url().adjusted(QUrl::RemoveUserInfo))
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
