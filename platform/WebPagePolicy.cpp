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

bool mainFrameAllowed(const QUrl& to)
{
    const QString s = to.scheme().toLower();
    if (isRemote(to) || s == QLatin1String("data"))
        return true;
    return s == QLatin1String("about") && to.path() == QLatin1String("blank");
}

} // namespace WebPagePolicy
