#include "companions/browser/StartPage.h"

namespace StartPage {

QUrl url()
{
    return QUrl(QStringLiteral("qrc:/browser/start.html"));
}

bool isStartPage(const QUrl& u)
{
    return u.adjusted(QUrl::RemoveFragment) == url();
}

}
