/*
 * Makes a picture the desktop background, through the desktop portal or through the desktop's own
 * settings tool. apply() picks the way from the desktop's name, tries the portal first except on
 * Xfce, and otherwise carries out a list of commands through run. The functions that build those
 * commands start nothing themselves. A portal result that failed with an empty error is the one
 * failure that lets apply() go on to the commands; a failure with a reason ends the attempt.
 * makeCopy() stands apart: it turns a picture into the PNG at copyPath() and sets nothing.
 */
#include "platform/Wallpaper.h"

#include "platform/Launcher.h"
#include "platform/Paths.h"
#include "platform/Picture.h"
#include "platform/TextFiles.h"

#include <QBuffer>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QEventLoop>
#include <QProcess>
#include <QRandomGenerator>
#include <QTimer>

namespace {
// Null means that instance() hands out the built-in DesktopWallpaper.
Wallpaper* g_instance = nullptr;

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kPortalWallpaper = QStringLiteral("org.freedesktop.portal.Wallpaper");
const QString kXfconf = QStringLiteral("xfconf-query");
const QString kGsettings = QStringLiteral("gsettings");

// Receives the portal request's Response signal.
class PortalResponse : public QObject {
    Q_OBJECT
public:
    // Starts outside the portal's own codes (0 done, 1 cancelled, 2 ended otherwise), so a value
    // never set cannot pass for success.
    uint code = 99;
    bool received = false;
    QEventLoop loop;
public slots:
    void response(uint c, const QVariantMap&)
    {
        // quit() has no effect on a loop that is not running yet, so received is what records an
        // answer that comes before viaPortal() starts to wait.
        code = c;
        received = true;
        loop.quit();
    }
};
} // namespace

Wallpaper& Wallpaper::instance()
{
    if (g_instance) return *g_instance;
    static DesktopWallpaper real;
    return real;
}

void Wallpaper::setInstance(Wallpaper* w)
{
    g_instance = w;
}

QString Wallpaper::copyPath()
{
    return Paths::dataFile(QStringLiteral("wallpaper.png"));
}

Wallpaper::Result Wallpaper::makeCopy(const QString& source)
{
    const QString target = copyPath();
    // Upright: the desktop shows the picture as it was taken.
    const std::optional<QImage> image = Picture::readWhole(source, true);
    if (!image) {
        Paths::removeFile(target);
        return {false, QStringLiteral("The picture could not be read: ") + source};
    }
    // Encoded in memory first: replaceFile() then gets the whole picture at once, and a failed
    // encoding never reaches it.
    QByteArray png;
    QBuffer buffer(&png);
    // Renamed over the name (mode 0600): a link there is replaced, its target never written.
    if (!buffer.open(QIODevice::WriteOnly) || !image->save(&buffer, "PNG")
        || !TextFiles::replaceFile(target, png).ok) {
        // replaceFile() leaves the old file in place when it fails, so the earlier copy has to be
        // removed here; otherwise an outdated picture would stay under the name.
        Paths::removeFile(target);
        return {false, QStringLiteral("The wallpaper copy could not be written: ") + target};
    }
    return {true, QString()};
}

Wallpaper::Desktop Wallpaper::desktopFrom(const QString& xdgCurrentDesktop)
{
    const QStringList names = xdgCurrentDesktop.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // The first known name decides, in upper or lower case: "ubuntu:GNOME" passes over "ubuntu"
    // and gives Gnome. An empty list, or one with no known name, gives Other.
    for (const QString& n : names) {
        const QString u = n.trimmed().toUpper();
        if (u == QLatin1String("XFCE")) return Desktop::Xfce;
        if (u == QLatin1String("GNOME") || u == QLatin1String("GNOME-CLASSIC")
            || u == QLatin1String("UNITY") || u == QLatin1String("BUDGIE"))
            return Desktop::Gnome;
    }
    return Desktop::Other;
}

QList<Wallpaper::Command> Wallpaper::gnomeCommands(const QString& imagePath)
{
    // Both keys hold an address, not a plain path.
    const QString uri = Paths::fileAddress(imagePath);
    const QString schema = QStringLiteral("org.gnome.desktop.background");
    return {
        {kGsettings, {QStringLiteral("set"), schema, QStringLiteral("picture-uri"), uri}, true},
        // Only newer desktops know the dark-style key.
        {kGsettings, {QStringLiteral("set"), schema, QStringLiteral("picture-uri-dark"), uri}, false},
    };
}

