/*
 * Moves link lines between download.txt, which the download step reads, and 1download.txt, which
 * gathers the lines of sites still waiting in the queue. No state is held in memory: each
 * operation starts from which of the two files exists, and a missing source counts as success. In
 * a queue run handToRun comes first, and keepFor can then put back what the run left undone.
 */
#include "main/browser/QueueLinkFiles.h"

#include "platform/Paths.h"
#include "platform/TextFiles.h"

#include <QSet>
#include <QtDebug>

namespace QueueLinkFiles {

QString collected() { return Paths::dataFile(QStringLiteral("1download.txt")); }
QString current() { return Paths::dataFile(QStringLiteral("download.txt")); }

bool collect()
{
    if (!Paths::exists(current()))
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
    if (!Paths::exists(collected()))
        return true;
    const auto lines = TextFiles::readLines(collected());
    // The removal comes only after a successful write, so a failed read or write leaves the
    // gathered lines for another try.
    if (!lines || !TextFiles::writeLines(current(), *lines)) {
        qWarning() << "queued link lines not handed to the run";
        return false;
    }
    Paths::removeFile(collected());
    return true;
}

bool keepFor(const QStringList& files)
{
    if (Paths::exists(collected()) || !Paths::exists(current()))
        return true;
    const auto lines = TextFiles::readLines(current());
    if (!lines) {
        qWarning() << "queued link lines not kept: cannot read" << current();
        return false;
    }
    const QSet<QString> wanted(files.begin(), files.end());
    QStringList kept;
    for (const QString& line : *lines) {
        const qsizetype blank = line.indexOf(QLatin1Char(' '));
        if (blank >= 0 && wanted.contains(line.left(blank)))
            kept << line;
    }
    if (kept.isEmpty())
        return true;
    if (!TextFiles::appendLines(collected(), kept)) {
        qWarning() << "queued link lines not kept: cannot write" << collected();
        return false;
    }
    return true;
}

void discard()
{
    if (Paths::exists(collected()) && !Paths::removeFile(collected()))
        qWarning() << "cannot remove" << collected();
}

} // namespace QueueLinkFiles
