/*
 * Lists one folder through FolderScanner, drops names that start with a dot and tests the rest
 * against wildcard patterns. matches() collects full paths, while any() stops at the first hit;
 * both treat a folder that cannot be listed like one without matches. namesMovie() stands apart:
 * it is a plain text test that looks at no folder.
 */
#include "shared/FolderSearch.h"
#include "engines/show/FolderScan.h"
#include "engines/show/LocalNames.h"

#include <QRegularExpression>
#include <algorithm>

namespace FolderSearch {

namespace {
// The folder's ordinary files that are not hidden, by their own bytes (a folder or name that is
// not UTF-8 is listed too), sorted by name ignoring case; nullopt when it cannot be listed.
std::optional<QStringList> visibleFiles(const QString& folder)
{
    std::optional<QStringList> names = FolderScanner::listFiles(folder);
    if (names)
        names->removeIf([](const QString& n) { return n.startsWith(QLatin1Char('.')); });
    return names;
}

QRegularExpression wildcard(const QString& pattern)
{
    // The converted expression is anchored at both ends, so "*.jpg" takes "a.JPG" but not
    // "a.jpg.bak".
    return QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern),
                              QRegularExpression::CaseInsensitiveOption);
}
} // namespace

QString withSeparator(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QStringList matches(const QString& folder, const QStringList& patterns)
{
    QStringList out;
    const std::optional<QStringList> names = visibleFiles(folder);
    if (!names)
        return out;
    const QString base = withSeparator(folder);
    // Patterns form the outer loop, so results are grouped by pattern: "*.bmp" then "*.jpg" over
    // a.jpg and b.bmp gives b.bmp first. A file that fits two patterns is listed twice.
    for (const QString& p : patterns) {
        const QRegularExpression match = wildcard(p);
        // The pattern is tested on LocalNames::text(name), but the path is built from the name as
        // it was listed.
        for (const QString& name : *names)
            if (match.match(LocalNames::text(name)).hasMatch())
                out << base + name;
    }
    return out;
}

bool any(const QString& folder, const QStringList& patterns)
{
    const std::optional<QStringList> names = visibleFiles(folder);
    if (!names)
        return false;
    for (const QString& p : patterns) {
        const QRegularExpression match = wildcard(p);
        if (std::any_of(names->cbegin(), names->cend(), [&](const QString& n) { return match.match(LocalNames::text(n)).hasMatch(); }))
            return true;
    }
    return false;
}

QStringList moviePatterns()
{
    return {QStringLiteral("*.wmv"), QStringLiteral("*.mpg"), QStringLiteral("*.mpeg"), QStringLiteral("*.avi")};
}

QStringList picturePatterns() { return {QStringLiteral("*.bmp"), QStringLiteral("*.jpg"), QStringLiteral("*.gif")}; }

bool namesMovie(const QString& entry)
{
    // ".mpeg" needs its own entry because it does not contain ".mpg".
    for (const char* ext : {".mpg", ".avi", ".wmv", ".mpeg"})
        if (entry.contains(QLatin1String(ext)))
            return true;
    return false;
}

} // namespace FolderSearch
