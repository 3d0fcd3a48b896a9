// The download run: the walk over the work list, one download step per file, the activity
// bar, the pause wait and the end state; file names from addresses; stop and pause.
#include "main/download/DownloadRules.h"
#include "main/download/frmDownload.h"
#include "main/downloadstep/clsDownload.h"
#include "main/mainwindow/frmSkin2.h"
#include "main/startup/KeyTable.h"

#include "engines/transfer/Transfer.h"

#include "platform/AddressDisplay.h"
#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"

#include <algorithm>
#include <sys/stat.h>

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

namespace {
void setTextAndTip(QLineEdit* e, const QString& s)
{
    // The tip holds the same text, so a path longer than the box can still be read in full.
    e->setText(s);
    e->setToolTip(s);
}

// Whether the work list holds a file ("#" ends a queued site and is none).
bool holdsAFile(const QListWidget* list)
{
    // An empty list and a list of nothing but "#" entries both give false.
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() != QLatin1String("#"))
            return true;
    return false;
}
} // namespace

// Walks the work list from the first entry to the last, one step for each file. The walk waits in
// many places, and the window may be closed or the run stopped during any wait, so loaded() and
// indCancel are looked at again before it goes on.
void frmDownload::cmdDownload_Click()
{
    Busy busy(*this);
    if (txtTo->text().isEmpty()) {
        MsgBox(QStringLiteral("Please enter path where you want to save the files!"),
               Mb::YesNo | Mb::Question, QStringLiteral("No Information To Process Error 1322"), this);
        return;
    }
    indSkins = KeyTable::readInt(QStringLiteral("Skins"), 0).value_or(0);
    // Both flags are cleared before the pause buttons appear, because cmdPauseDownload_Click
    // ignores a press while either is set.
    indCancel = 0;
    finishShown = false;
    // A save folder that is not there yet is made, so the first run into it saves its files.
    if (!Paths::makeFolders(txtTo->text()))
        qWarning("download window: cannot make the save folder %s", qPrintable(txtTo->text()));
    cmdDownload->setEnabled(false);
    cmdCancel->setEnabled(true);
    cmdExit->setEnabled(false);
    for (QPushButton* b : {cmdPauseDownload, cmdPauseDownload2}) {
        b->setText(QStringLiteral("&Pause"));
        b->setToolTip(QStringLiteral("Pause Download Operation"));
        b->show();
    }
    cmdCancel2->show();
    indDownloadCount = 0;
    varListCount = 0;
    // Counts files, while nEntryNumber counts list entries including "#". For the entries a, #, b
    // the last one has nEntryNumber 2 and is file number 2, though it is the third entry.
    runFileNumber = 0;
    for (QWidget* w : {static_cast<QWidget*>(lbluserTips), static_cast<QWidget*>(lblEnterNameBackground),
                       static_cast<QWidget*>(lblInfoTips), static_cast<QWidget*>(Shape1),
                       static_cast<QWidget*>(Shape2), static_cast<QWidget*>(Shape3)})
        w->hide();
    lstDownloaded->clear();
    // A disabled list also marks that no saved files are ready yet: Picture1_Click goes by it.
    lstDownloaded->setEnabled(false);
    Timer2->setEnabled(true);
    AddressDisplay::setAddress(txtFrom, lstFoundFiles->currentItem() ? lstFoundFiles->currentItem()->text() : QString());
    // The first file's number only when the run has a file to hand to a step.
    if (indSkins == 0 && holdsAFile(lstFoundFiles))
        setWindowTitle(caption(QStringLiteral("Saving 1 Of ") + txtTotalImages->text()));
    Pause(300);
    if (!loaded())
        return;
    // Set after the wait, so the walk starts at the top whatever happened during it.
    nEntryNumber = 0;
    if (lstFoundFiles->count() > 0)
        lstFoundFiles->setCurrentRow(0);
    if (!cmdSize->isEnabled()) {
        cmdSize->setEnabled(true);
        cmdSize2->setEnabled(true);
    }

    QString folder;
    // The folder is read from txtTo at the first file alone, since each step then overwrites that
    // box with a full path. With the folder /p and a first file a.jpg the box ends as /p/a.jpg; /p
    // is put back before b.jpg is joined, which gives /p/b.jpg.
    bool first = true;
    while (nEntryNumber < lstFoundFiles->count()) {
        // Each entry begins with an empty trace, so taking back a failed file cannot reach what an
        // earlier step added.
        stepTrace = {};
        Pause(0);
        if (!loaded())
            return;
        // A stop pressed between two files is caught here, before the next one is begun.
        if (indCancel == 1) {
            subCancel();
            showLastSaved();
            return;
        }
        indDE = 0;
        // Read after the wait: an entry the list no longer holds ends the walk.
        const QListWidgetItem* item = lstFoundFiles->item(nEntryNumber);
        if (!item)
            break;
        // The text is copied because it is needed again after subDownload, when the list item
        // itself may be gone.
        const QString entry = item->text();
        // The end of a queued site is only noted. No address is set and no step runs, but the
        // pause check and the move to the next entry below still apply.
        if (entry == QLatin1String("#")) {
            indQ2 = true;
        } else {
            AddressDisplay::setAddress(txtFrom, entry);
            if (!first)
                setTextAndTip(txtTo, folder);
            subStripWebString();
            if (first)
                folder = txtTo->text();
            first = false;
            setTextAndTip(txtTo, Paths::join(folder, SourceFile));
            ++runFileNumber;
            subDownload();
            if (!loaded())
                return;
            if (stepTrace.folderRefused) {
                // Every further file would fail the same way: the run ends as the user's Cancel
                // ends it, without the finish and without a show.
                removeFailedFile();
                cmdCancel_Click();
                if (loaded())
                    showLastSaved();
                return;
            }
        }
        if (indCancel == 1) {
            // Stopped: the step has taken back the file it did not save.
            showLastSaved();
            return;
        }
        if (entry != QLatin1String("#")) {
            // An error that ends the run. Whether anything is listed must be read before
            // removeFailedFile, which may take out the one entry there is. The walk is left by
            // break, not return, so that endOfRun still runs and shows "Download Stopped".
            if (indNo == 1) {
                const bool listed = lstDownloaded->count() > 0;
                removeFailedFile();
                if (!listed) {
                    cmdBack->setEnabled(false);
                    cmdForward->setEnabled(false);
                    cmdPause->setEnabled(false);
                }
                nEntryNumber = lstFoundFiles->count();
                subCancel();
                break;
            }
            // Here the file is taken back and the walk goes on. The last entry left is selected;
            // with an empty list the index is -1.
            if (indSecureDownloadError == 1) {
                removeFailedFile();
                Controls::setListIndex(lstDownloaded, lstDownloaded->count() - 1);
            }
        }
        if (runPaused()) {
            // The pause takes hold between entries: the step for the current file has returned
            // before this loop is reached. The caption is set again whenever something else has
            // changed it.
            while (runPaused()) {
                if (windowTitle() != caption(QStringLiteral("Paused Download Operation"))) {
                    setWindowTitle(caption(QStringLiteral("Paused Download Operation")));
                    imgDownloadPaused->show();
                    (Controls::isShown(cmdPauseDownload2) ? cmdPauseDownload2 : cmdPauseDownload)->setFocus();
                }
                Pause(10);
                if (!loaded())
                    return;
            }
            // A stop can also end the pause, so it is looked for before the caption says that the
            // run goes on.
            if (indCancel == 1) {
                showLastSaved();
                return;
            }
            setWindowTitle(caption(QStringLiteral("Continuing Download Operation")));
            imgDownloadPaused->hide();
            Timer2->setEnabled(true);
        }
        // Moved on only after the pause, so during it the number still points at the entry just
        // handled. entriesDone allows for that.
        ++nEntryNumber;
        if (nEntryNumber < lstFoundFiles->count())
            lstFoundFiles->setCurrentRow(nEntryNumber);
    }
    endOfRun();
}