// apply() runs this outside its command loop because it needs the output: the lines become the
// properties given to xfceCommands().
Wallpaper::Command Wallpaper::xfceListCommand()
{
    return {kXfconf, {QStringLiteral("-c"), QStringLiteral("xfce4-desktop"), QStringLiteral("-l")}, true};
}

QList<Wallpaper::Command> Wallpaper::xfceCommands(const QString& imagePath, const QStringList& properties)
{
    QList<Command> out;
    // Xfce keeps one picture per monitor and workspace, so each matching property gets a command
    // of its own. "/backdrop/screen0/monitor0/workspace0/last-image" is taken, while
    // ".../workspace0/image-style" is passed over.
    for (const QString& line : properties) {
        const QString p = line.trimmed();
        if (p.startsWith(QLatin1String("/backdrop/")) && p.endsWith(QLatin1String("/last-image")))
            out.append({kXfconf,
                        {QStringLiteral("-c"), QStringLiteral("xfce4-desktop"), QStringLiteral("-p"), p,
                         QStringLiteral("-s"), imagePath},
                        true});
    }
    // With no such property listed there is nothing to change, so one is created: -n makes it and
    // -t gives the type a new property needs.
    if (out.isEmpty())
        out.append({kXfconf,
                    {QStringLiteral("-c"), QStringLiteral("xfce4-desktop"), QStringLiteral("-p"),
                     QStringLiteral("/backdrop/screen0/monitor0/workspace0/last-image"),
                     QStringLiteral("-n"), QStringLiteral("-t"), QStringLiteral("string"),
                     QStringLiteral("-s"), imagePath},
                    true});
    return out;
}

// apply() skips an empty portal but calls run unchecked, so run must hold a function whenever
// commands may be needed.
DesktopWallpaper::DesktopWallpaper() : run(&DesktopWallpaper::runProcess), portal(&DesktopWallpaper::viaPortal) {}

bool DesktopWallpaper::runProcess(const Command& c, QString* output, QString* error)
{
    const QString exe = Paths::findProgram(c.program);
    if (exe.isEmpty()) {
        if (error) *error = c.program + QStringLiteral(" was not found");
        return false;
    }
    QProcess p;
    Launcher::setUpByBytes(p, exe, c.args, Launcher::outsideEnvironment());
    p.start(QIODevice::ReadOnly);
    // Blocks the caller for up to 5 seconds to start and 10 to finish. Past either, the program is
    // killed and given one more second to go, so that it does not outlive this call as a rule.
    if (!p.waitForStarted(5000) || !p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished(1000);
        if (error) *error = c.program + QStringLiteral(" did not finish");
        return false;
    }
    // Filled before the exit code is looked at, so a caller can get output even when false is
    // returned.
    if (output) *output = QString::fromLocal8Bit(p.readAllStandardOutput());
    // The exit code means something only after a normal exit, so a crash is checked for
    // separately.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (error) {
            const QString msg = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
            *error = c.program + QStringLiteral(" failed") + (msg.isEmpty() ? QString() : QStringLiteral(": ") + msg);
        }
        return false;
    }
    return true;
}

