#pragma once
#include <QString>
#include <QStringList>

// The site queue's list of found files: for each queued site, in queue order, the addresses
// found on it and then one end line "#". Group k belongs to the k-th queued site. A group may
// be its end line alone; a file line that is the empty text is a line like any other.
namespace SiteQueue {

inline QString groupEnd() { return QStringLiteral("#"); }

// Number of end lines, that is of queued sites.
int groupCount(const QStringList& lines);
// Lines that are not end lines.
int fileCount(const QStringList& lines);
// The list with one more group made of `files`.
QStringList appendGroup(QStringList lines, const QStringList& files);
// The list without group k (its files and its end line); unchanged when there is no group k.
QStringList removeGroup(const QStringList& lines, int k);
// The list with groups k and k + step (step -1 or 1) exchanged; unchanged when either is
// missing. Lines after the last end line stay last.
QStringList moveGroup(const QStringList& lines, int k, int step);

} // namespace SiteQueue
