// Opening and closing the download window: options into the controls, the list copy, the
// placement and widening, the start picture and tips, the start delay; and the hand-back of
// options, queue and panes to the main window when it closes.
#include "main/download/DownloadRules.h"
#include "main/download/frmDownload.h"
#include "main/mainwindow/frmSkin2.h"
#include "main/startup/KeyTable.h"

#include "engines/transfer/Transfer.h"
#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/ListWalk.h"
#include "platform/Settings.h"
#include "shared/OnTop.h"
#include "shared/ScriptErrorHook.h"
#include "shared/frmOS.h"
#include "shared/mdXpThemeSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTreeWidget>

namespace {
// A stored number; a text that does not convert counts as 0.
int16_t number(const char* key, int16_t def)
{
    // The default does not help with a damaged text: a "Loop" key that holds "x" gives 0 here,
    // although Form_Load asks for it with a default of 1.
    return KeyTable::readInt(QString::fromLatin1(key), def).value_or(0);
}

// A check box takes a stored number only when it is a check value.
void setCheck(QCheckBox* c, int v)
{
    // A number outside 0 to 2, such as -1 or 3, leaves the box as it stood.
    if (v >= 0 && v <= 2)
        Controls::setValue(c, v);
}
} // namespace

// The opening runs as one long method with waits in it, and user input, timers or another opening
// can come in at each wait. After a wait it must look again whether the window is still its own
// before it goes on.
void frmDownload::Form_Load()
{
    // A loaded window that is still hidden passes this test. The early return further down for a
    // growing main window relies on that, since a later call has to run the whole opening again.
    if (loaded() && !isHidden())
        return;
    Busy busy(*this);
    m_loaded = true;
    // An opening begun while this one waits (a search ending meanwhile hands over again)
    // takes the window over: this one stops at its next look.
    const uint64_t opening = ++m_openings;
    // Example: opening 3 waits, another call raises m_openings to 4, and from then on opening 3
    // gets false here and returns.
    const auto current = [this, opening] { return loaded() && m_openings == opening; };
    frmSkin2& main = frmSkin2::instance();
    varFavoritesNumber = 0;
    nEntryNumber = 0; // nothing of this opening's list walked yet
    indSkins = 0;
    // Form_Unload leaves this flag at 1 in the main window, so an opening that finds it still set
    // closes again before it touches any control.
    if (main.indCancel == 1) {
        indCC = 1;
        unload();
        release();
        return;
    }
    FixThemeSupport(this);
    indNo = 0;
    indCC = 0;
    indPic = false;
    indQ2 = false;
    varDownloadErrors = 0;
    indOS = 0;
    subGetSettings();
    frmOS::loadAndUnload();
    KeyTable::write(QStringLiteral("Movies"), QStringLiteral("0"));
    KeyTable::write(QStringLiteral("Pictures"), QStringLiteral("0"));

    // While this is 1, chkErrors_Click and txtDuration_Change return at once, so filling the
    // controls is not taken for a change by the user.
    indFormLoad = 1;
    Controls::setValue(chkErrors, KeyTable::readBool(QStringLiteral("IgnoreErrors")).value_or(false) ? 1 : 0);
    Controls::setText(txtDuration, Settings::get(QStringLiteral("Duration"), QStringLiteral("5")));
    setCheck(chkLoop, number("Loop", 1));
    const int16_t slideShow = number("SlideShow", 0);
    setCheck(chkSlideshow, slideShow);
    // Repeating makes sense only with a show; chkSlideshow_Click switches the loop box the same
    // way.
    if (slideShow == 0)
        chkLoop->setEnabled(false);
    indFormLoad = 0;

    varTxtToFolder = KeyTable::readText(QStringLiteral("Destination"));
    txtTo->setText(varTxtToFolder);
    // The folder is kept apart from txtTo because a run writes full file paths into that box.
    // removeFailedFile compares against this copy before it deletes anything.
    varDestinationPath = txtTo->text();
    lstFoundFiles->clear();
    // The found files as handed over: a page read, a navigation or another opening while the
    // copy waits at each entry changes the main window's list, never this copy.
    const int total = main.indQ ? main.lstFoundFiles->count() - main.varP : main.indFoundFiles;
    if (!ListWalk::stepThrough(main.lstFoundFiles, 0, current,
                               [this](const QString& text) { lstFoundFiles->addItem(text); })
        || !current())
        return;

    // FirstSize moves from 0 to 2. At 0 the window goes to the corner and the key becomes 1; the
    // second read below finds 1, writes 2 and shows the new user notice; at 2 the opening goes on
    // to start the download by itself.
    const int16_t firstSize = number("FirstSize", 0);
    const int topD = KeyTable::readPosition(QStringLiteral("TopDownload")).value_or(0);
    const int leftD = KeyTable::readPosition(QStringLiteral("LeftDownload")).value_or(0);
    indFormSize = number("FormSizeD", 1);
    if (firstSize == 0) {
        KeyTable::write(QStringLiteral("FirstSize"), QStringLiteral("1"));
        KeyTable::write(QStringLiteral("TopDownload"), QStringLiteral("0"));
        KeyTable::write(QStringLiteral("LeftDownload"), QStringLiteral("0"));
        moveTo(0, 0);
    } else {
        moveTo(leftD, topD);
    }
    imgErrorTrap->show();
    // The window starts almost without width and timerLoad_Timer widens it. By now FirstSize is no
    // longer 0, so a call that starts over after the next return takes its place from the stored
    // position.
    setWidth(1);
    if (indSkins == 0 && main.timerLF->enabled())
        return; // the main window is still growing; a later call starts over

    indDownloadCount = 0;
    txtDownloadCount->setText(QStringLiteral("0"));
    indPlaySlideShow = 0;
    indFirstIndex = 0;
    imgDownloading->show();
    timerLoad->setInterval(1);
    timerLoad->setEnabled(true);
    if (number("Overwrite", 1) == 1) {
        Frame5->setToolTip(QStringLiteral("Auto Rename File Is ON"));
        lstDownloaded->setToolTip(QStringLiteral("Auto Rename File Is ON"));
    } else {
        Frame5->setToolTip(QStringLiteral("Auto Rename File Is OFF"));
        lstDownloaded->setToolTip(QString());
    }
    if (indSkins == 0)
        txtTotalImages->setText(QString::number(total));
    cmdThumbnail->setEnabled(false);
    setWindowTitle(caption());
    show();
    // The answer to the question is not looked at: with no save path, Yes and No both close the
    // window.
    if (txtTo->text().isEmpty()) {
        MsgBox(QStringLiteral("Please enter a path to save the pictures!"), Mb::YesNo | Mb::Question,
               QStringLiteral("Enter Path Error 1356"), this);
        unload();
        release();
        return;
    }
    // The flag must be 0 before timerEndStart runs, because the start below waits for that timer
    // to set it to 1.
    indEndStart = 0;
    // The widening ends when timerLoad_Timer switches its own timer off, and that is the sign this
    // wait looks for.
    if (!waitFor([this] { return !timerLoad->enabled(); }))
        return;

    show();
    timerFlasher->setEnabled(true);
    txtDuration->setFocus();
    if (number("KeepOnTop", 0) == 1) {
        Controls::setValue(chkKeepOnTop, 1);
        MakeTopMost(this);
    } else {
        Controls::setValue(chkKeepOnTop, 0);
    }
    const int16_t startMode = number("FirstSize", 0);
    // The opening ends here without a download. A click on Picture1 carries on from this point
    // through subStartDownload.
    if (startMode == 0 || startMode == 1) {
        KeyTable::write(QStringLiteral("FirstSize"), QStringLiteral("2"));
        Picture1->show();
        lblNewUserNotice->setText(QStringLiteral("New User Tips! Shown This Time Only!"));
        lblNewUserNotice->show();
        return;
    }
    timerEndStart->setEnabled(true);
    // A window hidden during the delay must not begin a run that nobody sees.
    if (!waitFor([this] { return indEndStart == 1; }) || isHidden())
        return;
    cmdDownload_Click();
}

