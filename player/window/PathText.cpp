#include "player/window/PathText.h"

#include <QFileInfo>
#include <QStringList>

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
    const QFileInfo fi(path);
    if (path.isEmpty() || !fi.exists())
        return QStringLiteral("File or Folder Not Found");
    QStringList names;
    if (fi.isDir()) names << QStringLiteral("Directory");
    if (fi.isHidden()) names << QStringLiteral("Hidden");
    if (!fi.isWritable()) names << QStringLiteral("ReadOnly");
    return names.isEmpty() ? QStringLiteral("Normal") : names.join(QStringLiteral("; "));
}

} // namespace PathText
