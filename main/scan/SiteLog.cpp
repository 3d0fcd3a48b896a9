/*
 * Writes one block of lines per call to a growing text file. append stamps the block with the
 * current time, entry builds its lines without touching the file, and path names the file for both
 * the write and the warning.
 */
#include "main/scan/SiteLog.h"

#include "platform/AddressPrivacy.h"
#include "platform/Paths.h"
#include "platform/TextFiles.h"

#include <QDebug>

QString SiteLog::path() { return Paths::dataFile(QStringLiteral("sitelog.txt")); }

QStringList SiteLog::entry(const QDateTime& when, const QLocale& locale, const QStringList& sites)
{
    // The locale's short time, with seconds where it has none.
    QString timeFormat = locale.timeFormat(QLocale::ShortFormat);
    if (!timeFormat.contains(QLatin1Char('s'))) {
        const qsizetype minutes = timeFormat.indexOf(QLatin1String("mm"));
        // "h:mm AP" has its minutes at 2, so the insert at 4 gives "h:mm:ss AP"; a format without
        // "mm" stays as it is.
        if (minutes >= 0)
            timeFormat.insert(minutes + 2, QLatin1String(":ss"));
    }
    QStringList lines{locale.toString(when.date(), QLocale::ShortFormat) + QLatin1String(" - ")
                      + locale.toString(when.time(), timeFormat)};
    for (const QString& site : sites) {
        if (const auto line = AddressPrivacy::withoutUser(site))
            lines << *line;
        else
            qWarning("site log: an address that does not parse and holds an \"@\" is left out");
    }
    return lines;
}

bool SiteLog::append(const QStringList& sites)
{
    const bool ok = TextFiles::appendLines(path(), entry(QDateTime::currentDateTime(), QLocale::system(), sites));
    if (!ok)
        qWarning() << "site log not written:" << path();
    return ok;
}
