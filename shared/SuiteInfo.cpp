/*
 * Builds help page paths under the program's folder and derives each file address from the
 * matching path function, so the two always agree.
 */
#include "shared/SuiteInfo.h"
#include "platform/Paths.h"

namespace SuiteInfo {

QString helpFile() { return Paths::join(Paths::programDir(), QStringLiteral("help/index.html")); }

QString helpAddress() { return Paths::fileAddress(helpFile()); }

QString programHelpFile(const QString& program)
{
    // The program name goes in unchanged, without a check that its page exists.
    return Paths::join(Paths::programDir(), QStringLiteral("help/") + program + QStringLiteral(".html"));
}

QString programHelpAddress(const QString& program)
{
    return Paths::fileAddress(programHelpFile(program));
}

} // namespace SuiteInfo
