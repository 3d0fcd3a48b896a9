// The picture show of the saved files, stepping with Back and Forward, the file-name line,
// and the downloaded list's click (the least of it that the show and the run need).
#include "main/download/DownloadRules.h"
#include "main/download/frmDownload.h"
#include "main/downloadstep/MovieList.h"
#include "main/handover/HandoverMessages.h"
#include "main/mainwindow/TwipsGeometry.h"

#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "shared/LaunchMessages.h"
#include "platform/PictureLoader.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

namespace {
// Item data: the entry's corrupt movie has been counted as a download error.
constexpr int kCountedCorrupt = Qt::UserRole + 1;

// With no current item the result is an empty string, which callers pass on as a path without a
// test of their own.
QString currentText(const QListWidget* l)
{
    return l->currentItem() ? l->currentItem()->text() : QString();
}
} // namespace

// Looks for the loader among Image1's children and makes one only when none is found, so later
// calls can reach the same loader and cancel what it still has running.
PictureLoader& frmDownload::displayLoader()
{
    auto* loader = Image1->findChild<PictureLoader*>();
    return loader ? *loader : *new PictureLoader(Image1);
}

// Pending decodes are cancelled before the pixmap is set; otherwise a slow decode of an earlier
// path could finish later and replace this picture.
void frmDownload::displayPicture(const QPixmap& picture)
{
    displayLoader().cancelAll();
    Image1->setPixmap(picture);
}

void frmDownload::displayLoad(const QString& path)
{
    // Blanking first also cancels the decode of the previous path, so the early returns below
    // leave an empty display and not the old picture.
    displayPicture(QPixmap());
    if (indOS == 1) {
        // Decoded at the display's size (it stretches the picture to it); a large picture on
        // the decoders' threads, shown when ready unless a newer picture came first. A failure
        // leaves the display blank.
        const Picture::Header header = Picture::probe(path);
        if (header.status != Picture::Status::Ok) return;
        const Picture::Request request{path, Image1->size(), QRect(), Qt::white};
        // A picture judged quick is decoded right here, before the method returns; the others go
        // through start() and arrive in the callback.
        if (PictureLoader::quick(header, request)) {
            if (const auto image = Picture::decode(request)) displayPicture(QPixmap::fromImage(*image));
            return;
        }
        // The form can be gone by the time the decode ends, so the callback holds a guarded
        // pointer and tests it before use.
        QPointer window(this);
        displayLoader().start(request, [window](std::optional<QImage> image) {
            if (window && image) window->displayPicture(QPixmap::fromImage(*image));
        });
    } else {
        const auto image = Picture::readWhole(path, false);
        displayPicture(image ? QPixmap::fromImage(*image) : QPixmap());
    }
}

void frmDownload::setShowCaption()
{
    // Rows count from zero, so row 0 of 12 entries reads "Playing 1 of 12".
    setWindowTitle(caption(QStringLiteral("Playing %1 of %2").arg(lstDownloaded->currentRow() + 1).arg(lstDownloaded->count())));
}

// Sets the pace of the show: 500 ms while txtPowershow is shown, otherwise the delay worked out
// from txtDuration. A running timer is stopped for the change and started again, while a stopped
// one stays stopped, so calling this never starts the show.
void frmDownload::subCheckTimer()
{
    if (Controls::isShown(txtPowershow)) {
        if (timerShow->interval() != 500)
            timerShow->setInterval(500);
        return;
    }
    txtDuration->setEnabled(false);
    indDurationTEXT = DownloadRules::delayMs(txtDuration->text());
    if (timerShow->enabled()) {
        timerShow->setEnabled(false);
        timerShow->setInterval(indDurationTEXT);
        timerShow->setEnabled(true);
    } else {
        timerShow->setInterval(indDurationTEXT);
    }
    txtDuration->setEnabled(true);
}

