#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

// The challenges of a server's "WWW-Authenticate" header fields: which login schemes it offers,
// each for which realm.
namespace AuthChallenges {

struct Challenge {
    QByteArray scheme;   // lower case: "basic", "digest", ...
    QString realm;       // as the server named it, quotes and escapes undone, a character a byte; "" when none
    bool operator==(const Challenge&) const = default;
};

// Every challenge of one field's value, in the order given: several challenges may share a field,
// separated by commas; a parameter's value is a token or a quoted string whose backslash takes
// the next character as it is; parameter names and schemes are matched without regard to case,
// and a scheme with a token68 (as Negotiate sends) or no parameters counts with no realm. The
// realm's bytes are read one character each (Latin-1), whatever they spell, as the web engine
// reads them where it names the realm of a login it asks for (QAuthenticator::realm()): a login
// kept under the engine's realm is found by the realm read here, UTF-8 bytes or not. Malformed
// parts are passed over up to the next comma; an unclosed quoted string ends with the field.
QList<Challenge> parse(const QByteArray& field);

} // namespace AuthChallenges
