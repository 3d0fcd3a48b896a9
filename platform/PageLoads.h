#pragma once
#include "platform/LoadEnd.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

class QAuthenticator;
class QWebEngineLoadingInfo;
class QWebEnginePage;
class QWidget;

// The loads of one engine page, as the suite's browsers take them. A server's request for a login
// is put to the user in the login box (Dialogs::login), at most once a load; what is typed goes
// with one request, and is kept nowhere. A Cancel, or a second request for a login, has the engine
// ask again for nothing; when it was the page's own address that asked, the load ends as
// LoginNeeded (a picture of the page that asked leaves the page as it is). An address the engine would download instead
// of showing is not downloaded and ends the load as Download. A certificate the engine does not
// trust is refused (as the engine itself does): the load ends as Untrusted. The engine ends no load
// for a download: downloadRefused() says when one was refused.
class PageLoads final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PageLoads)
public:
    // Watches `page`, whose child it becomes; boxes go over `boxParent`.
    PageLoads(QWebEnginePage* page, QWidget* boxParent);
    // The verdict on the load that ended with `info` (one that has not just started).
    LoadEnd verdict(const QWebEngineLoadingInfo& info) const;
signals:
    // The page's navigation to `url` was a file to download, refused: it ends no other way.
    void downloadRefused(const QUrl& url);
private:
    void answerLogin(const QUrl& url, QAuthenticator* login);
    QWebEnginePage* m_page;
    QPointer<QWidget> m_boxParent;
    bool m_loginAsked = false;
    QUrl m_loginRefused;   // the address that got no login, without its user part
    bool m_download = false;
};
