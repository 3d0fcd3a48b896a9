#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// The link file download.txt: "link-address thumbnail-address" per line.
namespace LinkFile {
// The thumbnail paired with `address`: the text after the first blank of the first line
// whose text before that blank equals `address` exactly. Lines without a blank are passed over.
std::optional<QString> thumbnailFor(const QStringList& lines, const QString& address);
}