// This is the start delay for the way through Picture1_Click. Form_Load left indEndStart at 0 when
// it returned with the notice, so the wait lasts until the timer fires.
void frmDownload::subStartDownload()
{
    Busy busy(*this);
    timerEndStart->setEnabled(true);
    setWindowTitle(caption());
    if (!waitFor([this] { return indEndStart == 1; }) || isHidden())
        return;
    cmdDownload_Click();
}

void frmDownload::timerEndStart_Timer()
{
    // The timer is switched off first, so it fires once for each start.
    timerEndStart->setEnabled(false);
    indEndStart = 1;
}

// Each tick adds 100, so from 1 the width goes 101, 201, 301 and so on. The last step is cut to
// the target exactly, because subCmdSize, sizeSwitch and Form_Unload tell the wide window by
// comparing m_width with kFullWidth for equality.
void frmDownload::timerLoad_Timer()
{
    const int target = indFormSize == 1 ? kFullWidth : kSmallWidth;
    int width = m_width + 100;
    if (width >= target) {
        width = target;
        timerLoad->setEnabled(false);
    }
    setWidth(width);
    if (width == target)
        subCmdSize();
}

void frmDownload::Picture1_Click()
{
    // endOfRun and subCancel enable this list once files are saved; after that a click on the
    // picture starts nothing.
    if (lstDownloaded->isEnabled())
        return;
    Picture1->hide();
    lblNewUserNotice->hide();
    txtFileName->clear();
    const int16_t tip = number("NewTip", 0);
    if (const auto text = DownloadRules::newUserTip(tip)) {
        // The next number is stored before the tip is shown, so a window closed during the tip
        // does not show the same one next time. When there is no text for the number, the key
        // stays as it is.
        KeyTable::write(QStringLiteral("NewTip"), QString::number(tip + 1));
        showTip(*text);
        if (!loaded())
            return;
    }
    subStartDownload();
}

