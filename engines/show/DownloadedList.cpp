#include "engines/show/DownloadedList.h"

#include <QSet>

namespace DownloadedList {

QStringList entries(const QStringList& lines)
{
    QStringList out;
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty()) continue;
        out << line;
        if (out.size() == kMaxEntries) break;
    }
    return out;
}

QVector<int> listedSlides(const QString& folder, const QStringList& names, const QStringList& entries)
{
    const QSet<QString> listed(entries.begin(), entries.end());
    QVector<int> out;
    for (int i = 0; i < names.size(); ++i)
        if (!names.at(i).isEmpty() && listed.contains(folder + names.at(i))) out << i;
    return out;
}
}
