#pragma once
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

// The site log, sitelog.txt in the data folder: it only grows. Each entry is a line with
// the date and time ("<short date> - <time with seconds>", as the locale writes them) and
// then the address of every downloaded site, one per line, without any user name or password.
// An address that does not parse loses everything before the last "@" of its authority, and
// is left out when an "@" remains.
namespace SiteLog {
QString path();
QStringList entry(const QDateTime& when, const QLocale& locale, const QStringList& sites);
// Appends an entry stamped now in the system's locale, creating the file when missing.
// False when the file cannot be written.
bool append(const QStringList& sites);
}
