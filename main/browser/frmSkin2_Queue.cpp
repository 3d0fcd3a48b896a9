// The site queue: adding the page just searched, opening a queued page, the queue's pop-up
// menu, the queue run, and clearing, removing and moving queued sites.
#include "main/mainwindow/frmSkin2.h"
#include "engines/queue/SiteQueue.h"
#include "main/browser/QueueLinkFiles.h"
#include "main/mainwindow/TwipsGeometry.h"
#include "main/scan/SiteLog.h"

#include "platform/AddressDisplay.h"
#include "platform/BrowserView.h"
#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"

#include <algorithm>

#include <QAction>
#include <QCheckBox>
#include <QCursor>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

namespace {

QStringList texts(const QListWidget* l)
{
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out << l->item(i)->text();
    return out;
}

void setTexts(QListWidget* l, const QStringList& lines)
{
    l->clear();
    l->addItems(lines);
}

// The queue pane's width follows the window's: full width or the narrow one.
void sizeQueuePane(frmSkin2& f)
{
    const int width = f.Width() == frmSkin2::kFullWidth ? 10525 : 7450;
    TwipsGeometry::setWidth(f.frameQ, width);
    TwipsGeometry::setWidth(f.lstQ, width - 250);
}

void hideLocatedPane(frmSkin2& f)
{
    f.framelstwindows3->hide();
    f.lblSites2->hide();
    f.imgClear2->hide();
    f.mnuOpenWebSites->setEnabled(true);
}

void hideErrors(frmSkin2& f)
{
    f.lblError->hide();
    f.lblErrorText->hide();
}

// A search result's download and add commands, which a changed queue withdraws.
void withdrawResultCommands(frmSkin2& f)
{
    f.imgLoad->hide();
    f.txtUrl->setReadOnly(false);
    f.mnuTarvek->setEnabled(false);
    f.mnuTarvek3->setEnabled(false);
    f.cmdQ->hide();
}

// The queued site the user has chosen: the current entry. A Ctrl+click that takes the
// selection off it also ends it being current (see the queue's wiring), so the pop-up, the
// click and every command go by this one answer.
int chosenSite(const QListWidget* l) { return l->currentRow(); }

} // namespace

void frmSkin2::subShowQueueTotals()
{
    const QStringList files = texts(lstFilesQ);
    varP = static_cast<int16_t>(SiteQueue::groupCount(files));
    lblSites->setText(QStringLiteral("Total Sites: ") + QString::number(lstQ->count()));
    lblFiles->setText(QStringLiteral("Total Files: ") + QString::number(SiteQueue::fileCount(files)));
}

void frmSkin2::subQueueEmptied()
{
    lstFilesQ->clear();
    // No queue left to count a run by.
    indQ = false;
    varP = 0;
    lblSites->setText(QStringLiteral("Total Sites: 0"));
    lblFiles->setText(QStringLiteral("Total Files: 0"));
    for (QAction* a : {mnuTarvekQue, mnuTarvekQ, mnuRemove2, mnuClear2})
        a->setEnabled(false);
    withdrawResultCommands(*this);
    imgQ_disabled->show();
    hideErrors(*this);
    QueueLinkFiles::discard();
}

void frmSkin2::subQueueRunEnded(int reached)
{
    // The run walks the found-files list, which holds the queue's groups as they stood at the
    // start; it stopped at entry `reached`. An end line there is passed: all of its site's
    // files were walked.
    const QStringList lines = texts(lstFilesQ);
    int walked = std::clamp(reached, 0, int(lines.size()));
    if (walked < lines.size() && lines[walked] == SiteQueue::groupEnd())
        ++walked;
    const QStringList left = lines.mid(walked);
    if (SiteQueue::groupCount(left) == 0) {
        {
            const QSignalBlocker quiet(lstQ);
            lstQ->clear();
        }
        subQueueEmptied();
        return;
    }
    // The sites fetched leave the queue; a site stopped part way keeps the files not walked.
    const int fetched = SiteQueue::groupCount(lines.mid(0, walked));
    {
        const QSignalBlocker quiet(lstQ);
        for (int i = 0; i < fetched && lstQ->count() > 0; ++i)
            delete lstQ->takeItem(0);
        lstQ->setCurrentRow(-1);
        lstQ->clearSelection();
    }
    setTexts(lstFilesQ, left);
    subShowQueueTotals();
    QueueLinkFiles::keepFor(left);
}