// A toggle: it starts the show when showPlaying() is false and stops it otherwise. Callers that
// want one direction only must check showPlaying() first, as the step buttons do.
void frmDownload::cmdPause_Click()
{
    Busy busy(*this);
    const int count = lstDownloaded->count();
    if (count == 0) {
        imgShow->hide();
        ImageErrorTrap2->show();
        return;
    }
    if (!showPlaying()) {
        for (QPushButton* b : {cmdPause, cmdPause2}) {
            b->setText(QStringLiteral("II"));
            b->setToolTip(QStringLiteral("Pause Slide Show"));
        }
        // Must be cleared before the timer runs, because timerShow_Timer returns at once, without
        // rearming, while this is 1.
        indCancel = 0;
        chkSlideshow->setEnabled(false);
        imgShow->show();
        imgShowDone->hide();
        imgDownloadStopped->hide();
        if (count != 1) {
            enableShowButtons(true);
            lstDownloaded->setEnabled(true);
            cmdSize->setEnabled(true);
            cmdSize2->setEnabled(true);
        }
        const int row = lstDownloaded->currentRow();
        // The first start goes to the top of the list. Later starts resume at the current row,
        // except that the last row wraps: with 5 entries row 2 stays, row 4 goes to 0. A single
        // entry is left alone by the row != 0 tests.
        if (indFirstIndex == 0) {
            indFirstIndex = 1;
            if (row != 0)
                Controls::setListIndex(lstDownloaded, 0);
        } else if (row == count - 1 && row != 0) {
            Controls::setListIndex(lstDownloaded, 0);
        }
        if (!loaded())
            return;
        subCheckTimer();
        // With the flag already set, the current entry is loaded here; otherwise only the flag and
        // title change, and the first tick makes the next step.
        if (indPlaySlideShow == 1) {
            Pause(0);
            if (!loaded())
                return;
            displayLoad(currentText(lstDownloaded));
            setShowCaption();
            subTrunk();
        } else {
            indPlaySlideShow = 1;
            setShowCaption();
        }
        // The interval is worked out again just before the start, so the timer runs with what
        // txtDuration holds now.
        subCheckTimer();
        timerShow->setEnabled(true);
        return;
    }
    for (QPushButton* b : {cmdPause, cmdPause2}) {
        b->setText(QStringLiteral("V"));
        b->setToolTip(QStringLiteral("Play Picture Show"));
    }
    indPlaySlideShow = 0;
    // Tells a tick that is still under way not to rearm the timer, and a late one to return at
    // once.
    indCancel = 1;
    setWindowTitle(caption());
    timerShow->setEnabled(false);
    lstDownloaded->setEnabled(true);
    cmdSize->setEnabled(true);
    cmdSize2->setEnabled(true);
    imgShowDone->show();
    imgShow->hide();
    cmdExit->setEnabled(true);
    cmdPauseDownload->hide();
    cmdPauseDownload2->hide();
    cmdCancel2->hide();
    imgDownloadStopped->hide();
    cmdPause->setFocus();
}

// Works as a one-shot: the timer is off during the step and is started again only at the end, so a
// slow load cannot overlap with the next tick.
void frmDownload::timerShow_Timer()
{
    timerShow->setEnabled(false);
    if (indCancel == 1)
        return;
    if (!showPlaying()) {
        indTimerShow = 0;
        return;
    }
    const int last = lstDownloaded->count() - 1;
    const int row = lstDownloaded->currentRow();
    // The end is noticed on the tick after the last entry was reached, so that entry keeps its
    // full interval. With 5 entries, row 2 goes to 3; row 4 goes to 0 when chkLoop is checked, and
    // otherwise stays at 4 and ends the show.
    const bool ends = row == last && Controls::value(chkLoop) != 1;
    Controls::setListIndex(lstDownloaded, row != last ? row + 1 : (ends ? last : 0));
    if (!loaded())
        return;
    const QString path = currentText(lstDownloaded);
    if (!DownloadRules::isMovie(path))
        displayLoad(path);
    setShowCaption();
    subTrunk();
    if (ends) {
        for (QPushButton* b : {cmdPause, cmdPause2}) {
            b->setText(QStringLiteral("V"));
            b->setToolTip(QStringLiteral("Play Picture Show"));
        }
        indPlaySlideShow = 0;
        lstDownloaded->setEnabled(true);
        imgShowDone->show();
        imgShow->hide();
        setWindowTitle(caption());
        cmdExit->setEnabled(true);
        cmdPauseDownload->hide();
        cmdPauseDownload2->hide();
        cmdCancel2->hide();
        cmdSize->setEnabled(true);
        cmdSize2->setEnabled(true);
        return;
    }
    // Tested a second time because the show may have been stopped during the steps above; rearming
    // then would bring it back to life.
    if (indCancel != 1) {
        subCheckTimer();
        timerShow->setEnabled(true);
        Pause(0);
    }
}

