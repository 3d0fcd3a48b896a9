// The show options and the delay box, the status line, the window's two widths, the tool
// bars, the Keep On Top pop-ups, the web-site links and the slot highlight.
#include "main/download/DownloadRules.h"
#include "main/download/frmDownload.h"
#include "main/mainwindow/TwipsGeometry.h"
#include "main/mainwindow/frmSkin2.h"
#include "main/startup/KeyTable.h"

#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Geometry.h"
#include "platform/WebOpener.h"
#include "shared/OnTop.h"

#include <QAction>
#include <QCheckBox>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

// The text stays until timerOperation_Timer takes it away.
void frmDownload::showStatus(const QString& text)
{
    lblInfo->setText(text);
    lblInfo->show();
    timerOperation->setEnabled(true);
}

// Returns a function that hides this one message later. It may be called after the window is gone,
// since the guarded pointer is then null, and it leaves a line alone that has since been given
// another text.
std::function<void()> frmDownload::statusTakeBack(const QString& text)
{
    const QPointer<frmDownload> self(this);
    return [self, text] {
        if (!self)
            return;
        for (QLabel* line : {self->lblInfo, self->lblInfo2})
            if (!line->isHidden() && line->text() == text)
                line->hide();
    };
}

// Fires once for each message and clears both status lines, whichever of them was in use.
void frmDownload::timerOperation_Timer()
{
    timerOperation->setEnabled(false);
    lblInfo->hide();
    lblInfo2->hide();
}

void frmDownload::chkErrors_Click()
{
    // Form_Load sets the box while this flag is 1; that must neither show a status nor write the
    // key.
    if (indFormLoad == 1)
        return;
    const bool on = Controls::value(chkErrors) != 0;
    // The main window gets the new choice at once. Form_Unload hands it over again from the box
    // when the window closes.
    frmSkin2::instance().varKeepProcessing = on;
    showStatus(on ? QStringLiteral("Ignore Errors ON") : QStringLiteral("Ignore Errors OFF"));
    KeyTable::writeBool(QStringLiteral("IgnoreErrors"), on);
}

void frmDownload::chkKeepOnTop_Click()
{
    if (indFormLoad == 1)
        return;
    const bool on = Controls::value(chkKeepOnTop) != 0;
    on ? MakeTopMost(this) : MakeNotTopMost(this);
    // The key, not the box, is what onTopPopup and mnuOnTop_Click read to learn the present state,
    // so it has to follow each change.
    KeyTable::write(QStringLiteral("KeepOnTop"), on ? QStringLiteral("1") : QStringLiteral("0"));
}

void frmDownload::chkLoop_Click()
{
    KeyTable::writeInt(QStringLiteral("Loop"), Controls::value(chkLoop));
}

// Switching the show off also locks the loop box and stops the first picture timer, with
// indTimerFirstPic set to 1 just as cmdPauseDownload_Click does when it pauses.
void frmDownload::chkSlideshow_Click()
{
    if (Controls::value(chkSlideshow) != 0) {
        chkLoop->setEnabled(true);
        showStatus(QStringLiteral("Web Show On"));
    } else {
        chkLoop->setEnabled(false);
        setWindowTitle(caption(QStringLiteral("Web Show Off")));
        timerFirstPic->setEnabled(false);
        indTimerFirstPic = 1;
        showStatus(QStringLiteral("Web Show Off"));
    }
    KeyTable::writeInt(QStringLiteral("SlideShow"), Controls::value(chkSlideshow));
}

// Raises the delay by one up to 99; at 99 it only beeps. A text that is no number reads as 0, so
// one press turns it into 1.
void frmDownload::btnUp_Click()
{
    ImageButton::showPressed(btnUp_Pressed, 300);
    if (!loaded())
        return;
    const int n = txtDuration->text().trimmed().toInt();
    if (n >= 99) {
        Beep();
        return;
    }
    Controls::setText(txtDuration, QString::number(n + 1));
}

// Lowers the delay by one but not below 1: 3 becomes 2, while 1 beeps and stays. Writing "1" back
// also tidies a text such as "01". At 0 or less it beeps and leaves the text.
void frmDownload::btnDown_Click()
{
    ImageButton::showPressed(btnDown_Pressed, 300);
    if (!loaded())
        return;
    const int n = txtDuration->text().trimmed().toInt();
    if (n <= 0) {
        Beep();
        return;
    }
    if (n == 1) {
        Beep();
        Controls::setText(txtDuration, QStringLiteral("1"));
        return;
    }
    Controls::setText(txtDuration, QString::number(n - 1));
}

