#pragma once
#include <QString>
#include <QUrl>

// Which addresses the small browser opens: http, https and local files only.
namespace AddressPolicy {
// What an address as typed or handed over names: trimmed, with "http://" in front unless it
// starts with "scheme://" or is a local path ("/...").
QString named(const QString& address);
// named(address) as the browser opens it (a local path becomes a file address). An invalid QUrl
// when the address is empty or its scheme is not allowed.
QUrl toUrl(const QString& address);
// `address` as the hand-over file keeps it once read: without what any reading of named(address)
// takes for a login (with "http://" in front then); else as it is.
QString withoutLogin(const QString& address);
bool isAllowedScheme(const QUrl& url);
// May the browser go from the page at `from` to `to`? Only allowed schemes; a remote page
// never leads to a local file. `byUser`: the user's own address, history step or reload.
bool mayNavigate(const QUrl& from, const QUrl& to, bool byUser = false);
// May a page at `from` load `to` into one of its frames? Web, local, blank, inline and blob
// frames; a remote page never frames a local file.
bool mayLoadFrame(const QUrl& from, const QUrl& to);
}
