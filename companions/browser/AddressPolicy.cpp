/*
 * Turns typed or handed-over text into an address the browser may open, and judges moves from page
 * to page. Text passes through named() first, and toUrl() and withoutLogin() both start from that
 * result, so they agree on what the text names. A refusal is an empty QUrl, which callers test
 * with isValid(). The two page rules build on isAllowedScheme(), and no state is kept between
 * calls.
 */
#include "companions/browser/AddressPolicy.h"

#include "companions/browser/StartPage.h"
#include "platform/AddressPrivacy.h"
#include "platform/AddressReading.h"
#include "platform/BrowserView.h"
#include "platform/WebPagePolicy.h"

namespace AddressPolicy {

QString named(const QString& address)
{
    // One without its scheme gets "http://" in front, as the main window's address boxes give it.
    const QString text = address.trimmed();
    if (text.isEmpty() || text.startsWith(u'/') || AddressReading::startsWithScheme(text))
        return text;
    return AddressReading::withWebScheme(text);
}

QUrl toUrl(const QString& address)
{
    const QString web = named(address);
    if (web.isEmpty())
        return {};
    // trimmed() in named() has already dropped line breaks and tabs at the ends, so this refuses
    // an address with a control character left inside it.
    for (QChar c : web)
        if (c.category() == QChar::Other_Control)
            return {};
    if (web.startsWith(u'/'))
        return QUrl::fromLocalFile(web);
    // An address is read as the browser views read it.
    const QUrl url = BrowserView::urlFor(web);
    if (!url.isValid() || !isAllowedScheme(url))
        return {};
    if (url.scheme() == QLatin1String("file"))
        return url;
    // Only a plain web address: none that names another scheme behind the "http://".
    return AddressReading::isWebAddress(web) ? url : QUrl();
}

QString withoutLogin(const QString& address)
{
    const QString web = named(address);
    if (web.isEmpty() || web.startsWith(u'/'))
        return address;
    const QString shown = AddressPrivacy::inAddress(web);
    return shown == web ? address : shown;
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
    // The scheme check above binds the user too; only the remote-to-local rule is waived.
    if (byUser)
        return true;
    return !WebPagePolicy::remoteToLocal(from, to);
}

}
