#pragma once
class QWidget;

// A page that shows the splash's drawn controls in each of their drawing states
// (screenshots and a person's look at them).
namespace ControlsDemo {
QWidget* create();
// Puts the hover and pressed samples into their states (after the page is shown).
void settle(QWidget* page);
}
