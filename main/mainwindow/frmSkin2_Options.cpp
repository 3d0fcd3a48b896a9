// Options of the main window: Auto Rename, Web Show, Loop, Keep On Top, the menu-only
// switches, the delay box, the skin items and the File menu's states.
#include "main/mainwindow/frmSkin2.h"
#include "main/startup/KeyTable.h"

#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "shared/OnTop.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>

namespace {
// Accepts the ASCII digits alone; QChar::isDigit would also take digits of other scripts.
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// A delay text that the change rules leave as it is.
bool settles(const QString& s)
{
    // Empty text and a lone zero are the two cases txtDuration_Change replaces whatever else
    // holds.
    if (s.isEmpty() || s == QLatin1String("0"))
        return false;
    // Mirrors the second test in txtDuration_Change, so the two must change together: "5" and "15"
    // settle, "05" does not.
    return s.size() == 1 || (s[0] >= QLatin1Char('1') && s[0] <= QLatin1Char('9'));
}
} // namespace

// The light depends on indViewLights, the menu mark does not. Turning the option off brings up the
// warning first; the key is written once it has been answered.
void frmSkin2::chkOverwrite_Click()
{
    // Read once, so the value stored at the end is the one that chose the branch, even though the
    // message box waits in between.
    const int v = Controls::value(chkOverwrite);
    if (v == 1) {
        if (indViewLights == 1)
            imgGreenOn2->show();
        mnuAutoRename->setChecked(true);
    } else {
        imgGreenOn2->hide();
        mnuAutoRename->setChecked(false);
        MsgBox(
            QStringLiteral("Auto Rename has been turned off! It is not advised to turn this option "
                           "off. Existing files can be overwritten by downloaded files with the "
                           "same name."),
            Mb::Critical | Mb::OKOnly, QStringLiteral("Auto Rename Information"), this);
    }
    KeyTable::writeInt(QStringLiteral("Overwrite"), v);
}

// Only mirrors the box in the menu; the key is written by mnuWebShow_Click.
void frmSkin2::chkSlideshow_Click()
{
    mnuWebShow->setChecked(Controls::value(chkSlideshow) != 0);
}

void frmSkin2::chkLoop_Click()
{
    mnuLoop->setChecked(Controls::value(chkLoop) != 0);
}

// Keeps four things in step: indOnTop, the window's place above others, the menu mark and the
// stored key.
void frmSkin2::chkOnTop_Click()
{
    if (Controls::value(chkOnTop) != 0) {
        indOnTop = 1;
        MakeTopMost(this);
        mnuKeepOnTop->setChecked(true);
    } else {
        indOnTop = 0;
        MakeNotTopMost(this);
        mnuKeepOnTop->setChecked(false);
    }
    KeyTable::writeInt(QStringLiteral("KeepOnTop"), indOnTop);
}

// Flips the box only; the mark, the light and the warning belong to chkOverwrite_Click. Any state
// other than 1 becomes 1.
void frmSkin2::mnuAutoRename_Click()
{
    Controls::setValue(chkOverwrite, Controls::value(chkOverwrite) == 1 ? 0 : 1);
}

void frmSkin2::Label9_Click()
{
    mnuAutoRename_Click();
    KeyTable::writeInt(QStringLiteral("Overwrite"), Controls::value(chkOverwrite));
}

void frmSkin2::mnuWebShow_Click()
{
    Controls::setValue(chkSlideshow, Controls::value(chkSlideshow) != 0 ? 0 : 1);
    KeyTable::writeInt(QStringLiteral("SlideShow"), Controls::value(chkSlideshow));
}

void frmSkin2::mnuLoop_Click()
{
    Controls::setValue(chkLoop, Controls::value(chkLoop) != 0 ? 0 : 1);
    KeyTable::writeInt(QStringLiteral("Loop"), Controls::value(chkLoop));
}

void frmSkin2::mnuKeepOnTop_Click()
{
    Controls::setValue(chkOnTop, Controls::value(chkOnTop) != 0 ? 0 : 1);
}

void frmSkin2::Form_DblClick()
{
    if (Controls::value(chkOnTop) == 0) {
        Controls::setValue(chkOnTop, 1);
        MakeTopMost(this);
        KeyTable::write(QStringLiteral("KeepOnTop"), QStringLiteral("1"));
    } else {
        Controls::setValue(chkOnTop, 0);
        MakeNotTopMost(this);
        KeyTable::write(QStringLiteral("KeepOnTop"), QStringLiteral("0"));
    }
}

// The flag is the master: it is flipped first, then stored, and the mark is set from it, so a mark
// the action toggled by itself cannot drift away from the option.
void frmSkin2::mnuIgnore_Click()
{
    varKeepProcessing = !varKeepProcessing;
    KeyTable::writeBool(QStringLiteral("IgnoreErrors"), varKeepProcessing);
    mnuIgnore->setChecked(varKeepProcessing);
}

