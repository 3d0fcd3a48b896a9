#include "platform/DesktopOpener.h"
#include "platform/Launcher.h"

#include <QFileInfo>

namespace DesktopOpener {

bool open(const QString& path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    Launcher& l = Launcher::instance();
    return l.available(QStringLiteral("xdg-open"))
        && l.startExternal(QStringLiteral("xdg-open"), {QFileInfo(path).absoluteFilePath()});
}

bool openAddress(const QString& address)
{
    if (address.isEmpty())
        return false;
    Launcher& l = Launcher::instance();
    return l.available(QStringLiteral("xdg-open")) && l.startExternal(QStringLiteral("xdg-open"), {address});
}

} // namespace DesktopOpener
