#pragma once
#include "platform/Dialogs.h"

#include <QHash>
#include <QString>
#include <QUrl>
#include <optional>

// The logins typed into the login box, each kept for the origin (scheme, host and port) of the
// page that asked for it, for the rest of the program's run. They live in this process's memory
// only: nothing writes one to a file, the settings, a log, a list or a box. A download hands the
// login of its file's origin to the transfer (TransferRequest), which sends it as it sends a login
// typed into the address: to that origin only.
class GivenLogins {
public:
    static GivenLogins& instance();

    // `login` was typed into the box for the page at `page`: its origin's login from now on.
    void keep(const QUrl& page, const Login& login);
    // The origin of `page` refused the login it was given: it has none from now on.
    void drop(const QUrl& page);
    // The login given for the origin of `address`; none when it is no http or https address, or
    // when its origin was given none. (The transfer sends an address's own login in its place.)
    std::optional<Login> forAddress(const QUrl& address) const;
    void clear() { m_logins.clear(); }

private:
    QHash<QString, Login> m_logins;   // by origin
};
