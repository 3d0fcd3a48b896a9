#include "platform/WebPagePolicy.h"

#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineSettings>

namespace WebPagePolicy {

void apply(QWebEnginePage* page)
{
    QWebEngineSettings* s = page->settings();
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
}

static bool isRemote(const QUrl& url)
{
    const QString s = url.scheme().toLower();
    return s == QLatin1String("http") || s == QLatin1String("https");
}

bool remoteToLocal(const QUrl& from, const QUrl& to) { return isRemote(from) && to.isLocalFile(); }

} // namespace WebPagePolicy
