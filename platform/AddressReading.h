#pragma once
#include <QRegularExpression>
#include <QString>
#include <QUrl>

// How the suite reads an address given as text, one reading for all: what a box, a list or a log
// line shows of it (AddressPrivacy), what a browser view opens (BrowserView::urlFor) and which
// typed text is a web address at all, so that what is sent as a user name and password is exactly
// what is hidden.
//
// The user part, as a person reading the text would take it: it stands only between the "//" and
// the host. An address whose host is empty ("file:///home/bob@corp.test/") has none; the web
// schemes skip further slashes and backslashes first, as browsers do ("http:///u:p@host/" is
// "http://u:p@host/"). What stands before the first "/", "?" or "#" after it is the authority.
// When that is a host with an optional port (after a user part, if it holds an "@"), the user part
// ends at the last "@" of the authority, and an "@" after it belongs to the path, the query or the
// fragment ("https://host/@user/post"). Otherwise the "/", "?" or "#" is part of a password
// ("http://u:pa/ss@host/"), and the user part ends at the last "@" of the address's run: to the
// next address and, in free text, to the first blank, tab or line end. A backslash is a character
// of the user part like any other ("http://corp\me:pw@host/" is the user "corp\me"). An authority
// that looks like a host with a port of digits is taken as such ("http://u:12/x@host/" has no user
// part, as a browser reads it). The user name ends at the user part's first ":".
namespace AddressReading {

// "scheme://", anywhere in a text.
const QRegularExpression& schemePattern();
// Does `text` start with "scheme://"?
bool startsWithScheme(const QString& text);
// Where the authority of the address whose "scheme://" `scheme` matched starts: after the "//"
// and, for the web schemes, after further slashes and backslashes.
qsizetype authorityStart(const QString& text, const QRegularExpressionMatch& scheme);
// Just past the last "@" of the user part of the address whose authority starts at `start`, or
// `start` when it has none. `blankEnds`: free text, where a blank, tab or line end ends an address.
qsizetype userPartEnd(const QString& text, qsizetype start, bool blankEnds);
// Does `text` start with a scheme whose addresses name no host ("mailto:", "data:",
// "javascript:", ...)? Such an address has no user part of its own.
bool namesNoHost(const QString& text);

// `address` as a browser view opens it, read tolerantly as a browser reads it; the user part as
// found above, its user name and password each as typed, whatever they hold
// ("http://u@corp:p%@x@host/" opens host as "u@corp" with the password "p%@x"). In them, as
// anywhere in an address, a "%" followed by two hex digits is an escaped character ("%40" an "@",
// "%0A" a line end); any other "%" is a "%". Invalid when no valid address can be made of it.
QUrl toUrl(const QString& address);

// What an address box's text names as a web page: the text as it is when it starts with "http://"
// or "https://" (in any letter case), else with "http://" in front.
QString withWebScheme(const QString& typed);
// Is `address` a plain web address, one the programs open: "http://" or "https://", an optional
// user part, a host with an optional port of digits, then the end or a "/", "?" or "#", and a valid
// address as toUrl() reads it? Not when it names another scheme behind the prefix
// ("http://ftp://bob:pw@host/x", "http://file:///etc/passwd", "http://mailto:bob@host").
bool isWebAddress(const QString& address);

}
