#pragma once

#include <QString>

class QWidget;

// Starts a program of the suite from the viewer; a failed start names the program's path.
namespace LaunchMessages {
enum class Program { Tarvekon, Lupeon, Assistant };
// True when it started; otherwise the critical box with the program's title was shown.
bool startOrSay(Program p, QWidget* owner);
// Opens a picture in the web browser, its path as one argument; a failure shows the box
// "Information About Files Not Found". True when a browser started.
bool openPictureInBrowser(const QString& path, QWidget* owner);
}
