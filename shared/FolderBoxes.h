#pragma once
#include "platform/DesktopOpener.h"

#include <QString>

class QWidget;

// The boxes every window shows for a folder the file manager cannot open, naming the folder.
namespace FolderBoxes {
DesktopOpener::FailureBox targetFolder(const QString& folder, QWidget* owner);
DesktopOpener::FailureBox favouritesFolder(const QString& folder, QWidget* owner);
}
