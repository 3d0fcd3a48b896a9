/*
 * Opens an address through the browser chain, handing over the complete failure box beforehand
 * because the chain may fail after open has returned.
 */
#include "shared/WebLink.h"

#include "platform/AddressPrivacy.h"
#include "platform/Dialogs.h"
#include "platform/WebOpener.h"

namespace WebLink {

QString errorTitle(int number) { return QStringLiteral("Browser Search Error %1").arg(number); }

QString errorText(const QString& address)
{
    // Only this text drops the user part; open passes the address on unchanged.
    return QStringLiteral("The internet browser program is not installed, corrupt or not in the "
                          "correct location! Please open ")
        + AddressPrivacy::inAddress(address) + QStringLiteral(" in your web browser.");
}

bool open(const QString& address, int number, QWidget* parent)
{
    // True can still be followed by the box if the chain fails later.
    return WebOpener::succeeded(
        WebOpener::openOrTell(address, {errorText(address), errorTitle(number), Mb::Critical | Mb::OKOnly, parent}));
}

} // namespace WebLink
