/*
 * Counts a folder's pictures and handles the folder that has just one. The two steps are joined by
 * LastPictureName: the count sets it and OpenSingleInsteadOfShow reads it, so that call must
 * follow the count of the same folder, with no other count in between.
 */
#include "viewer/startup/mod_globals.h"
#include "viewer/startup/frm_loading.h"
#include "viewer/mainwindow/frm_main.h"

#include "engines/show/FolderScan.h"
#include "engines/show/LocalNames.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"

#include <sys/stat.h>

namespace mod_globals {

QString& LastPictureName()
{
    static QString name;
    return name;
}

FolderScan CountSupportedPictures(const QString& folder)
{
    frm_loading::instance()->setCaption(QStringLiteral("Counting supported images, please wait..."));
    FolderScan scan = FolderScanner::scan(folder, [] { Pause(0); });
    // A folder without pictures leaves the earlier name standing.
    if (!scan.lastPicture.isEmpty()) LastPictureName() = scan.lastPicture;
    return scan;
}

QString SelectFolder(QWidget* owner)
{
    return Dialogs::instance().pickFolder(QStringLiteral("Select Your Folder"), QString(), owner);
}

bool PathExists(const QString& path)
{
    // By the name's bytes: a name that is not valid UTF-8 exists too (LocalNames).
    struct stat st {};
    return !path.isEmpty() && ::stat(LocalNames::encode(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool OpenSingleInsteadOfShow(const QString& folder, int count)
{
    if (count != 1)
        return false;
    // The progress window is topmost and would otherwise stay above the message.
    frm_loading::instance()->Unload();
    MsgBox(QStringLiteral("There was only 1 picture in the folder so it will open as normal."), Mb::OKOnly,
           QStringLiteral("Slide Show Error! (More than 1 image needed)"));
    // The name is appended directly, so the folder must end with its separator.
    frm_main::instance()->file_open(folder + LastPictureName());
    return true;
}

}
