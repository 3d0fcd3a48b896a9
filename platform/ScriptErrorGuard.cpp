#include "platform/ScriptErrorGuard.h"

#include "platform/AddressPrivacy.h"
#include "platform/Dialogs.h"
#include "platform/WebPagePolicy.h"

#include <QCoreApplication>
#include <QTimer>

namespace {
bool g_installed = false;
bool g_boxOpen = false;   // a box is shown, or about to be
}

void ScriptErrorGuard::install()
{
    g_installed = true;
}

void ScriptErrorGuard::remove()
{
    g_installed = false;
}

bool ScriptErrorGuard::installed()
{
    return g_installed;
}

QString ScriptErrorGuard::describe(const QString& message, int line, const QString& sourceId)
{
    return QStringLiteral("A script on this page reported an error.\n\nLine: %1\nError: %2\nURL: %3")
        .arg(line)
        .arg(AddressPrivacy::inText(message), AddressPrivacy::inAddress(sourceId));
}

bool ScriptErrorGuard::report(const QString& message, int line, const QString& sourceId)
{
    if (g_installed || g_boxOpen || !QCoreApplication::instance()) return false;
    g_boxOpen = true;
    // Not from inside the engine's call: a box there would hold the page until it is closed.
    QTimer::singleShot(0, QCoreApplication::instance(), [text = describe(message, line, sourceId)] {
        MsgBoxNoWait(text, Mb::OKOnly | Mb::Exclamation, QStringLiteral("Script Error"),
                     [] { g_boxOpen = false; });
    });
    return true;
}

GuardedWebPage::GuardedWebPage(QObject* parent) : QWebEnginePage(parent) { watchLoads(); }

GuardedWebPage::GuardedWebPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent)
{
    watchLoads();
}

void GuardedWebPage::watchLoads()
{
    connect(this, &QWebEnginePage::loadStarted, this, [this] { m_toldThisLoad = false; });
}

void GuardedWebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level,
                                              const QString& message, int lineNumber,
                                              const QString& sourceID)
{
    // Uncaught script errors arrive as error-level console messages; a page's own
    // console.error() output is no script error. The engine's own pages' messages are not the page's.
    if (WebPagePolicy::fromEngine(sourceID))
        return;
    WebPagePolicy::logConsoleMessage(level, message, lineNumber, sourceID);
    if (level == ErrorMessageLevel && message.startsWith(QLatin1String("Uncaught")) && !m_toldThisLoad
        && ScriptErrorGuard::report(message, lineNumber, sourceID))
        m_toldThisLoad = true;
}