// Counts the entries that are finished with, "#" included. With 5 entries and nEntryNumber 2 the
// answer is 3 if the step for that entry has saved its file, else 2; after the whole walk it is 5.
int frmDownload::entriesDone() const
{
    const int count = lstFoundFiles->count();
    return nEntryNumber < count && stepTrace.saved ? nEntryNumber + 1 : std::min(nEntryNumber, count);
}

void frmDownload::takeBackEntry()
{
    // Only what the step itself added and counted; never a path rebuilt from text.
    const QString entry = stepTrace.addedEntry;
    if (!entry.isEmpty()) {
        for (QListWidget* l : {lstDownloaded, lstDownloaded2}) {
            // The same text may be listed more than once, so one entry goes from each list, the
            // last match. takeItem gives up ownership of the item, hence the delete.
            const auto found = l->findItems(entry, Qt::MatchExactly);
            if (!found.isEmpty())
                delete l->takeItem(l->row(found.back()));
        }
    }
    if (!stepTrace.countedKey.isEmpty()) {
        // The counter goes down by one but not below 0, and a stored text that is no number is
        // left alone.
        const auto n = KeyTable::readInt(stepTrace.countedKey, 0);
        if (n && *n > 0)
            KeyTable::writeInt(stepTrace.countedKey, *n - 1);
    }
    // Emptied so that a second call takes nothing more away.
    stepTrace.addedEntry.clear();
    stepTrace.countedKey.clear();
    // A stop may have set up the after-run state with the entry still listed.
    if (!loaded())
        return;
    // A show needs two files, so its buttons go off with fewer than that; the list itself goes off
    // when it is empty.
    if (lstDownloaded->count() < 2)
        enableShowButtons(false);
    if (lstDownloaded->count() == 0)
        lstDownloaded->setEnabled(false);
}

