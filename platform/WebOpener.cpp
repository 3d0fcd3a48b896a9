#include "platform/WebOpener.h"
#include "platform/AddressPrivacy.h"
#include "platform/AddressReading.h"
#include "platform/Dialogs.h"
#include "platform/Launcher.h"
#include "platform/Paths.h"
#include "platform/TextFiles.h"

#include <QUrl>
#include <memory>

namespace WebOpener {

namespace {

// The outside openers in the order they are tried.
const QString kOpeners[] = {QStringLiteral("xdg-open"), QStringLiteral("x-www-browser")};
constexpr int kOpenerCount = int(std::size(kOpeners));

// One opening: the address as handed on, and what is told when it fails after an opener started.
struct Chain {
    QString address;
    bool withSmallBrowser;
    std::function<void()> failedLater;
};

Result inSmallBrowser(const QString& a)
{
    Launcher& l = Launcher::instance();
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

Result from(const std::shared_ptr<const Chain>& chain, int first);

// An outside opener ended: a failure goes on with the next step.
void ended(const std::shared_ptr<const Chain>& chain, int opener, const Launcher::Ending& e)
{
    if (e.status == 0)
        return;
    qWarning("%s could not open %s: %s", qPrintable(kOpeners[opener]),
             qPrintable(AddressPrivacy::inAddress(chain->address)),
             qPrintable(reasonShown(kOpeners[opener], e.status, e.errorOutput, chain->address)));
    if (!succeeded(from(chain, opener + 1)) && chain->failedLater)
        chain->failedLater();
}

// The chain from the outside opener `first` on.
Result from(const std::shared_ptr<const Chain>& chain, int first)
{
    Launcher& l = Launcher::instance();
    for (int i = first; i < kOpenerCount; ++i)
        if (l.available(kOpeners[i])
            && l.startWatched(kOpeners[i], {chain->address},
                              [chain, i](const Launcher::Ending& e) { ended(chain, i, e); }))
            return Result::Opened;
    return chain->withSmallBrowser ? inSmallBrowser(chain->address) : Result::Failed;
}

} // namespace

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

QString reasonShown(const QString& opener, int status, const QByteArray& errorOutput, const QString& address)
{
    const QString reason = DesktopOpener::reasonOf(opener, status, errorOutput);
    const QString shown = AddressPrivacy::inText(QString(reason).replace(address, AddressPrivacy::inAddress(address)));
    const QUrl url(address);
    for (const QString& secret : {url.password(QUrl::FullyDecoded), url.password(QUrl::FullyEncoded)})
        if (!secret.isEmpty() && shown.contains(secret))
            return DesktopOpener::reasonOf(opener, status, {});
    return shown;
}

Result open(const QString& address, bool withSmallBrowser, std::function<void()> failedLater)
{
    const QString a = normalise(address);
    if (a.isEmpty())
        return Result::Refused;
    return from(std::make_shared<const Chain>(Chain{a, withSmallBrowser, std::move(failedLater)}), 0);
}

Result openOrTell(const QString& address, const DesktopOpener::FailureBox& box, bool withSmallBrowser,
                  std::function<void()> takeBack, std::function<void()> closed)
{
    const Result r = open(address, withSmallBrowser, [box, takeBack, closed] {
        if (takeBack)
            takeBack();
        MsgBoxNoWait(box.text, box.style, box.title, closed, box.owner);
    });
    if (succeeded(r))
        return r;
    MsgBox(box.text, box.style, box.title, box.owner);
    if (closed)
        closed();
    return r;
}

} // namespace WebOpener
