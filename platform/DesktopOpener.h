#pragma once
#include <QString>

// Opens a folder or a file with the desktop's own handler (xdg-open), with one argument.
namespace DesktopOpener {
bool open(const QString& path);
// Hands an address of another kind ("mailto:...") to the desktop's handler of its scheme.
bool openAddress(const QString& address);
}
