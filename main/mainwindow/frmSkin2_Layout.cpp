// The main window's three views (compact, lists, browser), the sizes that follow the
// window's width, the View menu and the switches between the panes of the pane area.
#include "main/mainwindow/frmSkin2.h"
#include "main/mainwindow/TwipsGeometry.h"

#include "platform/BrowserView.h"
#include "platform/Clock.h"

#include <QAction>
#include <QFrame>
#include <QListWidget>
#include <QPushButton>

namespace {
// Height of the lists view. Other methods recognise the current view by comparing Height() with
// this sum for equality, so setHeight must be given exactly this value.
int listsHeight(const frmSkin2& f) { return f.varFormHeight + TwipsGeometry::height(f.cmdHI2); }
// Stacks one more button height on the lists view: with varFormHeight 3000, cmdHI2 2000 and cmdHI3
// 2500 the lists view is 5000 high and the browser view 7500.
int browserHeight(const frmSkin2& f)
{
    return listsHeight(f) + TwipsGeometry::height(f.cmdHI3);
}

// These captions also carry state: mnuView_Click compares the text of mnuSize with kReturn to
// decide whether mnuWebBrowser is enabled, so set them through the constants.
const QString kIncrease = QStringLiteral("Increase Program Size");
const QString kReturn = QStringLiteral("Return To Normal Size");

// Files is the fallback: it has no test of its own and is the answer when neither of the other two
// panes is open.
enum class Pane { Files, Queue, Sites };

// The pane whose File menu item the view steps disable, tested queue pane first (when
// both covering panes are shown, the located-sites pane is the one in front).
Pane markedPane(const frmSkin2& f)
{
    // isHidden() reports the pane's own hidden state, so the answer does not depend on whether the
    // window itself is on screen.
    if (!f.frameQ->isHidden())
        return Pane::Queue;
    if (!f.framelstwindows3->isHidden())
        return Pane::Sites;
    return Pane::Files;
}

// The File menu's three pane items: the one of the pane on screen is disabled.
void markPane(frmSkin2& f, Pane p)
{
    f.mnuQueList->setEnabled(p != Pane::Queue);
    f.mnuOpenFiles->setEnabled(p != Pane::Files);
    f.mnuOpenWebSites->setEnabled(p != Pane::Sites);
}

// Leaves the File menu alone; a caller has to enable mnuOpenWebSites itself, directly or through
// markPane.
void closeSitesPane(frmSkin2& f)
{
    f.framelstwindows3->hide();
    f.lblSites2->hide();
    f.imgClear2->hide();
}

// Shows the queue pane with both pane captions.
void showQueuePane(frmSkin2& f)
{
    f.frameQ->show();
    f.lblFrameQ->show();
    f.lblFrame2->show();
    f.subColorQueCaption();
}
} // namespace

// Moves one step round the cycle compact (1), lists (2), browser (0), compact. indPosition picks
// the step, not the real height, so code that resizes the window by other means must keep the two
// in line.
void frmSkin2::Image2_Click()
{
    ImageButton::showPressed(Image3, 300);
    // Hidden before every step; the step into the browser view shows it again.
    if (!imgClose2->isHidden())
        imgClose2->hide();

    // Reads the menu marks from the panes as they stand, so a step has to show its pane before
    // calling this. Called earlier, it would mark the files pane although the queue is about to
    // open.
    auto menuMarks = [this] {
        markPane(*this, markedPane(*this));
        lblFrameQ->show();
        lblFrame2->show();
        subCaptionsBlack();
    };

    switch (indPosition) {
    case 1: // compact -> lists
        indPosition = 2;
        // Found files come first: the queue pane opens by itself only when imgLoad is hidden and
        // the queue holds something. With neither, no pane is opened here.
        if (!imgLoad->isHidden()) {
            Frame2->show();
            subColorFilesCaption();
        } else if (lstQ->count() > 0) {
            frameQ->show();
            subColorQueCaption();
        }
        imgOpenQ2->show();
        mnuSize->setText(kIncrease);
        mnuWebBrowser->setEnabled(true);
        menuMarks();
        setHeight(listsHeight(*this));
        update();
        // menuMarks has run subCaptionsBlack since the first colouring, so the captions of the
        // panes on screen are coloured again.
        if (!framelstwindows3->isHidden())
            subColorSitesCaption();
        if (!frameQ->isHidden())
            subColorQueCaption();
        if (!Frame2->isHidden())
            subColorFilesCaption();
        Image2->setToolTip(QStringLiteral("View Web Page Details"));
        break;
    case 2: // lists -> browser
        indPosition = 0;
        mnuWebBrowser->setEnabled(false);
        menuMarks();
        setHeight(browserHeight(*this));
        subColorBrowserCaption();
        Image2->setToolTip(QStringLiteral("Close Detailed View"));
        imgOpenQ2->show();
        lblBrowser->show();
        // The step back to compact returns these three controls to 120, 120 and 604, so the two
        // sets of positions belong together.
        TwipsGeometry::setLeft(imgClear2, 1450);
        TwipsGeometry::setLeft(imgClear2_Pressed, 1450);
        TwipsGeometry::setLeft(lblSites2, 1933);
        Frame1->show();
        imgClose2->show();
        mnuSize->setText(kReturn);
        break;
    case 0: // browser -> compact
        indPosition = 1;
        mnuWebBrowser->setEnabled(true);
        mnuSize->setText(kIncrease);
        // The compact view marks no pane as current, so all three items become available and each
        // can open the window again.
        mnuQueList->setEnabled(true);
        mnuOpenFiles->setEnabled(true);
        mnuOpenWebSites->setEnabled(true);
        setHeight(varFormHeight);
        Image2->setToolTip(QStringLiteral("View Located Image Details"));
        lblBrowser->hide();
        TwipsGeometry::setLeft(imgClear2, 120);
        TwipsGeometry::setLeft(imgClear2_Pressed, 120);
        TwipsGeometry::setLeft(lblSites2, 604);
        Frame1->hide();
        // The sites pane is closed for good, but frameQ is left as it is, so a queue pane that was
        // open is there again at the next step to the lists view.
        if (!framelstwindows3->isHidden())
            closeSitesPane(*this);
        lblFrameQ->hide();
        lblFrame2->hide();
        break;
    default:
        break;
    }
}

