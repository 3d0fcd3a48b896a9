#include "companions/browser/AddressPolicy.h"

#include <QRegularExpression>

#include "companions/browser/StartPage.h"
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
    // An address with its scheme is read as the browser views read it (a user part holding any
    // characters); a local path or an address without its scheme as the user's input.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    const QUrl url = scheme.match(text).hasMatch() ? BrowserView::urlFor(text) : QUrl::fromUserInput(text);
    if (!url.isValid() || !isAllowedScheme(url))
        return {};
    if (url.scheme() != QLatin1String("file") && url.host().isEmpty())
        return {};
    return url;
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