// The visibility of txtPowershow is itself the setting: subCheckTimer reads it, so a change made
// here takes effect the next time that method runs, at the latest on the next completed tick of a
// running show.
void frmDownload::imgPowerShow_Click()
{
    if (!lstDownloaded->isEnabled()) {
        Beep();
        showStatus(QStringLiteral("Disabled While Downloading"));
        return;
    }
    ImageButton::showPressed(Image5, 300);
    if (!loaded())
        return;
    const bool on = txtPowershow->isHidden();
    txtPowershow->setVisible(on);
    lblSec->setVisible(!on);
    showStatus(on ? QStringLiteral("Power Show Is On") : QStringLiteral("Power Show Is Off"));
    mnuPower->setChecked(on);
}

void frmDownload::txtPowershow_DblClick()
{
    // Hiding the box is what ends the fast pace; subCheckTimer goes by txtDuration again from its
    // next call.
    txtPowershow->hide();
    lblSec->show();
}

void frmDownload::timerFirstPic_Timer()
{
    timerFirstPic->setEnabled(false);
    indTimerFirstPic = 1;
}

// Takes down the movie notice that lstDownloaded_Click put up; stopping the timer first makes it
// fire once per notice.
void frmDownload::timerLblMovie_Timer()
{
    timerLblMovie->setEnabled(false);
    lblMovie->hide();
}

// ---- Stepping ---------------------------------------------------------------------------

void frmDownload::pauseShowForStep()
{
    if (timerShow->enabled())
        timerShow->setEnabled(false);
    cmdPause_Click();
}

// Steps one entry back and wraps from the first to the last: with 5 entries, row 0 goes to 4. A
// playing show is paused first and stays paused.
void frmDownload::cmdBack_Click()
{
    Busy busy(*this);
    const int count = lstDownloaded->count();
    if (count == 0)
        return;
    const int row = lstDownloaded->currentRow();
    if (!showPlaying()) {
        if (row < 0)
            return;
        if (row != 0) {
            Controls::setListIndex(lstDownloaded, row - 1);
        } else {
            Controls::setListIndex(lstDownloaded, count - 1);
            cmdBack->setFocus();
        }
        return;
    }
    pauseShowForStep();
    if (!loaded())
        return;
    Controls::setListIndex(lstDownloaded, row <= 0 ? count - 1 : row - 1);
    const QString path = currentText(lstDownloaded);
    if (!DownloadRules::isMovie(path))
        displayLoad(path);
    subTrunk();
    // The timer is stopped by now, so this only readies the interval for the next start.
    subCheckTimer();
}

void frmDownload::cmdForward_Click()
{
    Busy busy(*this);
    const int count = lstDownloaded->count();
    if (count == 0)
        return;
    if (windowTitle() == caption(QStringLiteral("Download Error!")))
        setWindowTitle(caption());
    const int row = lstDownloaded->currentRow();
    // Wraps from the last row to 0; with no current row, -1 + 1 also gives the first entry.
    const int next = row == count - 1 ? 0 : row + 1;
    if (!showPlaying()) {
        Controls::setListIndex(lstDownloaded, next);
        if (row == count - 1)
            cmdForward->setFocus();
        return;
    }
    pauseShowForStep();
    if (!loaded())
        return;
    Controls::setListIndex(lstDownloaded, next);
    const QString path = currentText(lstDownloaded);
    if (!DownloadRules::isMovie(path))
        displayLoad(path);
    subTrunk();
    subCheckTimer();
}

