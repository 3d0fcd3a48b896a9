/*
 * Builds the site log's text: block() puts dateLine() first, then each address as recorded() gives
 * it, in the order received.
 */
#include "engines/queue/SiteLog.h"

#include <QUrl>

namespace SiteLog {

QString dateLine(const QDateTime& when, const QLocale& locale)
{
    // The long time format carries the seconds; its time-zone part is left out.
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    // A format "HH:mm:ss t" becomes "HH:mm:ss " here; trimmed() below drops the space left over.
    timeFormat.remove(QLatin1Char('t'));
    return locale.toString(when.date(), QLocale::ShortFormat) + QStringLiteral(" - ")
        + locale.toString(when.time(), timeFormat.trimmed());
}

QString recorded(const QString& address)
{
    const QUrl url(address, QUrl::TolerantMode);
    // Without credentials the text goes back as given, since toString() could respell it.
    if (!url.isValid() || (url.userName().isEmpty() && url.password().isEmpty()))
        return address;
    return url.toString(QUrl::RemoveUserInfo);
}

QStringList block(const QDateTime& when, const QStringList& addresses, const QLocale& locale)
{
    QStringList lines{dateLine(when, locale)};
    for (const QString& a : addresses)
        lines << recorded(a);
    return lines;
}

} // namespace SiteLog