Wallpaper::Result DesktopWallpaper::viaPortal(const QString& uri)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Up to the version reply, each failure returns an empty error, meaning "no portal here", and
    // apply() falls back to commands. From the SetWallpaperURI call on, failures carry a reason.
    if (!bus.isConnected() || !bus.interface()) return {false, QString()};
    // The portal usually starts on its first call: activatable counts as there.
    if (!bus.interface()->isServiceRegistered(kPortalService).value()
        && !bus.interface()->activatableServiceNames().value().contains(kPortalService))
        return {false, QString()};
    // Is the wallpaper interface there?
    QDBusMessage get = QDBusMessage::createMethodCall(kPortalService, kPortalPath,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    // The number itself is not used: a reply that is no error shows that the interface is there.
    get << kPortalWallpaper << QStringLiteral("version");
    const QDBusMessage version = bus.call(get, QDBus::Block, 5000);
    if (version.type() != QDBusMessage::ReplyMessage) return {false, QString()};

    const QString token = QStringLiteral("tarvek%1").arg(QRandomGenerator::global()->generate());
    // The portal builds the request's path from the caller's bus name and the token, so it can be
    // worked out beforehand: ":1.42" loses its colon and becomes "1_42", and with token "tarvek7"
    // the path ends in "/request/1_42/tarvek7".
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString requestPath = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);

    PortalResponse resp;
    // Connected before the call is sent, since the Response may be emitted before the call's own
    // reply is handled; connecting afterwards could miss it.
    bus.connect(kPortalService, requestPath, QStringLiteral("org.freedesktop.portal.Request"),
                QStringLiteral("Response"), &resp, SLOT(response(uint, QVariantMap)));
    QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kPortalWallpaper,
                                                       QStringLiteral("SetWallpaperURI"));
    QVariantMap options;
    options.insert(QStringLiteral("handle_token"), token);
    options.insert(QStringLiteral("show-preview"), false);
    options.insert(QStringLiteral("set-on"), QStringLiteral("background"));
    call << QString() << uri << options;
    const QDBusMessage reply = bus.call(call, QDBus::Block, 10000);
    // A refused call starts no request, so there is no Response to wait for.
    if (reply.type() != QDBusMessage::ReplyMessage) {
        bus.disconnect(kPortalService, requestPath, QStringLiteral("org.freedesktop.portal.Request"),
                       QStringLiteral("Response"), &resp, SLOT(response(uint, QVariantMap)));
        return {false, QStringLiteral("The desktop portal refused the wallpaper: ") + reply.errorMessage()};
    }
    if (!resp.received) {
        // Waits at most 60 seconds. The nested loop goes on handling the application's events, so
        // other handlers may run before this returns. The timer is tied to resp.loop and goes with
        // it when an answer comes sooner.
        QTimer::singleShot(60000, &resp.loop, &QEventLoop::quit);
        resp.loop.exec();
    }
    bus.disconnect(kPortalService, requestPath, QStringLiteral("org.freedesktop.portal.Request"),
                   QStringLiteral("Response"), &resp, SLOT(response(uint, QVariantMap)));
    // Checked before the code, which still holds its starting value after a timeout.
    if (!resp.received) return {false, QStringLiteral("The desktop portal did not answer")};
    if (resp.code == 1) return {false, QStringLiteral("The wallpaper change was cancelled")};
    if (resp.code != 0) return {false, QStringLiteral("The desktop portal could not set the wallpaper")};
    return {true, QString()};
}

Wallpaper::Result DesktopWallpaper::apply(const QString& imagePath)
{
    if (!Paths::exists(imagePath))
        return {false, QStringLiteral("The picture was not found: ") + imagePath};
    const QString desktopName =
        currentDesktop.isEmpty() ? qEnvironmentVariable("XDG_CURRENT_DESKTOP") : currentDesktop;
    const Desktop desktop = desktopFrom(desktopName);

    if (desktop != Desktop::Xfce && portal) {
        const Result r = portal(Paths::fileAddress(imagePath));
        // Success or a stated reason is final: a change the user cancelled in the portal is not
        // then forced through gsettings.
        if (r.ok || !r.error.isEmpty()) return r;
    }

    QList<Command> commands;
    if (desktop == Desktop::Gnome) {
        commands = gnomeCommands(imagePath);
    } else if (desktop == Desktop::Xfce) {
        // The desktop's setting holds text: a name that is not UTF-8 would name a lookalike.
        if (Paths::native(imagePath) != imagePath.toUtf8())
            return {false, QStringLiteral("This desktop cannot take a picture whose folder name is not text: ") + imagePath};
        QString listing;
        QString error;
        if (!run(xfceListCommand(), &listing, &error)) return {false, error};
        commands = xfceCommands(imagePath, listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts));
    } else {
        return {false, QStringLiteral("This desktop offers no way to set the wallpaper")};
    }
    // Stops at the first required command that fails; settings made by earlier commands stay. A
    // failed optional one, such as the dark-style key, is passed over.
    for (const Command& c : commands) {
        QString error;
        if (!run(c, nullptr, &error) && c.required) return {false, error};
    }
    return {true, QString()};
}

#include "Wallpaper.moc"
