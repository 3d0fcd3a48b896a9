#include "platform/SystemInfo.h"

#include <QStringList>
#include <QSysInfo>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>

namespace SystemInfo {

QString osName() { return QSysInfo::prettyProductName(); }

QString osVersion() { return QSysInfo::productVersion(); }

QString kernelVersion() { return QSysInfo::kernelVersion(); }

QString browserEngineVersion()
{
    const QStringList parts = QString::fromLatin1(qWebEngineChromiumVersion()).split(QLatin1Char('.'));
    if (parts.size() < 2)
        return QStringLiteral("0.0");
    return parts[0] + QLatin1Char('.') + parts[1];
}

} // namespace SystemInfo
