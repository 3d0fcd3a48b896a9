#include "platform/WebOpener.h"
#include "platform/AddressPrivacy.h"
#include "platform/AddressReading.h"
#include "platform/Launcher.h"
#include "platform/Paths.h"
#include "platform/TextFiles.h"

#include <QFileInfo>
#include <QUrl>

namespace WebOpener {

QString normalise(const QString& address)
{
    const QString a = address.trimmed();
    if (a.isEmpty() || !TextFiles::lineIsSafe(a))
        return QString();
    if (a.startsWith(QLatin1Char('/'))) // a local path
        return QUrl::fromLocalFile(a).toString(QUrl::FullyEncoded);
    const QUrl url = AddressReading::toUrl(a); // the login as the address boxes hide it
    if (!url.isValid())
        return QString();
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return url.host().isEmpty() || !AddressReading::readsHost(url) ? QString() : url.toString(QUrl::FullyEncoded);
    if (scheme == QLatin1String("file"))
        return url.toString(QUrl::FullyEncoded);
    return QString();
}

bool writeAddressFile(const QString& address)
{
    return TextFiles::writeLines(Paths::dataFile(QStringLiteral("prefs.txt")), {address});
}

Result open(const QString& address, bool withSmallBrowser)
{
    const QString a = normalise(address);
    if (a.isEmpty())
        return Result::Refused;
    Launcher& l = Launcher::instance();
    for (const QString& opener : {QStringLiteral("xdg-open"), QStringLiteral("x-www-browser")})
        if (l.available(opener) && l.startExternal(opener, {a}))
            return Result::Opened;
    if (!withSmallBrowser)
        return Result::Failed;
    // The address file is written only right before the small browser starts.
    if (!writeAddressFile(a))
        return Result::Failed;
    if (!l.start(QStringLiteral("navello"), {}, Launcher::Show::Normal)) {
        // Nothing reads the file now: it keeps the address without its login.
        const QString withoutLogin = AddressPrivacy::inAddress(a);
        if (withoutLogin != a)
            writeAddressFile(withoutLogin);
        return Result::Failed;
    }
    return Result::OpenedInSmallBrowser;
}

} // namespace WebOpener
