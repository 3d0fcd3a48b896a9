#include "main/scan/SiteLog.h"

#include "platform/Paths.h"
#include "platform/TextFiles.h"

#include <QDebug>
#include <QUrl>

#include <optional>

namespace {
// An address as the log records it: without a user name or password. An address that does
// not parse as one with a host loses everything before the last "@" of its authority; when an
// "@" is left after that, nothing of it is recorded.
std::optional<QString> recorded(const QString& address)
{
    const QUrl url(address, QUrl::TolerantMode);
    if (url.isValid() && !url.host().isEmpty()) {
        if (url.userName().isEmpty() && url.password().isEmpty())
            return address;
        return url.toString(QUrl::RemoveUserInfo);
    }
    const qsizetype scheme = address.indexOf(QLatin1String("://"));
    const qsizetype start = scheme < 0 ? 0 : scheme + 3;
    qsizetype end = start;
    while (end < address.size() && !QStringView(u"/?#").contains(address.at(end)))
        ++end;
    const qsizetype at = end > start ? address.lastIndexOf(QLatin1Char('@'), end - 1) : -1;
    QString out = address;
    if (at >= start)
        out.remove(start, at + 1 - start);
    if (out.contains(QLatin1Char('@')))
        return std::nullopt;
    return out;
}
} // namespace

QString SiteLog::path() { return Paths::dataFile(QStringLiteral("sitelog.txt")); }

QStringList SiteLog::entry(const QDateTime& when, const QLocale& locale, const QStringList& sites)
{
    // The locale's short time, with seconds where it has none.
    QString timeFormat = locale.timeFormat(QLocale::ShortFormat);
    if (!timeFormat.contains(QLatin1Char('s'))) {
        const qsizetype minutes = timeFormat.indexOf(QLatin1String("mm"));
        if (minutes >= 0)
            timeFormat.insert(minutes + 2, QLatin1String(":ss"));
    }
    QStringList lines{locale.toString(when.date(), QLocale::ShortFormat) + QLatin1String(" - ")
                      + locale.toString(when.time(), timeFormat)};
    for (const QString& site : sites) {
        if (const auto line = recorded(site))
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
