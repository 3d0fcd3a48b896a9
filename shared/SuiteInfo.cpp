#include "shared/SuiteInfo.h"
#include "platform/Paths.h"

#include <QUrl>

namespace SuiteInfo {

QString helpFile() { return Paths::join(Paths::programDir(), QStringLiteral("help/index.html")); }

QString helpAddress() { return QUrl::fromLocalFile(helpFile()).toString(QUrl::FullyEncoded); }

QString programHelpFile(const QString& program)
{
    return Paths::join(Paths::programDir(), QStringLiteral("help/") + program + QStringLiteral(".html"));
}

QString programHelpAddress(const QString& program)
{
    return QUrl::fromLocalFile(programHelpFile(program)).toString(QUrl::FullyEncoded);
}

} // namespace SuiteInfo
