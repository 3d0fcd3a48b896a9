// The main window's switches of the web page locator: the "IE Processor" label and the
// View and Options menu items.
#include "main/mainwindow/frmSkin2.h"
#include "main/browser/frmIEspy.h"
#include "main/startup/KeyTable.h"

#include <QAction>
#include <QPushButton>

void frmSkin2::Label11_Click() { frmIEspy::instance().cmdTimer_Click(); }

void frmSkin2::mnuIE_Click()
{
    frmIEspy& spy = frmIEspy::instance();
    if (!spy.isHidden()) {
        spy.hide();
        return;
    }
    if (!spy.indTimer1)
        spy.cmdTimer2->hide();
    spy.show();
}

// Flips the locator, taking the menu's check mark as the record of its state. Both directions
// clear indIELP and store "0", so the next search reset in imgNew_Click will make its own call to
// start the locator.
void frmSkin2::mnuIEProcessor_Click()
{
    frmIEspy& spy = frmIEspy::instance();
    indIELP = 0;
    KeyTable::write(QStringLiteral("DisableIELP"), QStringLiteral("0"));
    mnuIELPDisable->setChecked(false);
    if (!mnuIEProcessor->isChecked()) {
        spy.cmdTimer2->show();
        mnuIEProcessor->setChecked(true);
        if (indViewLights == 1)
            imgGreenOn3->show();
        spy.setWindowTitle(frmIEspy::captionOn());
        // The flag holds the state being left, not the one wanted: false before the call that
        // turns the locator on, true before the one that turns it off. It has to be set before
        // cmdTimer_Click runs.
        spy.indTimer1 = false;
        spy.cmdTimer_Click();
        return;
    }
    mnuIEProcessor->setChecked(false);
    imgGreenOn3->hide();
    spy.setWindowTitle(frmIEspy::captionOff());
    spy.cmdTimer2->hide();
    spy.indTimer1 = true;
    spy.cmdTimer_Click();
    // Repeated after the call, together with the button's text, so that these settings stand
    // whatever cmdTimer_Click did to the controls.
    spy.cmdTimer2->hide();
    spy.cmdTimer->setText(QStringLiteral("Turn On"));
    if (!spy.isHidden()) {
        spy.cmdTimer->update();
        spy.cmdTimer->setFocus();
    }
}

void frmSkin2::mnuIELPDisable_Click()
{
    frmIEspy& spy = frmIEspy::instance();
    // The value 1 outlasts a search reset: imgNew_Click leaves the locator alone unless indIELP is
    // 0.
    if (indIELP == 0) {
        indIELP = 1;
        KeyTable::write(QStringLiteral("DisableIELP"), QStringLiteral("1"));
        mnuIELPDisable->setChecked(true);
        spy.cmdTimer2->hide();
        spy.indTimer1 = true;
        spy.cmdTimer_Click();
        return;
    }
    indIELP = 0;
    KeyTable::write(QStringLiteral("DisableIELP"), QStringLiteral("0"));
    spy.cmdTimer2->show();
    spy.indTimer1 = false;
    spy.cmdTimer_Click();
}
