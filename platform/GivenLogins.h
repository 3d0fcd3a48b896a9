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
// download hands the logins of its file's origin to the transfer (TransferRequest), which sends
// them to that origin only.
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

    // The login to send with the first request for `address`: that of the area one of whose pages
    // lies in the address's folder or a folder above it (the deepest such folder where several
    // do), as a browser sends a known login to the same protection space unasked. None when it is
    // no http or https address, or no such area is known.
    std::optional<Login> forAddress(const QUrl& address) const;
    struct RealmLogin {
        QString realm;
        Login login;
    };
    // The logins of the areas of `address`'s origin, each with its realm: what the origin may be
    // answered with when it names a realm. (The transfer sends an address's own login in their
    // place.)
    QList<RealmLogin> ofOrigin(const QUrl& address) const;
    void clear() { m_areas.clear(); }

private:
    struct Area {
        QString realm;
        Login login;
        QStringList folders;   // of the pages answered with it, each ending in "/"
    };
    QHash<QString, QList<Area>> m_areas;   // by origin
};