void frmSkin2::cmdQ_Click()
{
    // Duplicate test: selecting each entry fires the list's click, which this flag silences.
    indQChecking = 0;
    if (lstQ->count() > 0) {
        indQChecking = -1;
        for (int i = 0; i < lstQ->count(); ++i) {
            Controls::setListIndex(lstQ, i);
            if (lstQ->item(i)->text() != AddressDisplay::address(txtUrl))
                continue;
            const int answer = MsgBox(
                QStringLiteral("The site you want to add is already on the Que list! Do you want to "
                               "add the site to the Que list again?"),
                Mb::Question | Mb::YesNo, QStringLiteral("Confirm Add To Que List"), this);
            Controls::setListIndex(lstQ, -1);
            if (answer != Mb::Yes) {
                indQChecking = 0;
                imgNew_Click();
                return;
            }
            break;
        }
    }
    indQChecking = 0;
    ImageButton::showPressed(cmdQ_pressed, 300);
    if (Controls::isShown(lblError))
        hideErrors(*this);
    sizeQueuePane(*this);
    hideLocatedPane(*this);
    for (QLineEdit* e : {txtImagesFound2, txtJunkFound, txtMoviesFound})
        e->setText(QStringLiteral("0"));
    varThumbsFound = varJunkFound = varMoviesFound = 0;
    if (Height() == varFormHeight) {
        lblFrameQ->show();
        lblFrame2->show();
        setHeight(varFormHeight + TwipsGeometry::height(cmdHI2));
        indPosition = 2;
    }
    frameQ->show();
    subColorQueCaption();
    mnuQueList->setEnabled(false);
    mnuOpenFiles->setEnabled(true);
    mnuOpenWebSites->setEnabled(true);

    setTexts(lstFilesQ, SiteQueue::appendGroup(texts(lstFilesQ), texts(lstFoundFiles)));
    lstQ->addItem(strQ);
    for (QAction* a : {mnuTarvekQue, mnuTarvekQ, mnuRemove2, mnuClear2})
        a->setEnabled(true);
    imgQ_disabled->hide();
    subShowQueueTotals();
    Controls::setValue(chkAutoTarvek, 0);
    QueueLinkFiles::collect();
    Pause(300);
    imgNew_Click();
}

void frmSkin2::mnuAddQueList_Click()
{
    for (QAction* a : {mnuTarvek, mnuTarvek3, mnuAddQueList, mnuAddQue2, mnuAddQue3})
        a->setEnabled(false);
    if (Controls::isShown(cmdQ))
        cmdQ_Click();
    else
        Beep();
}

void frmSkin2::lstQ_Click()
{
    if (indQChecking == -1)
        return;
    if (indQMoving == -1) {
        indQMoving = 0;
        return;
    }
    if (Controls::isShown(lblSearching)) {
        Beep();
        return;
    }
    if (indQLogging == -1)
        return;
    if (Controls::isShown(imgNew)) {
        Beep();
        return;
    }
    // A selection taken off the list (emptied, deselected) opens no page.
    const int chosen = chosenSite(lstQ);
    if (lstQ->count() == 0 || chosen < 0)
        return;
    indQclick = true;
    const QString site = lstQ->item(chosen)->text();
    AddressDisplay::setAddress(txtAddress, site);
    web->navigate(site);
    AddressDisplay::setAddress(txtUrl, site);
}

void frmSkin2::lstQ_MouseDown(Qt::MouseButton Button)
{
    if (Button == Qt::LeftButton) {
        varQIndex = static_cast<int16_t>(chosenSite(lstQ));
        return;
    }
    if (Button != Qt::RightButton)
        return;
    if (Controls::isShown(imgStop)) {
        mnuPopup4->popup(QCursor::pos());
        return;
    }
    if (Controls::isShown(imgNew)) {
        mnuSearch2->setText(QStringLiteral("Reset Search"));
        mnuTarvek2->setEnabled(Controls::isShown(imgLoad));
    } else {
        mnuSearch2->setText(QStringLiteral("Search For Files"));
        mnuTarvek2->setEnabled(false);
    }
    const bool queued = lstQ->count() > 0;
    const int row = chosenSite(lstQ);
    mnuTarvekQue->setEnabled(queued);
    mnuTarvekQ->setEnabled(queued);
    mnuRemove2->setEnabled(queued && row >= 0);
    mnuUp->setEnabled(queued && row > 0);
    mnuDown->setEnabled(queued && row >= 0 && row < lstQ->count() - 1);
    mnuClear2->setEnabled(queued);
    imgQ_disabled->setVisible(!queued);
    mnuPopup2->popup(QCursor::pos());
}

