#include "companions/browser/AddressPolicy.h"

#include "companions/browser/StartPage.h"
#include "platform/AddressReading.h"
#include "platform/BrowserView.h"
#include "platform/WebPagePolicy.h"

namespace AddressPolicy {

QUrl toUrl(const QString& address)
{
    const QString text = address.trimmed();
    if (text.isEmpty())
        return {};
    for (QChar c : text)
        if (c.category() == QChar::Other_Control)
            return {};
    if (text.startsWith(u'/'))
        return QUrl::fromLocalFile(text);
    // An address is read as the browser views read it (a user part holding any characters); one
    // without its scheme gets "http://" in front, as the main window's address boxes give it.
    const QString web = AddressReading::startsWithScheme(text) ? text : AddressReading::withWebScheme(text);
    const QUrl url = BrowserView::urlFor(web);
    if (!url.isValid() || !isAllowedScheme(url))
        return {};
    if (url.scheme() == QLatin1String("file"))
        return url;
    // Only a plain web address: none that names another scheme behind the "http://".
    return AddressReading::isWebAddress(web) ? url : QUrl();
}

bool isAllowedScheme(const QUrl& url)
{
    const QString s = url.scheme().toLower();
    return s == QLatin1String("http") || s == QLatin1String("https") || s == QLatin1String("file");
}


bool mayLoadFrame(const QUrl& from, const QUrl& to)
{
    const QString s = to.scheme().toLower();
    const bool known = isAllowedScheme(to) || s == QLatin1String("about") || s == QLatin1String("data")
                       || s == QLatin1String("blob");
    return known && !WebPagePolicy::remoteToLocal(from, to);
}

bool mayNavigate(const QUrl& from, const QUrl& to, bool byUser)
{
    if (StartPage::isStartPage(to))
        return true;
    if (!isAllowedScheme(to))
        return false;
    if (byUser)
        return true;
    return !WebPagePolicy::remoteToLocal(from, to);
}

}
