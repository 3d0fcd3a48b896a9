/*
 * Lets the user pick a folder, starting from the home directory; a cancel, a relative path, a path
 * that is no folder and an exception all give an empty string.
 */
#include "shared/BrowseForFolder.h"

#include "platform/Dialogs.h"
#include "platform/Paths.h"

#include <QDir>

QString normaliseChosenFolder(const QString& chosen)
{
    if (chosen.isEmpty()) return QString();
    if (!QDir::isAbsolutePath(chosen) || !Paths::isFolder(chosen)) return QString();
    // For example, "/a//b/" becomes "/a/b".
    return QDir::cleanPath(chosen);
}

QString BrowseForFolder(QWidget* hwndOwner, const QString& title)
{
    try {
        const QString chosen = Dialogs::instance().pickFolder(title, Paths::homeDir(), hwndOwner);
        return normaliseChosenFolder(chosen);
    } catch (...) {
        return QString();
    }
}
