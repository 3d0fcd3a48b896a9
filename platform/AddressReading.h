#pragma once
#include <QRegularExpression>
#include <QString>
#include <QUrl>

// How the suite reads an address given as text, one reading for all: what a box, a list or a log
// line shows of it (AddressPrivacy), what a browser view opens (BrowserView::urlFor) and which
// typed text is a web address at all, so that what is sent as a user name and password is exactly
// what is hidden.
//
// The user part stands only between the "//" and the host. An address whose host is empty
// ("file:///home/bob@corp.test/") has none; the web schemes skip further slashes and backslashes
// first, as browsers do ("http:///u:p@host/" is "http://u:p@host/").
//
// What is opened is read as the browser engine reads it: the authority ends at the first "/",
// "?", "#" and, for the web schemes, "\"; the user part is what stands before its last "@", the
// user name what stands before the user part's first ":". Behind "http://" a user name is a user
// name whatever it spells ("http://news:pw@host/"). A "/", "?", "#", "\" or "@" in a login is
// typed escaped (%2F, %3F, %23, %5C, %40).
//
// What is shown is read as widely as a person may read it, so that it hides at least what any
// reading takes for a login: a backslash is a character of the user part like any other, and
// when what stands before the first "/", "?" or "#" is no host with an optional port (after a
// user part, if it holds an "@"), the "/", "?" or "#" may be part of a password
// ("http://u:pa/ss@host/", "http://#me:pw@host/"): the user part then ends at the last "@" of
// the address's run, which in free text ends at the first blank, tab or line end. An authority
// that looks like a host with a port of digits is taken as such, by both readings
// ("http://u:12/x@host/" has no user part, "http://u:p@ss/w@host/" the user part "u:p" on the
// host "ss").
//
// An address whose two readings differ ("http://u:pa/ss@host/", "http://corp\me:pw@host/")
// reads two ways: nothing opens it. The display's user part is never the shorter one.
namespace AddressReading {

// "scheme://", anywhere in a text.
const QRegularExpression& schemePattern();
// Does `text` start with "scheme://"?
bool startsWithScheme(const QString& text);
// Where the authority of the address whose "scheme://" `scheme` matched starts: after the "//"
// and, for the web schemes, after further slashes and backslashes.
qsizetype authorityStart(const QString& text, const QRegularExpressionMatch& scheme);
// Just past the last "@" of the user part, as the display reads it, of the address whose
// authority starts at `start`, or `start` when it has none. `blankEnds`: free text, where a blank,
// tab or line end ends an address.
qsizetype userPartEnd(const QString& text, qsizetype start, bool blankEnds);
// Does `address` start with "scheme://" and do the engine and the display read its user part
// differently?
bool readsTwoWays(const QString& address);
// Does `text` start with a scheme whose addresses name no host ("mailto:", "data:",
// "javascript:", ...)? Such an address has no user part of its own; behind "http://" the same word
// is a user name.
bool namesNoHost(const QString& text);

// `address` as a browser view opens it, read tolerantly as a browser reads it; the user part as
// the engine finds it, its user name and password each as typed, whatever else they hold
// ("http://u@corp:p%@x@host/" opens host as "u@corp" with the password "p%@x"). In them, as
// anywhere in an address, a "%" followed by two hex digits is an escaped character ("%40" an "@",
// "%2F" a "/", "%0A" a line end); any other "%" is a "%". Invalid when no valid address can be
// made of it, and when it reads two ways.
QUrl toUrl(const QString& address);

// What an address box's text names as a web page: the text as it is when it starts with "http://"
// or "https://" (in any letter case), else with "http://" in front.
QString withWebScheme(const QString& typed);
// Is `address` a plain web address, one the programs open: "http://" or "https://", an optional
// user part, a host with an optional port of digits, then the end or a "/", "?" or "#", and a valid
// address as toUrl() reads it, with a host the engine reads (readsHost)? Not when it names another
// scheme behind the prefix ("http://ftp://bob:pw@host/x", "http://file:///etc/passwd");
// "http://mailto:pw@host/" is the user "mailto" on host.
bool isWebAddress(const QString& address);
// Does the browser engine read the host of `url`, a valid address? A host whose last label (a
// trailing "." aside) is a number, digits or "0x" and hex digits, is an IPv4 address, in any form
// the engine reads ("127.0.0.1", "127.1", "0x7f.1", "0177.0.0.1", "2130706433"), or nothing at
// all: the engine drops "192.168.1.300", "1.2.3.4.5" or "foo.1" without a word.
bool readsHost(const QUrl& url);

}
