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
// A text for a log line or a message box: every address in it ("scheme://..." up to a blank
// or a quote) without its user part; one that cannot be cleaned becomes "(address left out)".
QString inText(const QString& text);
}
