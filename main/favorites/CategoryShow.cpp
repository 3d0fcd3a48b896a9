/*
 * Lists a folder's files by name pattern to test for pictures or collect movies, and builds the
 * movie list's lines from paths the caller passes in.
 */
#include "main/favorites/CategoryShow.h"

#include <QDir>

namespace CategoryShow {

namespace {
QStringList matches(const QString& folder, const QString& pattern)
{
    const QDir dir(folder);
    QStringList out;
    // Hidden files are left out, and a missing folder gives an empty list, not an error.
    for (const QString& name : dir.entryList({pattern}, QDir::Files, QDir::Name))
        out << dir.filePath(name);
    return out;
}
} // namespace

bool hasPictures(const QString& folder)
{
    for (const char* pattern : {"*.bmp", "*.jpg", "*.gif"})
        if (!matches(folder, QLatin1String(pattern)).isEmpty())
            return true;
    return false;
}

QStringList movies(const QString& folder)
{
    // No name fits two of these patterns, so no movie is listed twice.
    QStringList out;
    for (const char* pattern : {"*.wmv", "*.mpg", "*.mpeg", "*.avi"})
        out << matches(folder, QLatin1String(pattern));
    return out;
}

QStringList movieList(int header, const QStringList& movies)
{
    return QStringList{QStringLiteral("Favorites %1:").arg(header)} + movies;
}

// 0 becomes 11, while 3 stays 3; no range is checked.
int headerFor(int n) { return n == 0 ? 11 : n; }

} // namespace CategoryShow
