// The hand-off of the found files to the download window, with the site log; the reset of
// a search; the found-files tree's pop-ups and node click.
#include "main/mainwindow/frmSkin2.h"
#include "engines/scan/PageScan.h"
#include "main/browser/frmIEspy.h"
#include "main/download/frmDownload.h"
#include "main/scan/SiteLog.h"
#include "shared/ScriptErrorHook.h"

#include "platform/BrowserView.h"
#include "platform/AddressDisplay.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QCursor>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

void frmSkin2::cmdLoad_Click()
{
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
    // A site is logged when its files go to the run: a hand-off of an empty list saves nothing.
    if (indQLogged == 0 && indSaveLog == 1 && lstFoundFiles->count() > 0) {
        strLogFile = SiteLog::path();
        SiteLog::append({AddressDisplay::address(txtUrl)});
    }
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
    indCancel = 0;
    indHighNumFound = indFileFound = indNF = indLettersOK = 0;
    indLetter.clear();
    cmdLoad->setEnabled(false);
    imgNew->hide();
    imgStop->hide();
    stopLocator();
    Image1->show();
    hide();
    // The download window counts its runs and its errors per run from here.
    ++varIncNumber;
    indLoadError = 0;
    setWindowTitle(QStringLiteral("Web Picture Tarvek Revize"));
    for (QLineEdit* box : {txtImagesFound2, txtJunkFound, txtMoviesFound})
        box->setText(QStringLiteral("0"));
    varThumbsFound = varJunkFound = varMoviesFound = 0;
    if (indScript)
        RemoveScriptErrorHook();
    txtImagesFound->setText(QStringLiteral("0"));
    frmDownload::instance().Form_Load();
}

void frmSkin2::imgLoad_Click()
{
    ImageButton::showPressed(imgTarvekPressed, 300);
    indQ = false;
    cmdLoad_Click();
}

void frmSkin2::mnuTarvek_Click()
{
    if (Controls::isShown(imgLoad))
        imgLoad_Click();
    else
        Beep();
}

void frmSkin2::mnuTarvek2_Click() { mnuTarvek_Click(); }

void frmSkin2::mnuTarvek3_Click()
{
    for (QAction* a : {mnuTarvek, mnuTarvek3, mnuAddQueList, mnuAddQue2, mnuAddQue3})
        a->setEnabled(false);
    mnuTarvek_Click();
}

void frmSkin2::imgNew_Click()
{
    ++m_searches;
    // The search's page, whatever it still runs, is wanted no more.
    web->leave();
    indTimeOutDue = 0;
    timerCheckSearch->setEnabled(false);
    Image1->show();
    imgNew->hide();
    // The browser and the queue expect the reset to enable the three search items again.
    for (QAction* a : {mnuSearch, mnuSearch2, mnuSearch3})
        a->setEnabled(true);
    cmdLoad->setEnabled(false);
    cmdLoad->setText(QStringLiteral("&Tarvek"));
    for (QLineEdit* box : {txtImagesFound, txtImagesFound2, txtJunkFound, txtMoviesFound})
        box->setText(QStringLiteral("0"));
    varThumbsFound = varJunkFound = varMoviesFound = 0;
    pbDownload1->hide();
    lblSearching->hide();
    Timer1->setEnabled(false);
    imgLoad->hide();
    txtUrl->setReadOnly(false);
    for (QAction* a : {mnuTarvek, mnuTarvek3, mnuAddQueList, mnuAddQue2, mnuAddQue3})
        a->setEnabled(false);
    cmdQ->hide();
    imgOneFound->hide();
    imgNotFound->hide();
    lstWindows3->setEnabled(true);
    chkAutoTarvek->setEnabled(true);
    setWindowTitle(QStringLiteral("Web Picture Tarvek Revize"));
    frameQ->setVisible(lstQ->count() >= 1);
    framelstwindows3->hide();
    lblSites2->hide();
    imgClear2->hide();
    subClearFoundFiles();
    // Back to idle: a stop request of the search just ended must not swallow the result of
    // the next page.
    indCancel = 0;
    if (indIELP != 0)
        return;
    frmIEspy& spy = frmIEspy::instance();
    spy.indTimer1 = false;
    spy.cmdTimer_Click();
}

void frmSkin2::imgNotFound_Click() { imgNew_Click(); }
void frmSkin2::imgOneFound_Click() { imgNew_Click(); }

void frmSkin2::trv_MouseDown(int Button, int /*Shift*/, int /*x*/, int /*y*/)
{
    if (Button != 2)
        return;
    if (Controls::isShown(imgStop)) {
        mnuPopup4->popup(QCursor::pos());
        return;
    }
    if (Controls::isShown(imgNew)) {
        mnuSearch3->setText(QStringLiteral("Reset Search"));
        mnuTarvek3->setEnabled(Controls::isShown(imgLoad));
    } else {
        mnuSearch3->setText(QStringLiteral("Search For Files"));
        mnuTarvek3->setEnabled(false);
    }
    mnuPopup3->popup(QCursor::pos());
}

void frmSkin2::trv_NodeClick(QTreeWidgetItem* Node)
{
    if (!Node)
        return;
    setWindowTitle(PageScan::shortened(QStringLiteral("Index = ")
                                       + QString::number(Node->data(0, kNodeIndexRole).toInt())
                                       + QStringLiteral(" Text:") + Node->text(0)));
}

void frmSkin2::mnuStop4_Click()
{
    if (Controls::isShown(imgStop))
        imgStop_Click();
}
