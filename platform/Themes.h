#pragma once
class QWidget;

// Application style: one consistent look on every display server.
namespace Themes {
void initialise();             // once per process; later calls do nothing
bool initialised();
// Prepares a form's graphical buttons for hover and pressed looks; returns true.
bool prepareForm(QWidget* form);
}