// Puts the full path in txtFileName and, when shortenedPath returns a text for that width, shows
// it in txtFileNameTrunk. An empty result hides the short line. Both tooltips carry the full path.
void frmDownload::subTrunk()
{
    const QString text = currentText(lstDownloaded);
    txtFileName->setText(text);
    txtFileName->setToolTip(text);
    const QString shortened = DownloadRules::shortenedPath(text, TwipsGeometry::width(txtFileName));
    if (shortened.isEmpty()) {
        txtFileNameTrunk->hide();
        return;
    }
    txtFileNameTrunk->setText(shortened);
    txtFileNameTrunk->setToolTip(text);
    txtFileNameTrunk->show();
}

// Movies and pictures part ways here: a movie is checked for size and handed to the player with
// the rest of the run's movies, while a picture goes to the display.
void frmDownload::lstDownloaded_Click()
{
    if (!lstDownloaded->isEnabled() || indLD)
        return;
    if (lstDownloaded->count() == 0) {
        Beep();
        return;
    }
    if (lstDownloaded->isHidden()) {
        lstDownloaded->show();
        imgErrorTrap->hide();
    }
    const QString path = currentText(lstDownloaded);
    if (DownloadRules::isMovie(path)) {
        if (lstDownloaded2->count() == 0)
            return;
        // The limit itself passes: a file of 255 bytes is reported as corrupt, one of 256 goes on
        // to the player.
        if (Paths::fileSize(path) < MovieList::kMinimumSize) {
            // Counted once per entry, however often it is selected.
            QListWidgetItem* item = lstDownloaded->currentItem();
            if (item && !item->data(kCountedCorrupt).toBool()) {
                item->setData(kCountedCorrupt, true);
                indDE = 1;
                ++varDownloadErrors;
                lblError->setText(QStringLiteral("Download Errors: %1").arg(varDownloadErrors));
                lblError->show();
            }
            lblMovie->setText(QStringLiteral("Corrupt Media File!"));
            lblMovie->show();
            timerLblMovie->setEnabled(true);
            return;
        }
        // All movies of the run go to the player; never an older list.
        if (!MovieList::write(MovieList::entries(lstDownloaded2))) {
            HandoverMessages::sayListNotWritten(this);
            return;
        }
        lblMovie->setText(QStringLiteral("Using Movie Player!"));
        lblMovie->show();
        timerLblMovie->setEnabled(true);
        if (!LaunchMessages::startOrSay(LaunchMessages::Program::MoviePlayer, this,
                                        QStringLiteral("Movie Player Load Error 3457")))
            return;
        if (loaded())
            setShowCaption();
        return;
    }
    displayLoad(path);
    // Outside a playing show a leftover timer is stopped, so the "Playing" title below appears
    // only when the timer is still on.
    if (!showPlaying() && timerShow->enabled())
        timerShow->setEnabled(false);
    if (timerShow->enabled())
        setShowCaption();
    subTrunk();
}

// Sets the menu's entries from the present state, so it has to run before each popup. A visible
// cmdPauseDownload counts as a running download and swaps the show's entries for the download's
// own.
void frmDownload::ShowPictureMenu(bool fromList)
{
    const bool running = Controls::isShown(cmdPauseDownload);
    const bool any = lstDownloaded->count() > 0;
    mnuResizeForm->setText(cmdSize->text() == QLatin1String("<") ? QStringLiteral("Shrink Program Size")
                                                                 : QStringLiteral("Enlarge Program Size"));
    for (QAction* a : {mnuPlay, mnuPause, mnuNext, mnuPrevious})
        a->setVisible(!running);
    mnuCancel2->setVisible(running);
    mnuPause2->setVisible(running);
    if (running) {
        mnuPower->setEnabled(false);
    } else {
        // Opened from the list, Play and Pause are both offered.
        mnuPlay->setVisible(!any || fromList || !showPlaying());
        mnuPause->setVisible(!any || fromList || showPlaying());
        for (QAction* a : {mnuPlay, mnuPause, mnuNext, mnuPrevious, mnuPower})
            a->setEnabled(any);
    }
    for (QAction* a : {mnuOpenWith->menuAction(), mnuView, mnuWallpaper, mnuCopy})
        a->setEnabled(any);
}

void frmDownload::showCommandMenu()
{
    ShowPictureMenu(false);
    mnuPopUp2->popup(QCursor::pos());
}
