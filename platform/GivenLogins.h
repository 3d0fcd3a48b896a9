#pragma once
#include "platform/Dialogs.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

// The logins typed into the login box, each kept for the protected area that asked for it: the
// origin (scheme, host and port) of the page and the realm its server named, for the rest of the
// program's run. An origin may hold several areas, each with its own login. They live in this
// process's memory only: nothing writes one to a file, the settings, a log, a list or a box. A
// download hands them to the transfer (TransferRequest), which sends each to its own origin only.
class GivenLogins {
public:
    static GivenLogins& instance();

    // `login` was typed into the box for the page at `page`, whose server asked in `realm` (as
    // the engine names it: the realm's bytes a character each, as the transfer reads a challenge):
    // that area's login from now on, in place of any it had. The page's folder joins the area's.
    void keep(const QUrl& page, const QString& realm, const Login& login);
    // The area of `page`'s origin and `realm` refused the login it was given: it has none from
    // now on. The origin's other areas keep theirs.
    void drop(const QUrl& page, const QString& realm);

    struct Area {
        QUrl site;             // scheme, host and port, no path
        QString realm;
        Login login;
        QStringList folders;   // of the pages answered with it, each ending in "/", as the address spells it
        bool operator==(const Area&) const = default;
    };
    // The area whose login goes with the first request for `address`: the area one of whose pages
    // lies in the address's folder or a folder above it (the deepest such folder where several
    // do), as a browser sends a known login to the same protection space unasked. None when it is
    // no http or https address, or no such area is known.
    std::optional<Area> areaFor(const QUrl& address) const;
    // Its login.
    std::optional<Login> forAddress(const QUrl& address) const;
    // Every area of every origin: what an address of its origin may be answered with when it names
    // its realm. (The transfer sends an address's own login in their place.)
    QList<Area> areas() const;
    void clear() { m_areas.clear(); }

private:
    QHash<QString, QList<Area>> m_areas;   // by origin
};