// Form_Unload reads the same flag to decide whether the script error hook has to be removed.
void frmSkin2::mnuScriptErrors_Click()
{
    indScript = !indScript;
    KeyTable::writeBool(QStringLiteral("DisableScript"), indScript);
    mnuScriptErrors->setChecked(indScript);
}

void frmSkin2::mnuSaveLog_Click()
{
    // Any non-zero value counts as on and goes to 0, so the stored key is 0 or 1 after the first
    // click.
    indSaveLog = indSaveLog != 0 ? 0 : 1;
    KeyTable::writeInt(QStringLiteral("SaveLog"), indSaveLog);
    mnuSaveLog->setChecked(indSaveLog != 0);
}

void frmSkin2::txtDuration_Click() { txtDuration->selectAll(); }

void frmSkin2::txtDuration_KeyPress(int16_t& keyAscii)
{
    // Keeps the text as it was before this key takes effect; txtDuration_Change falls back on it.
    strDurationText = txtDuration->text();
    indLength = static_cast<int16_t>(strDurationText.size());
    const QChar c(static_cast<char16_t>(keyAscii));
    // A zero is refused where it would lead the number: in an empty box or after a lone "0". After
    // "1" it is accepted and gives "10".
    const bool refused = !isDigit(c)
        || (c == QLatin1Char('0') && (strDurationText.isEmpty() || strDurationText == QLatin1String("0")));
    if (refused) {
        // keyAscii is a reference, and 0 tells the caller to drop the key.
        keyAscii = 0;
        Beep();
    }
}

void frmSkin2::txtDuration_Change()
{
    const QString text = txtDuration->text();
    indLength = static_cast<int16_t>(text.size());
    // Reached, for example, when all of "25" is selected and 0 is pressed: the key passes because
    // the box still holds "25", the text becomes "0", and "25" is put back.
    if (text == QLatin1String("0")) {
        // Back to the text before the last key press; "10", the loader's value for an empty
        // delay, while no key press left a text that would stay.
        Controls::setText(txtDuration, settles(strDurationText) ? strDurationText : QStringLiteral("10"));
    } else if (text.size() != 1 && (text.isEmpty() || text[0] < QLatin1Char('1') || text[0] > QLatin1Char('9'))) {
        // Several characters without a leading 1 to 9 shrink to the last one if it is a digit:
        // "05" becomes "5". Empty text, or text ending in something else, becomes "0".
        const QChar last = text.isEmpty() ? QChar() : text.back();
        Controls::setText(txtDuration, isDigit(last) ? QString(last) : QStringLiteral("0"));
    }
    // Reads the box again instead of using text, since either branch may have replaced the
    // content.
    KeyTable::write(QStringLiteral("Duration"), txtDuration->text());
}

// Stores the choice for the next start; the disabled item is the one that marks the chosen skin.
void frmSkin2::mnuSkin1_Click()
{
    KeyTable::write(QStringLiteral("Skins"), QStringLiteral("0"));
    mnuSkin1->setEnabled(false);
    mnuSkin2->setEnabled(true);
    MsgBox(QStringLiteral("The skin was changed back to the original view. The skin will not "
                          "change next startup!"),
           Mb::Information | Mb::OKOnly, QStringLiteral("Change Skin Information"), this);
}

void frmSkin2::mnuSkin2_Click()
{
    KeyTable::write(QStringLiteral("Skins"), QStringLiteral("1"));
    mnuSkin1->setEnabled(true);
    mnuSkin2->setEnabled(false);
    MsgBox(QStringLiteral("The skin will change the next time you startup the program."),
           Mb::Information | Mb::OKOnly, QStringLiteral("Change Skin Information"), this);
}

// Brings the File menu up to date from what the window shows. The stop button is tested before
// imgNew, so a visible one decides the caption.
void frmSkin2::mnuFile_Click()
{
    if (!imgStop->isHidden())
        mnuSearch->setText(QStringLiteral("Stop Search"));
    else if (!imgNew->isHidden())
        mnuSearch->setText(QStringLiteral("Reset Search"));
    else
        mnuSearch->setText(QStringLiteral("Search For Files"));

    const bool queued = lstQ->count() > 0;
    mnuTarvekQue->setEnabled(queued);
    mnuTarvekQ->setEnabled(queued);
    // The disabled picture is the opposite of the two menu items: it shows exactly while the queue
    // is empty.
    imgQ_disabled->setHidden(queued);

    // Available only while imgLoad is hidden and the sites pane is not open already.
    mnuOpenWebSites->setEnabled(imgLoad->isHidden() && framelstwindows3->isHidden());
}
