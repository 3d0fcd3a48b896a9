#include "player/window/PathText.h"

#include "platform/Paths.h"

#include <QDir>
#include <QStringList>
#include <unistd.h>

namespace PathText {

QString ParentPath(const QString& path, const QString& separator, bool keepSeparator)
{
    int p = path.lastIndexOf(separator) + 1;   // 1-based position, 0 when absent
    if (!keepSeparator)
        p -= 1;
    return p >= 1 ? path.left(p) : path;
}

QString AttributeText(const QString& path)
{
    // By the path's own bytes: a folder named by bytes that are not UTF-8 is found too.
    if (!Paths::exists(path))
        return QStringLiteral("File or Folder Not Found");
    QStringList names;
    if (Paths::isFolder(path)) names << QStringLiteral("Directory");
    if (QDir::cleanPath(path).section(QLatin1Char('/'), -1).startsWith(QLatin1Char('.'))) names << QStringLiteral("Hidden");
    if (::access(Paths::native(path).constData(), W_OK) != 0) names << QStringLiteral("ReadOnly");
    return names.isEmpty() ? QStringLiteral("Normal") : names.join(QStringLiteral("; "));
}

} // namespace PathText
