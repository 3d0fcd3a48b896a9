#pragma once
#include <QString>
#include <optional>

// Addresses as logs and messages show them: never with the user name or password that an
// address may carry ("http://user:secret@host/" shows as "http://host/").
namespace AddressPrivacy {
// The address without its user part. An address that does not parse as one with a host loses
// everything before the last "@" of its authority; nullopt when an "@" is left after that
// (nothing of it can be shown safely). An address without a user part comes back as it is.
std::optional<QString> withoutUser(const QString& address);
// withoutUser() for a text that is one address (a page's source in a log line, a link in a box):
// "(address left out)" when it cannot be cleaned.
QString inAddress(const QString& address);
// Free text for a log line, a box or a window (a page's message, a list entry that holds an
// address among other words): every address in it ("scheme://") without its user part, found
// by the address's own rules: the user part ends at the last "@" before the end of the
// authority (the first "/", "?", "#" or backslash), whatever it holds (quotes, a backtick, ":",
// "@", blanks). Words after an address without a path may go up to a later "@"; a password never
// stays.
QString inText(const QString& text);
}
