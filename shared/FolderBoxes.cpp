/*
 * Builds the failure boxes for a target or favourites folder that would not open; both share one
 * text and differ only in the folder word and the title.
 */
#include "shared/FolderBoxes.h"
#include "platform/Dialogs.h"

namespace FolderBoxes {
namespace {
QString checkText(const QString& what, const QString& folder)
{
    // arg() runs on the first literal alone, before the folder is joined on, so a folder name
    // containing "%1" stays as written.
    return QStringLiteral("Error opening the %1 folder! Use your File Explorer to check that the folder, ").arg(what)
        + folder + QStringLiteral(" still exists. The folder might have been accidentally renamed or deleted!");
}
} // namespace

DesktopOpener::FailureBox targetFolder(const QString& folder, QWidget* owner)
{
    return {checkText(QStringLiteral("target"), folder), QStringLiteral("Error Opening Target Folder"),
            Mb::OKOnly | Mb::Exclamation, owner};
}

DesktopOpener::FailureBox favouritesFolder(const QString& folder, QWidget* owner)
{
    return {checkText(QStringLiteral("favorites"), folder), QStringLiteral("Error Opening Favorites Folder"),
            Mb::OKOnly | Mb::Exclamation, owner};
}
} // namespace FolderBoxes
