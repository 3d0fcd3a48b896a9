// The download window's tool buttons: the magnifier, the wallpaper, the save folder and help.
#include "main/download/frmDownload.h"
#include "main/handover/HandoverMessages.h"
#include "main/startup/KeyTable.h"
#include "platform/DesktopOpener.h"
#include "shared/FolderBoxes.h"
#include "platform/Dialogs.h"
#include "platform/ImageButton.h"
#include "shared/LaunchMessages.h"
#include "shared/WallpaperSetter.h"

#include <QListWidget>

void frmDownload::imgLupeon_Click()
{
    ImageButton::showPressed(imgLupeon_Pressed, 300);
    // The order in the condition matters: a window no longer loaded starts nothing, and the status
    // appears only when startOrSay() reports a start.
    if (loaded() && LaunchMessages::startOrSay(LaunchMessages::Program::Lupeon, this))
        showStatus(QStringLiteral("Lupeon Opening"));
}

void frmDownload::imgLupeon2_Click()
{
    ImageButton::showPressed(imgLupeon2_pressed, 300);
    if (loaded() && LaunchMessages::startOrSay(LaunchMessages::Program::Lupeon, this))
        showStatus(QStringLiteral("Lupeon Opening"));
}

void frmDownload::imgSetWallpaper_Click()
{
    ImageButton::showPressed(imgSetWallpaper_pressed, 300);
    // The current item is fetched after the button display, so the pointer belongs to the list as
    // it is now. It is tested for null before its text is read.
    const QListWidgetItem* current = lstDownloaded->currentItem();
    if (!loaded() || !current || current->text().isEmpty())
        return;
    // The copy goes to the data folder; a picture that cannot be read changes nothing.
    const QString copy = ConvertPicture(current->text());
    // An empty path means the conversion failed; the method ends here, before ApplyWallpaper() is
    // reached.
    if (copy.isEmpty()) {
        showStatus(kWallpaperNotChanged);
        return;
    }
    // Gets the path of the converted copy, not the path on the list.
    ApplyWallpaper(copy);
}

void frmDownload::Image18_Click()
{
    ImageButton::showPressed(Image4, 300);
    if (!loaded())
        return;
    // The folder comes from the stored setting, whereas the main window's folder button takes the
    // text of its own box.
    const QString folder = KeyTable::readText(QStringLiteral("Destination"));
    const QString text = QStringLiteral("Save To Folder Opening");
    // One variable serves both uses, so the status shown and the one given to statusTakeBack()
    // cannot drift apart.
    if (DesktopOpener::openOrTell(folder, FolderBoxes::targetFolder(folder, this), statusTakeBack(text)))
        showStatus(text);
}

void frmDownload::Image9_Click()
{
    ImageButton::showPressed(Image13, 300);
    if (!loaded())
        return;
    HandoverMessages::openTipsAndHelp(this);
}
