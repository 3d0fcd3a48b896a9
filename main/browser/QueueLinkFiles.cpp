#include "main/browser/QueueLinkFiles.h"

#include "platform/Paths.h"
#include "platform/TextFiles.h"

#include <QFile>
#include <QtDebug>

namespace QueueLinkFiles {

QString collected() { return Paths::dataFile(QStringLiteral("1download.txt")); }
QString current() { return Paths::dataFile(QStringLiteral("download.txt")); }

bool collect()
{
    if (!QFile::exists(current()))
        return true;
    // Read whole first: an unreadable download.txt leaves 1download.txt as it was.
    const auto lines = TextFiles::readLines(current());
    if (!lines) {
        qWarning() << "link lines not collected: cannot read" << current();
        return true;
    }
    if (!TextFiles::appendLines(collected(), *lines)) {
        qWarning() << "link lines not collected: cannot write" << collected();
        return false;
    }
    return true;
}

bool handToRun()
{
    if (!QFile::exists(collected()))
        return true;
    const auto lines = TextFiles::readLines(collected());
    if (!lines || !TextFiles::writeLines(current(), *lines)) {
        qWarning() << "queued link lines not handed to the run";
        return false;
    }
    QFile::remove(collected());
    return true;
}

void discard()
{
    if (QFile::exists(collected()) && !QFile::remove(collected()))
        qWarning() << "cannot remove" << collected();
}

} // namespace QueueLinkFiles
