/*
 * Joins folder and name as they stand, so `folder` must bring its own trailing separator, and
 * looks the path up in a set.
 */
#include "engines/show/DownloadedList.h"

#include <QSet>

namespace DownloadedList {

QVector<int> listedSlides(const QString& folder, const QStringList& names, const QStringList& entries)
{
    const QSet<QString> listed(entries.begin(), entries.end());
    QVector<int> out;
    for (int i = 0; i < names.size(); ++i)
        if (!names.at(i).isEmpty() && listed.contains(folder + names.at(i))) out << i;
    return out;
}
}
