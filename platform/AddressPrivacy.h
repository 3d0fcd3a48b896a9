#pragma once
#include <QString>
#include <optional>

// Addresses as logs and messages show them: never with the user name or password that an
// address may carry ("http://user:secret@host/" shows as "http://host/").
//
// One rule finds the user part, as a person reading the text would: an address ("scheme://")
// runs to the next address or, in free text, to the first blank, tab or line end (an address
// one types or hands over is one line; a line end in a password is written "%0A" and stays with
// it). A user part stands only between the "//" and the host: an address whose host is empty
// ("file:///home/bob@corp.test/") has none (the web schemes skip further slashes first, as
// browsers do). What stands before the first "/", "?", "#" or backslash of the run is its
// authority. When that is a host with an optional port (after a user part, if it holds an "@"),
// the user part ends at the last "@" of the authority, and an "@" after it belongs to the path,
// the query or the fragment ("https://host/@user/post"). Otherwise the "/", "?", "#" or
// backslash is part of a password ("http://u:pa/ss@host/"), and the user part ends at the last
// "@" of the run. The user part goes whole, whatever it holds (quotes, "@", ":", control
// characters); text without one is never changed, to the last word ("http://example.com\tme@x.org",
// "mailto:me@x.org"). An address whose authority looks like a host with a port of digits is taken
// as such ("http://u:12/x@host/" keeps "u:12/x@", as a browser reads it).
namespace AddressPrivacy {
// The address without its user part, and so every address inside it (one in its query). Within
// one address a tab or a line end does not end it (browsers drop them: "http://u:p\n@host/"
// gives "http://host/"). A text that starts with a scheme whose addresses name no host
// ("mailto:", "data:", "javascript:", ...) has no user part of its own; any other text that does
// not start with "scheme://" is taken as an address without its scheme ("user:pass@host/" gives
// "host/"), and nullopt comes when an "@" is left in it then (nothing of it can be shown safely).
std::optional<QString> withoutUser(const QString& address);
// withoutUser() for a text that is one address (a page's source in a log line, a link in a box):
// "(address left out)" when it cannot be cleaned.
QString inAddress(const QString& address);
// Free text for a log line, a box or a window (a page's message, a list entry that holds an
// address among other words): every address in it without its user part; the other words stay
// as they are ("the page http://example.com is down, mail me@x.org" is not changed).
QString inText(const QString& text);
}
