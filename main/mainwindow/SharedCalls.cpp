#include "main/mainwindow/SharedCalls.h"

#include "platform/Dialogs.h"
#include "platform/Themes.h"
#include "platform/Window.h"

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
    return QDir::cleanPath(picked);
}

void makeTopMost(QWidget* w) { Window::setTopMost(w, true); }
void makeNotTopMost(QWidget* w) { Window::setTopMost(w, false); }
bool fixThemeSupport(QWidget* form) { return Themes::prepareForm(form); }
void initThemeSupport() { Themes::initialise(); }
void installScriptErrorHook() { g_hook = true; }
void removeScriptErrorHook() { g_hook = false; }
bool scriptErrorHookInstalled() { return g_hook; }

} // namespace SharedCalls
