#pragma once
#include <QString>
#include <QUrl>

// Which addresses the small browser opens: http, https and local files only.
namespace AddressPolicy {
// An address as typed or handed over (trimmed; a local path becomes a file address).
// An invalid QUrl when the address is empty or its scheme is not allowed.
QUrl toUrl(const QString& address);
bool isAllowedScheme(const QUrl& url);
// May a page at `from` lead the browser to `to`? Only allowed schemes, and a remote page
// never opens a local file.
bool mayNavigate(const QUrl& from, const QUrl& to);
}