void frmDownload::removeFailedFile()
{
    // Only what the failed step itself added and created; never a path rebuilt from text.
    takeBackEntry();
    // The folder is made absolute so that it can be compared with the absolute folder of each
    // created file.
    const QString folder = QDir(varDestinationPath).absolutePath();
    for (const QString& path : stepTrace.createdFiles) {
        const QFileInfo fi(path);
        struct stat st {};
        // lstat looks at the link itself and does not follow it, so a symbolic link is no regular
        // file here and stays.
        const bool ownFile = ::lstat(Paths::native(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
        // A file is deleted only when it lies directly in the save folder: with /p as the folder,
        // /p/a.jpg goes and /p/sub/a.jpg stays. A failed delete is logged and the others are still
        // tried.
        if (ownFile && fi.absolutePath() == folder && !Paths::removeFile(path))
            qWarning("download window: cannot delete the failed file %s", qPrintable(path));
    }
    stepTrace = {};
}

void frmDownload::showLastSaved()
{
    // With nothing saved the box shows the save folder in place of a file path.
    const int count = lstDownloaded->count();
    setTextAndTip(txtTo, count > 0 ? lstDownloaded->item(count - 1)->text() : varDestinationPath);
}

void frmDownload::endOfRun()
{
    // However the last file ended (saved, dropped, refused), the run shows that it is over.
    // A run stopped after an error says so, though its last step had shown the finish; a run
    // that saved no file (it had none to save, or every one failed) claims nothing.
    if (indNo == 1)
        setWindowTitle(caption(QStringLiteral("Download Stopped")));
    else if (lstDownloaded->count() == 0)
        setWindowTitle(caption());
    else if (windowTitle() != caption(QStringLiteral("Finished Saving!")))
        setWindowTitle(caption(QStringLiteral("Finished Saving!")));
    // subDownload puts this text into the box when a step fails; it is left standing instead of
    // being replaced by the last saved path.
    if (txtTo->text() != QLatin1String("Error Downloading!")) {
        showLastSaved();
    } else if (isHidden() && indSkins == 0) {
        frmSkin2& main = frmSkin2::instance();
        main.moveTo(KeyTable::readPosition(QStringLiteral("Left")).value_or(0),
                    KeyTable::readPosition(QStringLiteral("Top")).value_or(0));
        main.show();
    }
    cmdCancel->setEnabled(false);
    cmdExit->setEnabled(true);
    cmdPauseDownload->hide();
    cmdPauseDownload2->hide();
    cmdCancel2->hide();
    Timer2->setEnabled(false);
    // The bar is set full however far the activity timer had moved it.
    pbDownload2->setMaximum(100);
    pbDownload2->setValue(100);
    // With nothing saved, the list, the show buttons and the file count below are not set up.
    if (lstDownloaded->count() == 0)
        return;
    lstDownloaded->setEnabled(true);
    cmdSize->setEnabled(true);
    cmdSize2->setEnabled(true);
    if (lstDownloaded->count() > 1)
        enableShowButtons(true);
    cmdThumbnail->setEnabled(true);
    chkSlideshow->setEnabled(false);
    imgFinished->show();
    imgDownload->hide();
    imgDownloading->hide();
    Pause(300);
    if (!loaded())
        return;
    lblCount->setText(QStringLiteral("Total Files Saved: %1").arg(lstDownloaded->count()));
    lblCount->show();
    chkLoop->setToolTip(QStringLiteral("Repeat Slide Show - on/off"));
    chkLoop->setEnabled(true);
    txtFrom->setEnabled(false);
    txtTo->setEnabled(false);
    Label2->setToolTip(QStringLiteral("Downloaded Files List"));
    Frame5->setToolTip(QStringLiteral("Right Click For Menu"));
    lstDownloaded->setToolTip(QStringLiteral("Right Click For Menu"));
    const int16_t pictures = KeyTable::readInt(QStringLiteral("Pictures"), 0).value_or(0);
    if (lstDownloaded->count() == 1)
        return;
    // With the loop box at 1 and two or more files saved, the show starts without a click. If
    // pictures were counted, cmdPause_Click plays them; if not, the first entry is selected and
    // the movie notice is shown.
    if (Controls::value(chkLoop) == 1 && !showPlaying()) {
        if (pictures != 0) {
            imgShow->show();
            imgShowDone->hide();
            imgFinished->hide();
            enableShowButtons(false);
            lstDownloaded->setEnabled(false);
            txtDuration->setEnabled(false);
            setWindowTitle(caption(QStringLiteral("Playing Slide Show")));
            // The window may be closed during this wait, so the show begins only if it is still
            // loaded.
            Pause(500);
            if (!loaded())
                return;
            txtDuration->setEnabled(true);
            cmdPause_Click();
        } else {
            lstDownloaded->setEnabled(false);
            Controls::setListIndex(lstDownloaded, 0);
            lstDownloaded->setEnabled(true);
            indFirstIndex = 1;
            lblMovie->setText(QStringLiteral("Movie Player Running!"));
            lblMovie->show();
            setWindowTitle(caption(QStringLiteral("Finished Saving!")));
            timerLblMovie->setEnabled(true);
        }
    } else {
        indFirstIndex = 1;
    }
}

void frmDownload::enableShowButtons(bool on)
{
    for (QPushButton* b : {cmdPause, cmdPause2, cmdForward, cmdForward2, cmdBack, cmdBack2})
        b->setEnabled(on);
}

// Hands the address and the target path in the two boxes to one download step and keeps its result
// in bRet. The step works on this window and may see it closed, so callers must look at loaded()
// when this returns.
void frmDownload::subDownload()
{
    Busy busy(*this);
    clsDownload step(*this);
    if (indSkins == 0)
        bRet = step.Get_FileB(AddressDisplay::address(txtFrom).trimmed(), txtTo->text().trimmed());
    if (!loaded())
        return;
    // Only a check value of 2 leads to the error text or to closing the window here; with 0 or 1 a
    // failed step leaves the box as it is.
    if (!bRet && Controls::value(chkSlideshow) == 2) {
        if (frmSkin2::instance().indCancel == 1) {
            indCC = 1;
            unload();
            release();
            return;
        }
        strDownloadedFilePath = txtTo->text();
        txtTo->setText(QStringLiteral("Error Downloading!"));
    }
}

void frmDownload::Timer2_Timer()
{
    // The bar shows that work is going on, not how much of the file has come: each value follows
    // from the one before.
    varT2 = int16_t(DownloadRules::nextActivity(varT2));
    pbDownload2->setMaximum(100);
    pbDownload2->setValue(varT2);
}

void frmDownload::subStripWebString()
{
    const QString address = AddressDisplay::address(txtFrom).trimmed();
    // The message does not end the method, and a name is still made. For such an address strCut is
    // empty, since there is nothing from position 7 on.
    if (address.size() < 7) {
        // Too short for a scheme to cut off; the name still comes from this address alone.
        MsgBox(QStringLiteral("Error 5: The address is too short to hold a file name"), Mb::OKOnly,
               QStringLiteral("subStripString Error 446"), this);
    }
    strCut = address.mid(7);
    const DownloadRules::FileName name = DownloadRules::fileNameFromAddress(address);
    if (name.deep)
        MsgBox(QStringLiteral("Source path to long! Please use Explorer!"), Mb::Exclamation,
               QStringLiteral("Error"), this);
    SourceFile = name.name;
}

// ---- Stop and pause -----------------------------------------------------------------------

void frmDownload::cmdCancel_Click()
{
    Busy busy(*this);
    Timer2->setEnabled(false);
    // Set before any wait, so the walk finds the stop at its next look even while this method is
    // still running.
    indCancel = 1;
    // A file on its way is dropped now, not when the server has sent it all.
    Transfer::instance().cancel();
    if (runPaused()) {
        // A paused run has "&Run" on its buttons. They go back to "&Pause", so the wait in
        // cmdDownload_Click does not hold a stopped run.
        for (QPushButton* b : {cmdPauseDownload, cmdPauseDownload2, cmdCancel2}) {
            if (b != cmdCancel2)
                b->setText(QStringLiteral("&Pause"));
            b->hide();
        }
        imgDownloadPaused->hide();
    }
    setWindowTitle(caption(QStringLiteral("Download Stopped")));
    Pause(m_closing ? 0 : 300); // a closing window shows no caption for long
    if (!loaded())
        return;
    indPlaySlideShow = 1;
    pbDownload2->setMaximum(100);
    pbDownload2->setValue(100);
    subCancel();
}

// Puts the window into its state after a stop. A single stop may come through here twice, from
// cmdCancel_Click and again from the walk, so it sets fixed values and toggles nothing.
void frmDownload::subCancel()
{
    Busy busy(*this);
    indFirstIndex = 1;
    timerShow->setEnabled(false);
    cmdThumbnail->setEnabled(true);
    cmdCancel->setEnabled(false);
    cmdExit->setEnabled(true);
    cmdPauseDownload->hide();
    cmdPauseDownload2->hide();
    cmdCancel2->hide();
    // A secure download error has its own sign; any other stop shows the plain one.
    if (indSecureDownloadError == 1) {
        ImageErrorTrap2->show();
    } else {
        ImageErrorTrap2->hide();
        imgDownloadStopped->show();
    }
    imgDownload->hide();
    chkSlideshow->setEnabled(false);
    chkLoop->setEnabled(true);
    txtFrom->setEnabled(false);
    txtTo->setEnabled(false);
    Label2->setToolTip(QStringLiteral("Downloaded Pictures List"));
    Frame5->setToolTip(QString());
    lstDownloaded->setToolTip(QString());
    auto stopTimers = [this] {
        for (FormTimer* t : {timerOperation, timerFlasher, timerShow, timerLoad, timerLblMovie,
                             timerEndStart, timerBackstyle, Timer2})
            t->setEnabled(false);
    };
    stopTimers();
    Pause(m_closing ? 0 : 300);
    if (!loaded())
        return;
    // Stopped a second time because an event during the wait may have started a timer again.
    stopTimers();
    // After a secure download error, or with nothing saved, the list and the show buttons are not
    // switched on.
    if (indSecureDownloadError == 1 || lstDownloaded->count() == 0)
        return;
    lstDownloaded->setEnabled(true);
    cmdSize->setEnabled(true);
    cmdSize2->setEnabled(true);
    if (lstDownloaded->count() > 1)
        enableShowButtons(true);
    (Controls::isShown(cmdPause) && cmdPause->isEnabled() ? static_cast<QWidget*>(cmdPause)
                                                          : static_cast<QWidget*>(cmdExit))->setFocus();
}

void frmDownload::cmdPauseDownload_Click()
{
    // A stopped run stays stopped, and a finished one finished: a press that reaches the button
    // after the stop or the finish (held while a file came, or during their own waits) changes
    // nothing.
    if (indCancel == 1 || finishShown)
        return;
    // The button's text is the state: "&Pause" means the run is going. Both buttons and the menu
    // entry get the same new text, so that they agree.
    const bool pausing = cmdPauseDownload->text() == QLatin1String("&Pause");
    const QString text = pausing ? QStringLiteral("&Run") : QStringLiteral("&Pause");
    cmdPauseDownload->setText(text);
    cmdPauseDownload2->setText(text);
    mnuPause2->setText(text);
    if (pausing) {
        // The first picture timer is held as well, the same way chkSlideshow_Click does when the
        // show is switched off.
        indTimerFirstPic = 1;
        timerFirstPic->setEnabled(false);
        cmdPauseDownload->setToolTip(QStringLiteral("Continue Download Operation"));
        cmdPauseDownload2->setToolTip(QStringLiteral("Continue Download Operation"));
        setWindowTitle(caption(QStringLiteral("Paused Download Operation")));
        // The activity bar stands still while paused. The run itself halts when cmdDownload_Click
        // reaches its pause check after the current step.
        Timer2->setEnabled(false);
        imgDownloadPaused->show();
    } else {
        const QString tip = QStringLiteral("Pause Download Operation (Possible delay while downloading)");
        cmdPauseDownload->setToolTip(tip);
        cmdPauseDownload2->setToolTip(tip);
        setWindowTitle(caption(QStringLiteral("Continuing Download Operation")));
        imgDownloadPaused->hide();
        Timer2->setEnabled(true);
    }
    cmdPauseDownload->setFocus();
}
