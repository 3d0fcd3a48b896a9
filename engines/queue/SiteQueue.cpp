/*
 * Edits the flat list by whole groups: removeGroup() and moveGroup() cut it with split(), drop or
 * swap groups, and flatten it again with join().
 */
#include "engines/queue/SiteQueue.h"

#include <QList>

namespace SiteQueue {

namespace {

struct Split {
    QList<QStringList> groups; // each with its end line
    QStringList tail;          // lines after the last end line
};

Split split(const QStringList& lines)
{
    Split s;
    QStringList current;
    for (const QString& line : lines) {
        current << line;
        if (line == groupEnd()) {
            s.groups << current;
            current.clear();
        }
    }
    // Lines with no end line yet are kept apart, so join() gives back every line split() was
    // given.
    s.tail = current;
    return s;
}

QStringList join(const Split& s)
{
    QStringList out;
    for (const QStringList& g : s.groups)
        out << g;
    out << s.tail;
    return out;
}

} // namespace

int groupCount(const QStringList& lines) { return int(lines.count(groupEnd())); }

int fileCount(const QStringList& lines) { return int(lines.size()) - groupCount(lines); }

QStringList appendGroup(QStringList lines, const QStringList& files)
{
    // A "#" among the files would end the group early and shift the numbers of later groups.
    lines << files << groupEnd();
    return lines;
}

QStringList removeGroup(const QStringList& lines, int k)
{
    Split s = split(lines);
    if (k < 0 || k >= s.groups.size())
        return lines;
    s.groups.removeAt(k);
    return join(s);
}

QStringList moveGroup(const QStringList& lines, int k, int step)
{
    Split s = split(lines);
    const int j = k + step;
    // With three groups, k = 2 and step = 1 give j = 3, past the end, so nothing moves.
    if ((step != 1 && step != -1) || k < 0 || j < 0 || k >= s.groups.size() || j >= s.groups.size())
        return lines;
    s.groups.swapItemsAt(k, j);
    return join(s);
}

} // namespace SiteQueue