void frmDownload::showTip(const QString& text)
{
    lblTipTop->show();
    lblTipClick->show();
    lblTipText->setText(text);
    lblTipText->show();
    // The window can be closed during this wait, so the labels are touched afterwards only if it
    // is still loaded.
    Pause(8000);
    if (!loaded())
        return;
    lblTipTop->hide();
    lblTipClick->hide();
    lblTipText->hide();
}

// Both tool bars are folded through their click handlers, which toggle by the label's text; that
// folds a bar only while its label reads "<". indToolbar1 serves for both reads and ends with the
// value for the favorites bar, so the order of the two blocks matters.
void frmDownload::subGetSettings()
{
    subGetCategorySettings();
    indToolbar1 = number("Toolbar2", 1);
    if (indToolbar1 == 0)
        lblShrink2_Click();
    indToolbar1 = number("Toolbar1", 1);
    if (indToolbar1 == 0)
        lblShrink_Click();
}

void frmDownload::cmdExit_Click()
{
    unload();
    release();
}

// Closing goes in two parts: first the run and the timers are stopped, then, if the main window is
// hidden, the options, lists and place are handed back to it.
void frmDownload::Form_Unload()
{
    frmSkin2& main = frmSkin2::instance();
    // The closing ends a file on its way at once, whatever the server does, and hands the
    // main window back without the stop's caption pauses.
    Transfer::instance().cancel();
    // While this is true, cmdCancel_Click and subCancel wait 0 instead of 300. The rollback
    // restores the old value at each return.
    const QScopedValueRollback closing(m_closing, true);
    if (Controls::isShown(cmdPauseDownload))
        cmdCancel_Click();
    auto stopTimers = [this] {
        for (FormTimer* t : {timerOperation, timerFlasher, timerShow, timerLoad, timerLblMovie,
                             timerEndStart, timerBackstyle, Timer2})
            t->setEnabled(false);
    };
    stopTimers();
    Pause(200);
    // The wait lets events in, and one of them may have started a timer again, as showStatus does
    // with timerOperation; hence the second stop.
    stopTimers();
    if (cmdCancel->isEnabled())
        cmdCancel_Click();
    main.indCancel = 1;
    if (!main.isHidden())
        return;

    if (Controls::isShown(Picture1)) {
        Picture1->hide();
        lblNewUserNotice->hide();
    }
    const QString delay = txtDuration->text();
    // An empty or zero delay is replaced by 10, in the box and in the key, so the next opening
    // does not read it back.
    if (delay.isEmpty() || delay == QLatin1String("0")) {
        Controls::setText(txtDuration, QStringLiteral("10"));
        KeyTable::write(QStringLiteral("Duration"), QStringLiteral("10"));
        if (indSkins == 0)
            Controls::setText(main.txtDuration, QStringLiteral("10"));
    } else {
        KeyTable::write(QStringLiteral("Duration"), delay);
        Controls::setText(main.txtDuration, delay);
    }
    KeyTable::write(QStringLiteral("FormSizeD"), m_width == kFullWidth ? QStringLiteral("1") : QStringLiteral("0"));
    setCheck(main.chkOnTop, number("KeepOnTop", 0));
    main.trv->clear();
    main.lstFoundFiles->clear();
    // The main window is made narrow here, and timerLF, started at the very end, lets it grow
    // again.
    main.setWidth(10);
    setCheck(main.chkLoop, number("Loop", 0));
    setCheck(main.chkSlideshow, number("SlideShow", 0));
    main.indLetter.clear();
    main.mnuTarvekQue->setEnabled(false);
    if (!main.isHidden())
        return;

    KeyTable::writeInt(QStringLiteral("TopDownload"), m_top);
    KeyTable::writeInt(QStringLiteral("LeftDownload"), m_left);
    auto closeSites = [&main] {
        main.framelstwindows3->hide();
        main.lblSites2->hide();
        main.imgClear2->hide();
    };
    // After a queue run the queue panel comes back. With an error on show the queue is kept whole
    // and a notice says why; otherwise the number of entries done is handed over.
    if (main.indQLoad) {
        main.frameQ->show();
        main.indQLoad = false;
        closeSites();
        if (Controls::isShown(lblError)) {
            main.lblError->setText(lblError->text());
            main.lblError->show();
            main.lblErrorText->setText(QStringLiteral("List Was Not Cleared Because Errors Occured While Downloading!"));
            main.lblErrorText->show();
        } else {
            // A run stopped part way keeps the files it did not save.
            main.subQueueRunEnded(entriesDone());
        }
    } else if (!main.indQ) {
        if (main.lstQ->count() > 0) {
            main.frameQ->show();
        } else {
            main.frameQ->hide();
            main.Frame2->show();
        }
        closeSites();
    }
    // A queue run ends with the window, with or without errors: a later single-site run
    // counts its own files.
    main.indQ = false;
    hide();
    main.cmdQ->hide();
    main.imgLoad->hide();
    main.txtUrl->setReadOnly(false);
    main.indRD = true;
    main.indTips = number("Tips", 0);
    varMainTop = KeyTable::readPosition(QStringLiteral("Top")).value_or(0);
    varMainLeft = KeyTable::readPosition(QStringLiteral("Left")).value_or(0);
    main.moveTo(varMainLeft, varMainTop);
    if (main.indScript)
        InstallScriptErrorHook();
    const bool ignore = Controls::value(chkErrors) == 1;
    main.mnuIgnore->setChecked(ignore);
    main.varKeepProcessing = ignore;
    KeyTable::writeBool(QStringLiteral("IgnoreErrors"), ignore);
    // This comes last, when everything is handed back. Form_Load returns early while this timer
    // runs.
    main.timerLF->setEnabled(true);
}
