// The located-sites pane: opening and closing it over the lower panes, taking a located
// address, clearing the list, and the list's pop-up menu.
#include "main/mainwindow/frmSkin2.h"
#include "main/browser/frmIEspy.h"
#include "main/mainwindow/TwipsGeometry.h"
#include "main/startup/KeyTable.h"

#include "platform/AddressDisplay.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QCursor>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>

namespace {

// framelstwindows3, lblSites2 and imgClear2 are always shown or hidden together.
void showTrio(frmSkin2& f, bool on)
{
    f.framelstwindows3->setVisible(on);
    f.lblSites2->setVisible(on);
    f.imgClear2->setVisible(on);
}

void tip(frmSkin2& f, bool close)
{
    f.imgDownButton->setToolTip(close ? QStringLiteral("Close Recent Web Page List")
                                      : QStringLiteral("Open Recent Web Page List"));
}

// The pane opened: menus say so.
void markOpened(frmSkin2& f)
{
    f.mnuOpenWebSites->setEnabled(false);
    f.mnuQueList->setEnabled(true);
    f.mnuOpenFiles->setEnabled(true);
}

// The queue pane comes back when it was on screen as the located pane opened.
void restoreQueue(frmSkin2& f)
{
    // indFQ is used up here, so the queue pane is brought back once for each time it was noted.
    if (!f.indFQ)
        return;
    f.indFQ = false;
    f.frameQ->show();
    f.subColorQueCaption();
    f.mnuQueList->setEnabled(false);
}

// The menus after the pane closed in the browser view or by taking an address.
void marksByQueue(frmSkin2& f)
{
    // The two commands are opposites: with the queue on screen it cannot be opened again but the
    // files pane can, and without it the reverse holds.
    const bool queue = Controls::isShown(f.frameQ);
    f.mnuQueList->setEnabled(!queue);
    f.mnuOpenFiles->setEnabled(queue);
}

} // namespace

void frmSkin2::imgDownButton_Click()
{
    // While one of these three is on screen the click only beeps, and neither the pane nor the
    // stored position changes.
    if (Controls::isShown(pbDownload1) || Controls::isShown(cmdQ) || Controls::isShown(imgLoad)) {
        Beep();
        return;
    }
    ImageButton::showPressed(Image5, 300);
    lblframelstwindows3->show();
    lblframelstwindows3->setText(QStringLiteral(" Located Web Sites List "));
    // Worked out afresh on each click, so the branches below act on the present layout and not on
    // what an earlier click left in indPosition.
    indPosition = static_cast<int16_t>(workOutPosition());
    KeyTable::writeInt(QStringLiteral("Position"), indPosition);
    if (Controls::isShown(Image1) || Controls::isShown(imgStop) || Controls::isShown(imgNew))
        lstWindows3->setEnabled(true);

    // Taken before any showTrio call, so the branches judge the pane as it stood at the click.
    const bool open = Controls::isShown(framelstwindows3);
    if (indPosition == 1) {
        indFQ = Controls::isShown(frameQ);
        indR = true;
        showTrio(*this, true);
        subColorSitesCaption();
        // At position 1 the window grows to make room. With a form height of, say, 8000 and a
        // cmdHI2 height of 600 it becomes 8600, and indR records this so that closing goes back to
        // 8000.
        setHeight(varFormHeight + TwipsGeometry::height(cmdHI2));
        indPosition = 2;
        tip(*this, true);
        markOpened(*this);
    } else if (indPosition == 2 && open) {
        // Only a pane that made the window grow shrinks it again and returns to position 1; one
        // opened within the existing height leaves the size alone.
        if (indR) {
            indR = false;
            setHeight(varFormHeight);
            indPosition = 1;
            lblFrameQ->hide();
            lblFrame2->hide();
        }
        restoreQueue(*this);
        showTrio(*this, false);
        tip(*this, false);
        mnuOpenWebSites->setEnabled(true);
        mnuOpenFiles->setEnabled(true);
    } else if (indPosition == 2) {
        // At position 2 there is room already, so the height stays and indR is not set.
        showTrio(*this, true);
        lblframelstwindows3->show();
        lblFrameQ->show();
        lblFrame2->show();
        subColorSitesCaption();
        indFQ = Controls::isShown(frameQ);
        tip(*this, true);
        markOpened(*this);
    } else if (!open) {
        showTrio(*this, true);
        subColorSitesCaption();
        indFQ = Controls::isShown(frameQ);
        tip(*this, true);
        markOpened(*this);
    } else {
        restoreQueue(*this);
        showTrio(*this, false);
        mnuOpenWebSites->setEnabled(true);
        // Must follow restoreQueue, since it sets the menus by whether the queue pane is on
        // screen.
        marksByQueue(*this);
        tip(*this, false);
    }
}

