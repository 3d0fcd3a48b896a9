// The main window's commands that hand over to companions and folders: the category
// captions of the favourites menu, the save-folder chooser, the About box, the tips window
// and the help page.
#include "platform/Dialogs.h"
#include "platform/ScriptErrorGuard.h"
#include "shared/BrowseForFolder.h"
#include "shared/OnTop.h"
#include "shared/ScriptErrorHook.h"
#include "shared/mdXpThemeSupport.h"
#include "main/about/frmSplash.h"
#include "main/about/frmTip.h"
#include "main/mainwindow/frmSkin2.h"
#include "main/startup/KeyTable.h"
#include "platform/DesktopOpener.h"
#include "shared/SuiteInfo.h"

#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/ImageButton.h"

#include <QAction>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>

#include <exception>

void frmSkin2::subUpdateMenu()
{
    for (int n = 1; n <= 10; ++n) {
        try {
            const QString def = QStringLiteral("Add To Sorted Favorites #%1").arg(n);
            const QString name = KeyTable::readText(QStringLiteral("Category%1").arg(n), def);
            if (name != def && !name.isEmpty())
                mnuFav[n]->setText(QStringLiteral("View ") + name);
        } catch (...) {
        }
    }
}

void frmSkin2::Image19_Click()
{
    if (!pbDownload1->isHidden())
        return;
    try {
        ImageButton::showPressed(Image15, 300);
    } catch (...) {
    }
    try {
        const QString folder =
            BrowseForFolder(this, QStringLiteral("Select Save To Folder Location"));
        if (!folder.isEmpty()) {
            Controls::setText(txtToFolder, folder);
            KeyTable::write(QStringLiteral("Destination"), folder);
            txtToFolder->setToolTip(folder);
        }
    } catch (const std::exception& e) {
        MsgBox(QStringLiteral("Error 0: ") + QString::fromLocal8Bit(e.what()),
                              Mb::OKOnly, QStringLiteral("Error 903"), this);
    }
    txtToFolder->setFocus();
}

void frmSkin2::Image8_Click()
{
    // The About box reads this to open with its About face.
    KeyTable::write(QStringLiteral("About"), QStringLiteral("1"));
    setEnabled(false);
    frmSplash::instance().load();
}

void frmSkin2::mnuTips_Click() { frmTip::instance().load(); }

void frmSkin2::Image9_Click()
{
    frmTip::instance().load();
    // A missing help page gives no message; an opener that fails on it does.
    const QString help = SuiteInfo::helpFile();
    if (QFileInfo::exists(help) && !DesktopOpener::open(help))
        MsgBox(QStringLiteral("The help file is corrupt or not in the correct location!"),
               Mb::Critical | Mb::OKOnly, QStringLiteral("File Read Error 2"), this);
}

void frmSkin2::mnuHelpFile_Click() { Image9_Click(); }
