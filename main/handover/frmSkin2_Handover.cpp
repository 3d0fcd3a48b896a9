// The main window's commands that hand over to companions and folders: the category
// captions of the favourites menu, the save-folder chooser and the About opener.
#include "platform/Dialogs.h"
#include "platform/ScriptErrorGuard.h"
#include "shared/BrowseForFolder.h"
#include "shared/OnTop.h"
#include "shared/ScriptErrorHook.h"
#include "shared/mdXpThemeSupport.h"
#include "main/mainwindow/frmSkin2.h"
#include "main/startup/KeyTable.h"

#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/ImageButton.h"

#include <QAction>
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
}
