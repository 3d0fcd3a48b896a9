#include "shared/BrowseForFolder.h"

#include "platform/Dialogs.h"

#include <QDir>
#include <QFileInfo>

QString normaliseChosenFolder(const QString& chosen)
{
    if (chosen.isEmpty()) return QString();
    const QFileInfo fi(chosen);
    if (fi.isRelative() || !fi.isDir()) return QString();
    return QDir::cleanPath(fi.absoluteFilePath());
}

QString BrowseForFolder(QWidget* hwndOwner, const QString& title)
{
    try {
        const QString chosen = Dialogs::instance().pickFolder(title, QDir::homePath(), hwndOwner);
        return normaliseChosenFolder(chosen);
    } catch (...) {
        return QString();
    }
}
