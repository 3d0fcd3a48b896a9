#include "shared/WebLink.h"

#include "platform/AddressPrivacy.h"
#include "platform/Dialogs.h"
#include "platform/WebOpener.h"

namespace WebLink {

QString errorTitle(int number) { return QStringLiteral("Browser Search Error %1").arg(number); }

QString errorText(const QString& address)
{
    return QStringLiteral("The internet browser program is not installed, corrupt or not in the "
                          "correct location! Please open ")
        + AddressPrivacy::inAddress(address) + QStringLiteral(" in your web browser.");
}

bool open(const QString& address, int number, QWidget* parent)
{
    if (WebOpener::succeeded(WebOpener::open(address)))
        return true;
    MsgBox(errorText(address), Mb::Critical | Mb::OKOnly, errorTitle(number), parent);
    return false;
}

} // namespace WebLink
