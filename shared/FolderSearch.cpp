#include "shared/FolderSearch.h"

#include <QDir>

namespace FolderSearch {

QString withSeparator(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QStringList matches(const QString& folder, const QStringList& patterns)
{
    QStringList out;
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return out;
    const QString base = withSeparator(folder);
    for (const QString& p : patterns)
        for (const QString& name : dir.entryList({p}, QDir::Files, QDir::Name | QDir::IgnoreCase))
            out << base + name;
    return out;
}

bool any(const QString& folder, const QStringList& patterns)
{
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return false;
    for (const QString& p : patterns)
        if (!dir.entryList({p}, QDir::Files).isEmpty())
            return true;
    return false;
}

QStringList moviePatterns()
{
    return {QStringLiteral("*.wmv"), QStringLiteral("*.mpg"), QStringLiteral("*.mpeg"), QStringLiteral("*.avi")};
}

QStringList picturePatterns() { return {QStringLiteral("*.bmp"), QStringLiteral("*.jpg"), QStringLiteral("*.gif")}; }

bool namesMovie(const QString& entry)
{
    for (const char* ext : {".mpg", ".avi", ".wmv", ".mpeg"})
        if (entry.contains(QLatin1String(ext)))
            return true;
    return false;
}

} // namespace FolderSearch
