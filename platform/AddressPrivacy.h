#pragma once
#include <QString>
#include <optional>

// Addresses as logs and messages show them: never with the user name or password that an
// address may carry ("http://user:secret@host/" shows as "http://host/").
//
// The user part is found as AddressReading finds it, the one reading the browser views open an
// address by too: what goes as a login is what is hidden. It goes whole, whatever it holds (quotes,
// "@", ":", a backslash, control characters); text without one is never changed, to the last word
// ("http://example.com\tme@x.org", "mailto:me@x.org").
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
