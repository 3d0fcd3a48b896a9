#pragma once
#include <QString>

class QWidget;

// A window's web link: the browser chain of WebOpener, then, when every step failed, the
// "Browser Search Error" box with the link's number (at once, or when the chain fails later).
namespace WebLink {
// "Browser Search Error " and the number.
QString errorTitle(int number);
// The box's text; its second sentence points the user at the address (without its user part).
QString errorText(const QString& address);
// Opens the address; false after the box was shown at once.
bool open(const QString& address, int number, QWidget* parent);
}
