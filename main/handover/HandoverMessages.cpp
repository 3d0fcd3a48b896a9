/*
 * Holds the message boxes and openers that the hand-over code shares, each shown over the window
 * passed as owner. The say functions only report and return nothing, so stopping is up to the
 * caller, as showCategory does after each. No state is kept between calls.
 */
#include "main/handover/HandoverMessages.h"

#include "main/about/frmTip.h"
#include "main/scan/SiteLog.h"
#include "platform/DesktopOpener.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "shared/FavouritesSetUp.h"
#include "shared/HandoverLists.h"
#include "shared/HelpPage.h"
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
    // Built before the file is looked for, because a missing log and a failing opener show the
    // same box. It quotes the full path so that the user can look for the file.
    const DesktopOpener::FailureBox box{
        QStringLiteral("The web site log file was not found! Web sites must be downloaded before a log is "
                       "saved. The name and location of the log file is: '")
            + log + QStringLiteral("'"),
        QStringLiteral("Log File Not Found"), Mb::Information | Mb::OKOnly, owner};
    // Tested first so that a missing log goes straight to the box and the opener is not tried.
    if (Paths::isFile(log))
        DesktopOpener::openOrTell(log, box);
    else
        DesktopOpener::tell(box);
}

void openTipsAndHelp(QWidget* owner)
{
    frmTip::instance().load();
    HelpPage::open(SuiteInfo::programHelpFile(QStringLiteral("tarvekon")), owner);
}

} // namespace HandoverMessages
