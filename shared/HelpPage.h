#pragma once
#include <QString>

class QWidget;

// A help page as every window's help command opens it: with the desktop's opener.
namespace HelpPage {
// Opens `page`. A missing page says nothing; an opener that cannot be started says "File Read
// Error 2" at once, one that starts and then fails on the page says it with the opener's reason.
void open(const QString& page, QWidget* owner);
}