// Enables the items before the step, because Image2_Click may disable some of them again for the
// view it arrives at.
void frmSkin2::imgClose2_Click()
{
    mnuQueList->setEnabled(true);
    mnuOpenFiles->setEnabled(true);
    mnuOpenWebSites->setEnabled(true);
    mnuWebBrowser->setEnabled(true);
    Image2_Click();
}

void frmSkin2::subCheckSize()
{
    web->exitFullScreen();
    // A passing size, so that the placement below is a real change of geometry even when the
    // browser already had its final size.
    TwipsGeometry::place(web, 1000, 1000, 1000, 1000);
    // Only the exact full width counts as wide; while the window is still growing the narrow sizes
    // apply.
    const bool wide = Width() == kFullWidth;
    TwipsGeometry::place(web, 120, 600, wide ? 10215 : 7300, 4305);
    const int paneWidth = wide ? 10525 : 7450;
    TwipsGeometry::setWidth(Frame2, paneWidth);
    TwipsGeometry::setWidth(frameQ, paneWidth);
    // Keeps the list 250 narrower than its pane: 10275 in a pane of 10525, 7200 in one of 7450.
    // imgOpenQ_Click uses the same margin.
    TwipsGeometry::setWidth(lstQ, paneWidth - 250);
    imgBrowser->hide();
    imgOpenQ->hide();
    if (wide && framelstwindows3->isHidden() && Height() == browserHeight(*this))
        imgOpenQ2->show();
    // Both buttons were hidden just above and come back in the lists view alone.
    if (Height() == listsHeight(*this)) {
        TwipsGeometry::setLeft(imgBrowser, 10030);
        TwipsGeometry::setLeft(imgBrowser_Pressed, 10030);
        imgBrowser->show();
        imgOpenQ->show();
        TwipsGeometry::setLeft(imgOpenQ, 10030);
        TwipsGeometry::setLeft(imgOpenQ_Pressed, 10030);
    }
}

// Goes round the same cycle as Image2_Click but judges by the height and leaves indPosition
// unchanged. Three calls lead back to the starting height; a height that matches no view is left
// alone.
void frmSkin2::subCloseOpen()
{
    const int h = Height();
    if (h == varFormHeight) {
        setHeight(listsHeight(*this));
        Image2->setToolTip(QStringLiteral("View Web Page Details"));
    } else if (h == listsHeight(*this)) {
        setHeight(browserHeight(*this));
        Image2->setToolTip(QStringLiteral("Close Detailed View"));
    } else if (h == browserHeight(*this)) {
        setHeight(varFormHeight);
        Image2->setToolTip(QStringLiteral("View Located Image Details"));
    }
    if (!framelstwindows3->isHidden()) {
        closeSitesPane(*this);
        mnuOpenWebSites->setEnabled(true);
    }
}

