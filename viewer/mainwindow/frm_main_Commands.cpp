// The favourites, folder, help and launch commands of the main window, and the category
// captions of its menu.
#include "viewer/mainwindow/frm_main.h"
#include "shared/LaunchMessages.h"
#include "viewer/favorites/ViewerFavourites.h"
#include "shared/FavouritesSetUp.h"
#include "viewer/startup/Handover.h"
#include "viewer/startup/ViewerKeys.h"

#include "platform/DesktopOpener.h"
#include "platform/Dialogs.h"
#include "platform/Launcher.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "shared/BrowseForFolder.h"
#include "shared/HelpPage.h"
#include "shared/SuiteInfo.h"

#include <QAction>
#include <sys/stat.h>

// Puts the user's category names on the ten sorted-favourites items. The items must exist already,
// because item() gives null for an unknown name; buildMenus makes them in the constructor, before
// MDIForm_Load calls this.
void frm_main::subUpdateMenu()
{
    for (int n = 1; n <= 10; ++n) {
        const QString def = ViewerKeys::categoryDefault(n);
        const QString name = Settings::get(ViewerKeys::category(n), def);
        // An empty name or the default one leaves the caption alone, so at load an unnamed
        // category 4 still reads "View Sorted Favorites #4".
        if (!name.isEmpty() && name != def)
            item(QStringLiteral("mnuViewSorted%1").arg(n))->setText(ViewerFavourites::menuCaption(name));
    }
}

// Plays the favourites root itself; the numbered folders under it have their own items, served by
// mnuViewSorted_Click.
void frm_main::mnuViewFavorites_Click()
{
    const QString root = FavouritesSetUp::storedRoot();
    if (!root.isEmpty()) {
        start_slideshow(Handover::withSlash(root));
        return;
    }
    MsgBox(QStringLiteral("No favorites have been saved yet! While downloading click the Add To Favorites button to save your favorite pictures."),
           Mb::Information, QStringLiteral("No Favorites Ready!"), this);
}

// n is 1 to 10, bound to the menu item in buildMenus, and is also the name of the folder under the
// root. With a root of /pics/fav, item 3 plays /pics/fav/3/. These are the folders that
// mnuSetSortedFolder_Click makes.
void frm_main::mnuViewSorted_Click(int n)
{
    const QString root = FavouritesSetUp::storedRoot();
    if (!root.isEmpty()) {
        start_slideshow(Handover::withSlash(root) + QString::number(n) + QLatin1Char('/'));
        return;
    }
    MsgBox(QStringLiteral("No favorites have been saved yet! Click the Add To Favorites button to save your favorite pictures."),
           Mb::Information, QStringLiteral("No Favorites Ready!"), this);
}

void frm_main::mnuDownloaded_Click()
{
    const QString destination = Settings::get(ViewerKeys::Destination);
    // An empty setting means that no download folder is known, so there is nothing to play and the
    // box is shown instead.
    if (!destination.isEmpty()) {
        start_slideshow(Handover::withSlash(destination));
        return;
    }
    MsgBox(QStringLiteral("No files have been downloaded yet! While downloading click the Add To Favorites button to save your favorite pictures."),
           Mb::Information, QStringLiteral("No Favorites Ready!"), this);
}

namespace {
// Opens a folder of the settings in the desktop's file manager, or says why not.
void openFolderSetting(QWidget* owner, const QString& key, const QString& emptyText, const QString& emptyTitle,
                       const QString& failText, const QString& failTitle)
{
    // The favourites folder is read through storedRoot(), as the show commands do, so that opening
    // the folder and playing it use the same place. Other keys are read straight from the
    // settings.
    const QString folder = key == ViewerKeys::Favorites ? FavouritesSetUp::storedRoot() : Settings::get(key);
    if (folder.isEmpty()) {
        MsgBox(emptyText, Mb::Information, emptyTitle, owner);
        return;
    }
    // The failure texts travel with the call; this function itself shows a box only when the
    // folder is not set.
    DesktopOpener::openOrTell(folder, {failText, failTitle, Mb::Information, owner});
}
}

void frm_main::mnuOpenDownloaded_Click()
{
    openFolderSetting(this, ViewerKeys::Destination,
                      QStringLiteral("No files have been saved yet! Use the Web Tarvek program to set and save pictures to a folder."),
                      QStringLiteral("Downloaded Folder Not Found"),
                      QStringLiteral("Windows explorer or downloaded pictures folder location not found. Windows source error."),
                      QStringLiteral("Windows / Downloaded Folder Not Found"));
}

void frm_main::mnuOpenFavorites_Click()
{
    openFolderSetting(this, ViewerKeys::Favorites,
                      QStringLiteral("No favorites have been saved yet! Click the Add To Favorites button to save picture to your favorites folder."),
                      QStringLiteral("Favorites Folder Not Found"),
                      QStringLiteral("Windows or favorite pictures folder location not found. Program source code error."),
                      QStringLiteral("Windows / Favorites Folder Not Found"));
}

// Only the stored reference changes: pictures in the old folder are neither moved nor deleted.
// Cancelling the question or the folder dialog returns before anything is written, so the old root
// stays in force.
void frm_main::mnuSetSortedFolder_Click()
{
    const QString root = FavouritesSetUp::storedRoot();
    if (root.isEmpty()) {
        MsgBox(QStringLiteral("Please select a folder to save your favorite pictures. OK then browse for a folder to save your favorites."),
               Mb::Information, QStringLiteral("Set Up Favorites Folder"), this);
    } else {
        const int answer = MsgBox(QStringLiteral("Your current favorite pictures folder is: ") + root +
                                      QStringLiteral(". Click OK to browse for another folder to save your sorted favorite pictures. This changes the reference to the folder only! Your old favorites can still be easily referenced using the Tarvek Viewer program or Windows Explorer."),
                                  Mb::OKCancel, QStringLiteral("Change Sorted Favorites Folder"), this);
        if (answer != Mb::OK) return;
    }
    const QString folder = BrowseForFolder(this, QStringLiteral("Select Favorites Folder Location"));
    if (folder.isEmpty()) return;
    // Stored before the folders are made, and the results of mkdir are not looked at, so the new
    // root holds even when a folder could not be created.
    Settings::set(ViewerKeys::Favorites, folder);
    // Each folder on its own, by its bytes: one that exists or cannot be made is passed over.
    ::mkdir(Paths::native(folder).constData(), 0777);
    // The root has to be made first, since mkdir creates only the last part of a path. The mode
    // 0777 is reduced by the process's umask.
    for (int n = 1; n <= 10; ++n) ::mkdir(Paths::native(Paths::join(folder, QString::number(n))).constData(), 0777);
}

// The result can be dropped here and in the next two commands: startOrSay has already told the
// user of a failure, in a box owned by this window.
void frm_main::mnuWebTarvek_Click() { LaunchMessages::startOrSay(LaunchMessages::Program::Tarvekon, this); }

void frm_main::mnuLupeon_Click() { LaunchMessages::startOrSay(LaunchMessages::Program::Lupeon, this); }

void frm_main::mnuNewUser_Click() { LaunchMessages::startOrSay(LaunchMessages::Program::Assistant, this); }

void frm_main::men_help_about_Click()
{
    Launcher::instance().start(QStringLiteral("brevant"), {}, Launcher::Show::Minimized);
}

void frm_main::mnuHelp_Click()
{
    HelpPage::open(SuiteInfo::helpFile(), this);
}
