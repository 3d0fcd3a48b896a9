#include "platform/ScriptErrorGuard.h"

#include "platform/Dialogs.h"
#include "platform/WebPagePolicy.h"

namespace {
bool g_installed = false;
bool g_boxOpen = false;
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
        .arg(message, sourceId);
}

bool ScriptErrorGuard::report(const QString& message, int line, const QString& sourceId)
{
    if (g_installed || g_boxOpen) return false;
    g_boxOpen = true;
    try {
        MsgBox(describe(message, line, sourceId), Mb::OKOnly | Mb::Exclamation,
               QStringLiteral("Script Error"));
    } catch (...) {
    }
    g_boxOpen = false;
    return true;
}

GuardedWebPage::GuardedWebPage(QObject* parent) : QWebEnginePage(parent) {}

GuardedWebPage::GuardedWebPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent)
{
}

void GuardedWebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level,
                                              const QString& message, int lineNumber,
                                              const QString& sourceID)
{
    // Uncaught script errors arrive as error-level console messages; a page's own
    // console.error() output is no script error.
    WebPagePolicy::logConsoleMessage(level, message, lineNumber, sourceID);
    if (level == ErrorMessageLevel && message.startsWith(QLatin1String("Uncaught")))
        ScriptErrorGuard::report(message, lineNumber, sourceID);
}