// From the browser view, one step leads to compact, the sizes are set there, and two more steps
// lead through lists back to browser. The sites pane does not survive this, as subCloseOpen closes
// it.
void frmSkin2::subCheckWebSize()
{
    if (Height() == browserHeight(*this)) {
        subCloseOpen();
        subCheckSize();
        subCloseOpen();
        subCloseOpen();
    } else {
        subCheckSize();
    }
}

void frmSkin2::subImgQ()
{
    if (Height() == browserHeight(*this))
        imgOpenQ2->show();
}

// ---- Forwarders --------------------------------------------------------------------------

void frmSkin2::imgBrowser_Click()
{
    ImageButton::showPressed(imgBrowser_Pressed, 300);
    Image2_Click();
}

void frmSkin2::imgClose_Click()
{
    ImageButton::showPressed(Image22, 300);
    Image2_Click();
}

void frmSkin2::mnuClose3_Click() { Image2_Click(); }
void frmSkin2::mnuClose2_Click() { imgClose2_Click(); }
// Shares one toggle with mnuFoundPictures: the same call opens the queue pane when it is hidden
// and uncovers the found files when it is shown.
void frmSkin2::mnuQ_Click() { imgOpenQ2_Click(); }
void frmSkin2::mnuFoundPictures_Click() { imgOpenQ2_Click(); }

// ---- View menu ---------------------------------------------------------------------------

void frmSkin2::mnuView_Click()
{
    const bool browserView = Height() != varFormHeight && !lblBrowser->isHidden();
    mnuSize->setText(browserView ? kReturn : kIncrease);
    mnuWebBrowser->setEnabled(mnuSize->text() != kReturn);
}

// Compact goes to lists, browser to compact and lists to browser. The browser view is told from
// the lists view by lblBrowser, which Image2_Click shows and hides.
void frmSkin2::mnuSize_Click()
{
    if (Height() == varFormHeight) {
        Image2_Click();
        mnuSize->setText(kIncrease);
    } else if (!lblBrowser->isHidden()) {
        imgClose2_Click();
        mnuSize->setText(kIncrease);
    } else {
        Image2_Click();
        mnuSize->setText(kReturn);
    }
}

void frmSkin2::mnuWebBrowser_Click()
{
    // From compact two steps are needed: the first leaves indPosition at 2, the second opens the
    // browser view.
    if (indPosition == 1) {
        Image2_Click();
        Pause(300);
        Image2_Click();
        mnuWebBrowser->setEnabled(false);
    } else if (lblBrowser->isHidden()) {
        // Forces the lists position so that the next step is the one into the browser view,
        // whatever indPosition held.
        indPosition = 2;
        Image2_Click();
        mnuWebBrowser->setEnabled(false);
    }
}

// ---- Pane switches -----------------------------------------------------------------------

void frmSkin2::imgOpenQ2_Click()
{
    ImageButton::showPressed(imgOpenQ2_pressed, 300);
    if (!frameQ->isHidden()) {
        frameQ->hide();
        // With the queue pane gone, the mark goes to the sites pane if that is still open,
        // otherwise to the files pane.
        markPane(*this, markedPane(*this));
    } else {
        showQueuePane(*this);
        closeSitesPane(*this);
        markPane(*this, Pane::Queue);
    }
}

// Opens the queue pane but, unlike imgOpenQ2_Click, does not close it on a second click.
void frmSkin2::imgOpenQ_Click()
{
    ImageButton::showPressed(imgOpenQ_Pressed, 300);
    TwipsGeometry::setWidth(lstQ, TwipsGeometry::width(frameQ) - 250);
    frameQ->show();
    subColorQueCaption();
    closeSitesPane(*this);
    markPane(*this, Pane::Queue);
}

void frmSkin2::mnuQueList_Click()
{
    if (Height() == varFormHeight) {
        Image2_Click();
        // The step out of compact may already have opened the queue pane, and imgOpenQ2_Click is a
        // toggle, so calling it without this test could close the pane again.
        if (frameQ->isHidden())
            imgOpenQ2_Click();
    } else if (frameQ->isHidden()) {
        showQueuePane(*this);
    }
    markPane(*this, Pane::Queue);
    closeSitesPane(*this);
}

// Gets to the files pane by removing the two panes that can cover it, after leaving the compact
// view if need be.
void frmSkin2::mnuOpenFiles_Click()
{
    if (Height() == varFormHeight)
        Image2_Click();
    if (!frameQ->isHidden())
        frameQ->hide();
    markPane(*this, Pane::Files);
    closeSitesPane(*this);
}
