#include "shared/SuiteInfo.h"
#include "platform/Paths.h"

#include <QUrl>

namespace SuiteInfo {

QString helpFile() { return Paths::join(Paths::programDir(), QStringLiteral("help/index.html")); }

QString helpAddress() { return QUrl::fromLocalFile(helpFile()).toString(QUrl::FullyEncoded); }

} // namespace SuiteInfo
