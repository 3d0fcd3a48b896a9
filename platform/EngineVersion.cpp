#include "platform/SystemInfo.h"

#include <QStringList>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>

// Kept apart from the other version queries: asking the engine links it.
namespace SystemInfo {

QString browserEngineVersion()
{
    const QStringList parts = QString::fromLatin1(qWebEngineChromiumVersion()).split(QLatin1Char('.'));
    if (parts.size() < 2)
        return QStringLiteral("0.0");
    return parts[0] + QLatin1Char('.') + parts[1];
}

} // namespace SystemInfo
