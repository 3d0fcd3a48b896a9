/*
 * Dates a block of addresses, has SiteLog lay it out for the system locale and appends it to the
 * log file.
 */
#include "main/browser/SiteLogFile.h"
#include "engines/queue/SiteLog.h"

#include "platform/Paths.h"
#include "platform/TextFiles.h"

namespace SiteLogFile {

namespace {
std::function<QDateTime()>& nowSource()
{
    // Built on the first call and shared by append and setNow; while empty, append takes the
    // system clock.
    static std::function<QDateTime()> f;
    return f;
}
} // namespace

QString path() { return Paths::dataFile(QStringLiteral("sitelog.txt")); }

bool append(const QStringList& addresses)
{
    const QDateTime now = nowSource() ? nowSource()() : QDateTime::currentDateTime();
    return TextFiles::appendLines(path(), SiteLog::block(now, addresses, QLocale::system()));
}

void setNow(std::function<QDateTime()> now) { nowSource() = std::move(now); }

} // namespace SiteLogFile
