/*
 * Forwards the main window's shared calls to the platform dialogs and to the on-top and theme
 * helpers; the one state kept here is a process-wide flag telling whether the script-error hook is
 * on.
 */
#include "main/mainwindow/SharedCalls.h"

#include "platform/Dialogs.h"
#include "shared/OnTop.h"
#include "shared/mdXpThemeSupport.h"

#include <QDir>

namespace SharedCalls {

namespace {
bool g_hook = false;
}

int msgBoxEx(const QString& prompt, int style, const QString& title, QWidget* parent)
{
    return MsgBox(prompt, style, title, parent);
}

QString browseForFolder(QWidget* parent, const QString& title)
{
    const QString picked = Dialogs::instance().pickFolder(title, QString(), parent);
    if (picked.isEmpty())
        return QString();
    // A root such as "/" keeps its separator, since cleanPath strips it only from longer paths.
    return QDir::cleanPath(picked);
}

void makeTopMost(QWidget* w) { MakeTopMost(w); }
void makeNotTopMost(QWidget* w) { MakeNotTopMost(w); }
bool fixThemeSupport(QWidget* form) { return FixThemeSupport(form); }
void initThemeSupport() { InitThemeSupport(); }
void installScriptErrorHook() { g_hook = true; }
void removeScriptErrorHook() { g_hook = false; }
bool scriptErrorHookInstalled() { return g_hook; }

} // namespace SharedCalls
