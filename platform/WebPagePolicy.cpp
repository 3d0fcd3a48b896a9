/*
 * Limits what an embedded page can reach and turns its console output into log lines. The
 * navigation checks only return a verdict from the addresses given, which the caller has to act
 * on. Console text passes the engine filter first, then loses its logins and control characters
 * before it is logged.
 */
#include "platform/WebPagePolicy.h"
#include "platform/AddressPrivacy.h"

#include <QLoggingCategory>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace WebPagePolicy {

void apply(QWebEngineView* view)
{
    // These settings belong to the page the view shows now: a view given another page needs apply
    // again.
    QWebEngineSettings* s = view->page()->settings();
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    view->setContextMenuPolicy(Qt::NoContextMenu);
}

static bool isRemote(const QUrl& url)
{
    const QString s = url.scheme().toLower();
    return s == QLatin1String("http") || s == QLatin1String("https");
}

bool remoteToLocal(const QUrl& from, const QUrl& to) { return isRemote(from) && to.isLocalFile(); }

bool mainFrameAllowed(const QUrl& to)
{
    const QString s = to.scheme().toLower();
    if (isRemote(to) || s == QLatin1String("data"))
        return true;
    // The path leaves out a fragment, so about:blank#top passes too; an empty address has no
    // scheme and is refused.
    return s == QLatin1String("about") && to.path() == QLatin1String("blank");
}

static QString escapeControls(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Two hex digits are the least width: a line feed becomes \x0a, U+2028 becomes \x2028.
        if (u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0) || u == 0x2028 || u == 0x2029)
            out += QStringLiteral("\\x%1").arg(static_cast<unsigned>(u), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

QString consoleLine(const QString& message, int line, const QString& source)
{
    // Logins are taken out before escaping, while the address still has its raw characters.
    return QStringLiteral("%1:%2: %3")
        .arg(escapeControls(AddressPrivacy::inAddress(source)))
        .arg(line)
        .arg(escapeControls(AddressPrivacy::inText(message)));
}

Q_LOGGING_CATEGORY(pageConsole, "js")

bool fromEngine(const QString& source)
{
    // The engine's pages are of schemes of its own: "chrome-error://chromewebdata/" for its error
    // page, "chrome://", "devtools://" and the like for the rest.
    const QString scheme = QUrl(source).scheme().toLower();
    return scheme.startsWith(QLatin1String("chrome")) || scheme == QLatin1String("devtools");
}

void logConsoleMessage(int level, const QString& message, int line, const QString& source)
{
    if (fromEngine(source))
        return;
    const QByteArray text = consoleLine(message, line, source).toUtf8();
    // Levels 1 and 2 both come out as warnings.
    if (level >= 1)
        qCWarning(pageConsole, "%s", text.constData());
    else
        qCInfo(pageConsole, "%s", text.constData());
}

} // namespace WebPagePolicy
