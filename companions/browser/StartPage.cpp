#include "shared/SuiteInfo.h"
#include "companions/browser/StartPage.h"

#include "platform/Paths.h"


namespace StartPage {

namespace {
QUrl bundled()
{
    return QUrl(QStringLiteral("qrc:/browser/start.html"));
}
}

// The suite's own help page when it is installed beside the programs; otherwise the page
// bundled with the browser.
QUrl url()
{
    const QString help = SuiteInfo::helpFile();
    if (Paths::isFile(help))
        return QUrl(Paths::fileAddress(help));
    return bundled();
}

bool isStartPage(const QUrl& u)
{
    const QUrl page = u.adjusted(QUrl::RemoveFragment);
    return page == bundled() || page == url();
}

}