// Runs before the key reaches the box. The old text is kept in strDurationText so that
// txtDuration_Change can hand it to the rewrite rule; false drops the key.
bool frmDownload::txtDuration_KeyPress(QChar key)
{
    strDurationText = txtDuration->text();
    indLength = int16_t(strDurationText.size());
    const DownloadRules::KeyRule rule = DownloadRules::delayKey(strDurationText, key);
    if (!rule.pass) {
        Beep();
        return false;
    }
    if (rule.rewriteFirst) {
        // A new text sends the cursor of a QLineEdit to its end, so the place is noted first and
        // then set one to the left: 2 becomes 1, and 0 stays 0.
        const int cursor = txtDuration->cursorPosition();
        Controls::setText(txtDuration, *rule.rewriteFirst);
        txtDuration->setCursorPosition(qMax(0, cursor - 1));
    }
    return true;
}

void frmDownload::txtDuration_Change()
{
    if (indFormLoad == 1)
        return;
    indLength = int16_t(txtDuration->text().size());
    // A caption with "Time" in it is replaced before the new delay is handled. The wait can see
    // the window closed, and the box is read only after it, so what was typed meanwhile counts.
    if (windowTitle().contains(QLatin1String("Time"), Qt::CaseSensitive)) {
        setWindowTitle(caption(QStringLiteral("Web Show On")));
        Pause(300);
        if (!loaded())
            return;
    }
    if (const auto rewrite = DownloadRules::delayRewrite(txtDuration->text(), strDurationText))
        Controls::setText(txtDuration, *rewrite);
    // The key takes the text as it stands after a rewrite, not as it was typed.
    KeyTable::write(QStringLiteral("Duration"), txtDuration->text());
}

void frmDownload::txtDuration_DblClick()
{
    txtPowershow->show();
    lblSec->hide();
}

// ---- Window size and tool bars ------------------------------------------------------------

void frmDownload::cmdSize_Click() { sizeSwitch(cmdSize); }
void frmDownload::cmdSize2_Click() { sizeSwitch(cmdSize2); }

// Switches between the two widths, going by the width the window has now. It stores the choice in
// FormSizeD, which the next Form_Load reads to pick the width to grow to.
void frmDownload::sizeSwitch(ClickLabel* label)
{
    label->setAutoFillBackground(true);
    const bool shrink = m_width == kFullWidth;
    if (shrink) {
        setWidth(kSmallWidth);
        KeyTable::write(QStringLiteral("FormSizeD"), QStringLiteral("0"));
    } else {
        setWidth(kFullWidth);
        // A widened window that would stick out on the right is moved left by just that much: with
        // 300 twips too many, m_left drops by 300. Without a screen, 1024 pixels are assumed.
        const int screenTwips = toTwips(screen() ? screen()->availableGeometry().width() : 1024);
        if (m_left + m_width > screenTwips)
            moveTo(screenTwips - m_width, m_top);
        KeyTable::write(QStringLiteral("FormSizeD"), QStringLiteral("1"));
    }
    for (ClickLabel* l : {cmdSize, cmdSize2}) {
        l->setText(shrink ? QStringLiteral(">") : QStringLiteral("<"));
        l->setToolTip(shrink ? QStringLiteral("Enlarge View") : QStringLiteral("Shrink View"));
    }
    // subCmdSize uses the same two widths; change them in both places.
    for (QLineEdit* e : {txtFileName, txtFileNameTrunk})
        TwipsGeometry::setWidth(e, shrink ? 5430 : 7040);
    // Qt gives no focus to a disabled widget, so the file name box takes it when cmdPause2 cannot.
    if (shrink)
        (cmdPause2->isEnabled() ? static_cast<QWidget*>(cmdPause2) : static_cast<QWidget*>(txtFileName))->setFocus();
    else
        txtDuration->setFocus();
    // The label stays highlighted during this wait. The window may be closed meanwhile, so the
    // label is touched again only if it is still loaded.
    Pause(1500);
    if (!loaded())
        return;
    label->setAutoFillBackground(false);
    label->update();
}

// Changes no width and writes no key: it brings the labels, the name boxes and indFormSize into
// line with the width that timerLoad_Timer has reached.
void frmDownload::subCmdSize()
{
    const bool full = m_width == kFullWidth;
    for (ClickLabel* l : {cmdSize, cmdSize2}) {
        l->setText(full ? QStringLiteral("<") : QStringLiteral(">"));
        l->setToolTip(full ? QStringLiteral("Shrink View") : QStringLiteral("Enlarge View"));
    }
    for (QLineEdit* e : {txtFileName, txtFileNameTrunk})
        TwipsGeometry::setWidth(e, full ? 7040 : 5430);
    indFormSize = full ? 1 : 0;
    if (full)
        txtDuration->setFocus();
}