void frmSkin2::mnuClose_Click() { imgDownButton_Click(); }

void frmSkin2::mnuOpenWebSites_Click()
{
    imgDownButton_Click();
    mnuOpenWebSites->setEnabled(false);
    mnuQueList->setEnabled(true);
    mnuOpenFiles->setEnabled(true);
}

void frmSkin2::imgClear2_Click()
{
    ImageButton::showPressed(imgClear2_Pressed, 300);
    if (lstWindows3->count() == 0) {
        Beep();
        return;
    }
    const int answer = MsgBox(QStringLiteral("Are you sure you want to clear the located web sites list?"),
                              Mb::Question | Mb::YesNo, QStringLiteral("Confirm Clear Sites List"), this);
    if (answer != Mb::Yes)
        return;
    {
        // Emptying the list is no click on an address.
        const QSignalBlocker quiet(lstWindows3);
        lstWindows3->clear();
    }
    lblSites2->setText(QStringLiteral("Total Sites: 0"));
    // The count lives in the locator window and has to go back with the label: left at 12, the
    // next located address would show a total of 13 in place of 1. The locator's own list keeps
    // its entries.
    frmIEspy::instance().varSites = 0;
}

void frmSkin2::mnuClear_Click() { imgClear2_Click(); }

void frmSkin2::lstWindows3_Click()
{
    // No current row, as when nothing is chosen, means there is no address to take and nothing
    // changes.
    const QListWidgetItem* line = lstWindows3->currentItem();
    if (!line)
        return;
    stopLocator();
    // The box's change handler runs at once on this write, so the settings below come after it and
    // have the last word.
    AddressDisplay::setAddress(txtUrl, line->text());

    // From here the pane is set up for a search of the new address: the search commands are
    // enabled, while the Tarvek and add-to-queue commands are disabled.
    imgNew->hide();
    for (QAction* a : {mnuSearch, mnuSearch3, mnuSearch2})
        a->setEnabled(true);
    imgLoad->hide();
    txtUrl->setReadOnly(false);
    for (QAction* a : {mnuTarvek, mnuTarvek3, mnuAddQueList, mnuAddQue2, mnuAddQue3})
        a->setEnabled(false);
    imgNotFound->hide();
    cmdLoad->setEnabled(false);
    cmdLoad->setText(QStringLiteral("&Tarvek"));
    chkAutoTarvek->setEnabled(true);
    for (QLineEdit* e : {txtImagesFound, txtImagesFound2, txtJunkFound, txtMoviesFound})
        e->setText(QStringLiteral("0"));
    // The counters are zeroed along with the boxes that show them, so the figures of the previous
    // address do not carry over.
    varThumbsFound = varJunkFound = varMoviesFound = 0;
    Image1->show();

    mnuOpenWebSites->setEnabled(true);
    showTrio(*this, false);
    // A pane that had made the window grow only needs the height put back; the captions and menu
    // marks below are for a pane that opened within the existing height.
    if (indR) {
        indR = false;
        setHeight(varFormHeight);
        return;
    }
    lblFrameQ->show();
    lblFrame2->show();
    marksByQueue(*this);
}

// Nothing is left to do here: the click that begins a double-click has already taken the address
// through lstWindows3_Click.
void frmSkin2::lstWindows3_DblClick() {}

void frmSkin2::lstWindows3_MouseDown(Qt::MouseButton Button)
{
    // Other buttons open no menu; choosing an address is left to lstWindows3_Click.
    if (Button == Qt::RightButton)
        mnuPopup->popup(QCursor::pos());
}