void frmSkin2::imgLoadQ_Click()
{
    ImageButton::showPressed(imgLoadQ_Pressed, 300);
    if (Controls::isShown(lblSearching)) {
        Beep();
        return;
    }
    if (Controls::isShown(lblError))
        hideErrors(*this);
    if (lstQ->count() == 0) {
        Beep();
        return;
    }
    // The hand-off would refuse without a save folder: it says so, and the queue, its flags,
    // the log and the link files stay as they are.
    if (txtToFolder->text().isEmpty()) {
        cmdLoad_Click();
        return;
    }
    if (indSaveLog == 1) {
        indQLogging = -1;
        QStringList sites;
        for (int i = 0; i < lstQ->count(); ++i) {
            Controls::setListIndex(lstQ, i);
            sites << lstQ->item(i)->text();
        }
        indQLogging = 0;
        strLogFile = SiteLog::path();
        SiteLog::append(sites);
        indQLogged = -1;
    }
    setTexts(lstFoundFiles, texts(lstFilesQ));
    Controls::setValue(chkOverwrite, 1);
    if (indViewLights == 1)
        imgGreenOn2->show();
    indQ = true;
    indQLoad = true;
    hideErrors(*this);
    QueueLinkFiles::handToRun();
    cmdLoad_Click();
}

void frmSkin2::imgLoadQ_Pressed_Click() { Beep(); }

void frmSkin2::imgQ_disabled_Click() { Beep(); }

void frmSkin2::imgClear_Click()
{
    ImageButton::showPressed(imgClear_Pressed, 300);
    if (lstQ->count() == 0) {
        Beep();
        return;
    }
    const int answer = MsgBox(QStringLiteral("Are you sure you want to clear the download Que list?"),
                              Mb::Question | Mb::YesNo, QStringLiteral("Confirm Clear Que List"), this);
    if (answer != Mb::Yes)
        return;
    {
        const QSignalBlocker quiet(lstQ);
        lstQ->clear();
    }
    subQueueEmptied();
}

void frmSkin2::imgRemove_Click()
{
    ImageButton::showPressed(imgRemove_Pressed, 300);
    if (lstQ->count() == 0) {
        Beep();
        return;
    }
    const int k = chosenSite(lstQ);
    if (k < 0) {
        MsgBox(QStringLiteral("Error removing item from the download Que list. Please click on the web "
                              "site you want to remove."),
               Mb::Information | Mb::OKOnly, QStringLiteral("Error Removing Item From Que List"), this);
        return;
    }
    {
        // The removal selects no other entry and opens no page.
        const QSignalBlocker quiet(lstQ);
        delete lstQ->takeItem(k);
        lstQ->setCurrentRow(-1);
        lstQ->clearSelection();
    }
    if (lstQ->count() == 0) {
        subQueueEmptied();
    } else {
        withdrawResultCommands(*this);
        setTexts(lstFilesQ, SiteQueue::removeGroup(texts(lstFilesQ), k));
        subShowQueueTotals();
        indQequals = false;
    }
    if (Controls::isShown(imgNew))
        imgNew_Click();
}

void frmSkin2::mnuUp_Click() { moveQueueEntry(-1); }

void frmSkin2::mnuDown_Click() { moveQueueEntry(1); }

void frmSkin2::moveQueueEntry(int step)
{
    const int k = chosenSite(lstQ);
    if (k < 0)
        return;
    const int to = k + step;
    if (to < 0 || to >= lstQ->count()) {
        Beep();
        return;
    }
    if (step < 0 && Controls::isShown(imgNew))
        imgNew_Click();
    varQIndex = static_cast<int16_t>(k);
    indQMoving = -1;
    Controls::setListIndex(lstQ, to);
    indQMoving = 0;
    const QString moved = lstQ->item(k)->text();
    lstQ->item(k)->setText(lstQ->item(to)->text());
    lstQ->item(to)->setText(moved);
    setTexts(lstFilesQ, SiteQueue::moveGroup(texts(lstFilesQ), k, step));
    varQIndex = static_cast<int16_t>(to);
}
