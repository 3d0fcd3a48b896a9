#pragma once
#include <QString>

class QWidget;

// The shared modules the main window calls, in one place. The extended message box and the
// folder picker go straight to the platform dialogs here; when the shared modules land,
// these bodies switch to them and no caller changes.
namespace SharedCalls {
// A message box of the system's kind: style = buttons | icon | default button.
int msgBoxEx(const QString& prompt, int style, const QString& title, QWidget* parent = nullptr);
// The chosen folder without a trailing separator; "" on cancel.
QString browseForFolder(QWidget* parent, const QString& title);
void makeTopMost(QWidget* w);
void makeNotTopMost(QWidget* w);
bool fixThemeSupport(QWidget* form);
void initThemeSupport();
// Page script-error hook (state only until the browser layer carries it).
void installScriptErrorHook();
void removeScriptErrorHook();
bool scriptErrorHookInstalled();
}
