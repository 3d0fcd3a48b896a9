#pragma once
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

// The site log's block: a line of the date (the locale's short date), " - " and the time (the
// locale's time with seconds), then one line per downloaded site's address. Addresses are
// recorded without a user name or password.
namespace SiteLog {

QString dateLine(const QDateTime& when, const QLocale& locale);
// The address as the log records it: any user name and password removed.
QString recorded(const QString& address);
QStringList block(const QDateTime& when, const QStringList& addresses, const QLocale& locale);

} // namespace SiteLog
