#include "main/handover/HandoverMessages.h"

#include "main/about/frmTip.h"
#include "main/scan/SiteLog.h"
#include "platform/DesktopOpener.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "shared/FavouritesSetUp.h"
#include "shared/HandoverLists.h"
#include "shared/SuiteInfo.h"

namespace HandoverMessages {

void sayNoFavorites(QWidget* owner)
{
    MsgBox(FavouritesSetUp::kNoSortedSaved, Mb::Information | Mb::OKOnly, QStringLiteral("No Sorted Favorites Saved"), owner);
}

void sayListNotWritten(QWidget* owner)
{
    MsgBox(QStringLiteral("The movie list could not be written to ") + HandoverLists::movieListFile()
               + QStringLiteral(". The movie player was not started."),
           Mb::Exclamation | Mb::OKOnly, QStringLiteral("Movie List Write Error"), owner);
}

void saySlideListNotWritten(QWidget* owner)
{
    MsgBox(QStringLiteral("The slide show list could not be written to ") + HandoverLists::slideListFile()
               + QStringLiteral(". The viewer was not started."),
           Mb::Exclamation | Mb::OKOnly, QStringLiteral("Slide Show List Write Error"), owner);
}

void openSiteLog(QWidget* owner)
{
    const QString log = SiteLog::path();
    if (Paths::isFile(log) && DesktopOpener::open(log))
        return;
    MsgBox(QStringLiteral("The web site log file was not found! Web sites must be downloaded before a log is "
                          "saved. The name and location of the log file is: '")
               + log + QStringLiteral("'"),
           Mb::Information | Mb::OKOnly, QStringLiteral("Log File Not Found"), owner);
}

void openTipsAndHelp(QWidget* owner)
{
    frmTip::instance().load();
    // A missing help page gives no message; an opener that fails on it does.
    const QString help = SuiteInfo::programHelpFile(QStringLiteral("tarvekon"));
    if (Paths::exists(help) && !DesktopOpener::open(help))
        MsgBox(QStringLiteral("The help file is corrupt or not in the correct location!"),
               Mb::Critical | Mb::OKOnly, QStringLiteral("File Read Error 2"), owner);
}

} // namespace HandoverMessages
