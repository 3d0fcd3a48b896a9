// The search reset, the found-files clear and the download hand-off as the locator, the
// browser and the queue call them; the page search's own handlers take this file's place.
#include "main/mainwindow/frmSkin2.h"
#include "main/browser/SiteLogFile.h"
#include "main/browser/frmIEspy.h"
#include "main/download/frmDownload.h"

#include "platform/Dialogs.h"
#include "shared/ScriptErrorHook.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

namespace {
void stopLocator(frmSkin2& f)
{
    // Asking exists() first keeps a download from calling instance() when there is no locator
    // window to stop.
    if (frmIEspy::exists())
        frmIEspy::instance().indTimer1 = false;
    f.imgGreenOn3->hide();
    f.mnuIEProcessor->setChecked(false);
}
} // namespace

// cmdQ_Click copies lstFoundFiles into the queue before its reset gets here; emptied any earlier,
// the site would be queued without its files.
void frmSkin2::subClearFoundFiles()
{
    trv->clear();
    lstFoundFiles->clear();
    trv->show();
    trv->update();
}

// Puts the window back to its state before a search. Hiding imgNew matters to the queue too:
// lstQ_Click beeps and opens no page while that button shows. The queue's add and remove commands
// call this after changing their lists, because the pane's visibility is worked out from the
// queue's count.
void frmSkin2::imgNew_Click()
{
    timerCheckSearch->setEnabled(false);
    Image1->show();
    imgNew->hide();
    for (QAction* a : {mnuSearch, mnuSearch2, mnuSearch3})
        a->setEnabled(true);
    cmdLoad->setEnabled(false);
    cmdLoad->setText(QStringLiteral("&Tarvek"));
    for (QLineEdit* e : {txtImagesFound, txtImagesFound2, txtJunkFound, txtMoviesFound})
        e->setText(QStringLiteral("0"));
    varThumbsFound = varJunkFound = varMoviesFound = 0;
    for (QWidget* w : {static_cast<QWidget*>(pbDownload1), static_cast<QWidget*>(lblSearching),
                       static_cast<QWidget*>(imgLoad), static_cast<QWidget*>(cmdQ),
                       static_cast<QWidget*>(imgOneFound), static_cast<QWidget*>(imgNotFound)})
        w->hide();
    for (QAction* a : {mnuTarvek, mnuTarvek3, mnuAddQueList, mnuAddQue2, mnuAddQue3})
        a->setEnabled(false);
    txtUrl->setReadOnly(false);
    lstWindows3->setEnabled(true);
    chkAutoTarvek->setEnabled(true);
    setWindowTitle(QStringLiteral("Web Picture Tarvek Revize"));
    // One queued site is enough to keep the pane; a reset after the last one is removed hides it.
    frameQ->setVisible(lstQ->count() >= 1);
    framelstwindows3->hide();
    lblSites2->hide();
    imgClear2->hide();
    subClearFoundFiles();
    // Starts the locator the way the menu does, with the flag false before the call. An indIELP of
    // 1 skips this, so a reset does not undo the user's choice to disable it.
    if (indIELP == 0) {
        frmIEspy& spy = frmIEspy::instance();
        spy.indTimer1 = false;
        spy.cmdTimer_Click();
    }
}

// Both checks come before the log is written and the search controls are reset, so a refused
// download does neither.
void frmSkin2::cmdLoad_Click()
{
    // A blank address passes as long as sites are queued, since the queue run is handed off
    // through this method as well.
    if (txtUrl->text().isEmpty() && lstQ->count() == 0) {
        MsgBox(QStringLiteral("No web pages found to tarvek! Please enter a web page address that links "
                              "to pictures or movies!"),
               Mb::Exclamation | Mb::OKOnly, QStringLiteral("Web Address Error 4789"), this);
        return;
    }
    if (txtToFolder->text().isEmpty()) {
        MsgBox(QStringLiteral("Please enter a path including drive letter to save the pictures!"),
               Mb::Exclamation | Mb::OKOnly, QStringLiteral("Save Picture Path Error 2563"), this);
        Image19_Click();
        return;
    }
    // imgLoadQ_Click logs its sites itself and sets indQLogged to -1, which keeps the address from
    // being logged on top of them. Going back to 0 lets the next single-page download be logged.
    if (indQLogged == 0 && indSaveLog == 1)
        SiteLogFile::append({txtUrl->text()});
    indQLogged = 0;
    Timer1->setEnabled(false);
    timerCheckSearch->setEnabled(false);
    pbDownload1->hide();
    lblSearching->hide();
    cmdQ->hide();
    imgLoad->hide();
    txtUrl->setReadOnly(false);
    for (QAction* a : {mnuTarvek, mnuTarvek3, mnuTarvekQue, mnuAddQueList, mnuAddQue2, mnuAddQue3})
        a->setEnabled(false);
    cmdLoad->setEnabled(false);
    imgNew->hide();
    imgStop->hide();
    stopLocator(*this);
    Image1->show();
    hide();
    setWindowTitle(QStringLiteral("Web Picture Tarvek Revize"));
    for (QLineEdit* e : {txtImagesFound, txtImagesFound2, txtJunkFound, txtMoviesFound})
        e->setText(QStringLiteral("0"));
    varThumbsFound = varJunkFound = varMoviesFound = 0;
    if (indScript)
        RemoveScriptErrorHook();
    // Comes last: the locator's flag, the counters and the script error hook are dealt with before
    // the download window loads.
    frmDownload::instance().Form_Load();
}
