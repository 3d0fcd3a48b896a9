#include "platform/GivenLogins.h"

namespace {

// "scheme://host:port", the port written out when the address leaves it to its scheme: the same
// origin however the address spells it; "" for an address that is no web address.
QString originOf(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    int port = -1;
    if (scheme == QLatin1String("http"))
        port = url.port(80);
    else if (scheme == QLatin1String("https"))
        port = url.port(443);
    if (port < 0 || url.host().isEmpty())
        return {};
    return scheme + QStringLiteral("://") + url.host().toLower() + QLatin1Char(':') + QString::number(port);
}

} // namespace

GivenLogins& GivenLogins::instance()
{
    static GivenLogins logins;
    return logins;
}

void GivenLogins::keep(const QUrl& page, const Login& login)
{
    const QString origin = originOf(page);
    if (!origin.isEmpty())
        m_logins.insert(origin, login);
}

void GivenLogins::drop(const QUrl& page) { m_logins.remove(originOf(page)); }

std::optional<Login> GivenLogins::forAddress(const QUrl& address) const
{
    const auto it = m_logins.constFind(originOf(address));
    if (it == m_logins.constEnd())
        return std::nullopt;
    return *it;
}
