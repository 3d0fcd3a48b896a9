/*
 * Remembers logins in a hash from origin to a list of areas, one for each realm. keep adds or
 * updates an area and records the page's folder, and drop removes the area again. Lookups go by
 * folder instead of realm, since a first request has no realm yet: forAddress takes the login from
 * the area that areaFor picks.
 */
#include "platform/GivenLogins.h"

#include <algorithm>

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

// The folder the address's path lies in, ending in "/", as the address spells it.
QString folderOf(const QUrl& url)
{
    // In the encoded form a %2F inside a name isn't taken for a folder's slash. "/a/b.html" gives
    // "/a/", and an empty path gives "/".
    const QString path = url.path(QUrl::FullyEncoded);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QStringLiteral("/") : path.left(slash + 1);
}

} // namespace

GivenLogins& GivenLogins::instance()
{
    static GivenLogins logins;
    return logins;
}

void GivenLogins::keep(const QUrl& page, const QString& realm, const Login& login)
{
    const QString origin = originOf(page);
    if (origin.isEmpty())
        return;
    // Creates the list when the origin is new, hence the check for an empty origin before it.
    QList<Area>& areas = m_areas[origin];
    auto area = std::find_if(areas.begin(), areas.end(), [&](const Area& a) { return a.realm == realm; });
    if (area == areas.end())
        area = areas.insert(areas.end(),
                            Area{page.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment),
                                 realm, login, {}});
    // For a known realm this replaces the login, while the folders gathered so far stay.
    area->login = login;
    const QString folder = folderOf(page);
    if (!area->folders.contains(folder))
        area->folders << folder;
}

void GivenLogins::drop(const QUrl& page, const QString& realm)
{
    // An address without an origin finds nothing, as keep never stores an empty key.
    const auto areas = m_areas.find(originOf(page));
    if (areas == m_areas.end())
        return;
    areas->removeIf([&](const Area& a) { return a.realm == realm; });
    if (areas->isEmpty())
        m_areas.erase(areas);
}

std::optional<GivenLogins::Area> GivenLogins::areaFor(const QUrl& address) const
{
    const auto areas = m_areas.constFind(originOf(address));
    if (areas == m_areas.constEnd())
        return std::nullopt;
    const QString folder = folderOf(address);
    const Area* best = nullptr;
    qsizetype bestLength = -1;
    // The closing slash keeps "/a/" from matching "/ab/". With "/" and "/a/" known, an address in
    // "/a/b/" matches both, and the longer "/a/" wins; at equal length the first found stays.
    for (const Area& area : *areas)
        for (const QString& f : area.folders)
            if (folder.startsWith(f) && f.size() > bestLength) {
                best = &area;
                bestLength = f.size();
            }
    if (!best)
        return std::nullopt;
    return *best;
}

std::optional<Login> GivenLogins::forAddress(const QUrl& address) const
{
    const std::optional<Area> area = areaFor(address);
    if (!area)
        return std::nullopt;
    return area->login;
}

QList<GivenLogins::Area> GivenLogins::areas() const
{
    QList<Area> all;
    for (const QList<Area>& areas : m_areas)
        all += areas;
    return all;
}
