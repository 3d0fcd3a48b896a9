#pragma once

#include <QList>
#include <QString>

#include <utility>

// User parts typed into an address box, whatever they hold (an "@", a "%", a blank, a ":", a
// backslash in the password or in the user name, as in a DOMAIN\user login, a user name that
// spells a scheme word), and the login a server must receive for each: the user part ends at the
// last "@" before the first "/", "?", "#" or "\", the user name at its first ":", and a "%" before
// two hex digits is an escaped character, as anywhere in an address.
struct TypedLogin {
    const char* userPart;
    const char* login;
};

inline constexpr TypedLogin kTypedLogins[] = {
    {"user:pa@ss", "user:pa@ss"},
    {"u@corp:p%@x", "u@corp:p%@x"},
    {"u%corp:100%", "u%corp:100%"},
    {"user:pa ss:w%5Crd", "user:pa ss:w\\rd"},
    {"user:p%41%40x", "user:pA@x"},
    {"me%5Ccorp:SECRET", "me\\corp:SECRET"},
    {"do%5Cmain:pa%5Css", "do\\main:pa\\ss"},
    {"u:pa%2Fss%3Fq%23f%40g", "u:pa/ss?q#f@g"},
    {"news:pw", "news:pw"},
    {"mailto:pw", "mailto:pw"},
};

// User parts with a "/", "?", "#" or "\" typed as it is, which the browser engine reads otherwise
// than a person may, also as their first character: the address is refused and nothing is sent,
// to any host.
inline constexpr const char* kTwoWayUserParts[] = {
    "me\\corp:SECRET",
    "do\\main:pa\\SECRET",
    "user:pa ss:w\\SECRET",
    "u:pa/SECRET",
    "tom:pa#SE?CRET",
    "u:Pw3://SECRET",
    "#me:SECRET",
    "?me:SECRET",
};

// Typed addresses whose login reads two ways, each with the address its refusal box names: a login
// for `named` before a query whose "@" names `other`, typed with and without the scheme, then each
// of kTwoWayUserParts before `named`'s /auth/p.html. `mail` is the query's path on `named`.
inline QList<std::pair<QString, QString>> twoWayTypings(const QString& named, const QString& other,
                                                         const QString& mail)
{
    const QString toOther = QStringLiteral("http://") + other + QStringLiteral("/auth/x");
    QList<std::pair<QString, QString>> rows = {
        {QStringLiteral("http://u:pa/ss@") + named + mail, toOther},
        {QStringLiteral("u:pa/ss@") + named + mail, toOther},
    };
    for (const char* userPart : kTwoWayUserParts)
        rows.append({QStringLiteral("http://") + QString::fromLatin1(userPart) + QLatin1Char('@') + named
                         + QStringLiteral("/auth/p.html"),
                     QStringLiteral("http://") + named + QStringLiteral("/auth/p.html")});
    return rows;
}

// The refusal box's text for a typed address that reads two ways, naming it as `told`.
inline QString twoWayRefusal(const QString& told)
{
    return QStringLiteral("The web address ") + told
           + QStringLiteral(" is not valid! Please enter a web page address that links to pictures or "
                            "movies! This one can be read two ways: in a user name or password, type "
                            "\"/\" as %2F, \"?\" as %3F, \"#\" as %23, \"\\\" as %5C and \"@\" as %40.");
}