// The label's own text is the state: "<" means the bar is shown and this click hides it, ">" the
// reverse. No other flag is asked, so the text must change together with the bar.
void frmDownload::showShrinkBar(ClickLabel* label, bool favourites)
{
    label->setAutoFillBackground(true);
    const bool hide = label->text() == QLatin1String("<");
    const QString what = favourites ? QStringLiteral("Sorted Favorites Tool Bar") : QStringLiteral("Controls Tool Bar");
    label->setText(hide ? QStringLiteral(">") : QStringLiteral("<"));
    label->setToolTip((hide ? QStringLiteral("Show ") : QStringLiteral("Hide ")) + what);
    QList<QWidget*> bar;
    if (favourites) {
        // The slots are counted from 1 to 10; index 0 is left out.
        for (int n = 1; n <= 10; ++n)
            bar << lblSlot[n];
        bar << imgFavoritesFolder2 << imgRenameFavorites << imgViewFavorites2 << imgViewFav2 << imgFavorites2;
    } else {
        bar << Image15 << imgLupeon2 << imgSetWallpaper << imgLog;
    }
    for (QWidget* w : bar)
        w->setHidden(hide);
    // A stored 0 means hidden. subGetSettings folds the bar at the next opening when it finds
    // that.
    KeyTable::write(favourites ? QStringLiteral("Toolbar1") : QStringLiteral("Toolbar2"),
                    hide ? QStringLiteral("0") : QStringLiteral("1"));
    if (favourites)
        indToolbar1 = hide ? 0 : 1;
    Pause(1500);
    if (!loaded())
        return;
    label->setAutoFillBackground(false);
    label->update();
}

void frmDownload::lblShrink_Click() { showShrinkBar(lblShrink, true); }
void frmDownload::lblShrink2_Click() { showShrinkBar(lblShrink2, false); }

// ---- Keep On Top --------------------------------------------------------------------------

void frmDownload::onTopPopup(Qt::MouseButton button)
{
    if (button != Qt::RightButton)
        return;
    // The menu offers the opposite of the stored state: with 1 stored it reads "Dont Keep On Top".
    const bool on = KeyTable::readInt(QStringLiteral("KeepOnTop"), 0).value_or(0) != 0;
    mnuOnTop->setText(on ? QStringLiteral("Dont Keep On Top") : QStringLiteral("Keep On Top"));
    mnuPopupOnTop->popup(QCursor::pos());
}

void frmDownload::mnuOnTop_Click()
{
    // This is the state before the click. With 1 stored, the key becomes 0, the window leaves the
    // top, the box is cleared and both menus offer "Keep On Top" again.
    const bool on = KeyTable::readInt(QStringLiteral("KeepOnTop"), 0).value_or(0) != 0;
    const QString text = on ? QStringLiteral("Keep On Top") : QStringLiteral("Dont Keep On Top");
    mnuOnTop->setText(text);
    mnuOnTop2->setText(text);
    KeyTable::write(QStringLiteral("KeepOnTop"), on ? QStringLiteral("0") : QStringLiteral("1"));
    on ? MakeNotTopMost(this) : MakeTopMost(this);
    // The key already holds the new value, so chkKeepOnTop_Click would store the same one again if
    // setting the box sets it off.
    Controls::setValue(chkKeepOnTop, on ? 0 : 1);
}

// ---- Web-site links -----------------------------------------------------------------------

namespace {
// The tail is used just in the message for a browser that cannot be opened; the address opened is
// the product address without it.
void openProductSite(QWidget* parent, const QString& tail, const QString& title)
{
    WebOpener::openOrTell(frmDownload::productAddress(),
                          {QStringLiteral("The internet browser program is not installed, corrupt or not in the correct "
                                          "location! Visit ")
                               + frmDownload::productAddress() + tail
                               + QStringLiteral(" for detailed information on using the program."),
                           title, Mb::Critical, parent});
}
} // namespace

void frmDownload::lblTarvek1_Click()
{
    openProductSite(this, QStringLiteral("/howto.htm"), QStringLiteral("Browser Search Error 2"));
}

void frmDownload::Picture1_DblClick()
{
    openProductSite(this, QString(), QStringLiteral("Browser Search Error 3"));
}
