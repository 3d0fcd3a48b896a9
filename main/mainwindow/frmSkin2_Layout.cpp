// The main window's three views (compact, lists, browser) and the sizes that follow the
// window's width.
#include "main/mainwindow/frmSkin2.h"
#include "main/mainwindow/TwipsGeometry.h"

#include "platform/BrowserView.h"

#include <QAction>
#include <QFrame>
#include <QListWidget>
#include <QPushButton>

namespace {
int listsHeight(const frmSkin2& f) { return f.varFormHeight + TwipsGeometry::height(f.cmdHI2); }
int browserHeight(const frmSkin2& f)
{
    return listsHeight(f) + TwipsGeometry::height(f.cmdHI3);
}
} // namespace

void frmSkin2::Image2_Click()
{
    ImageButton::showPressed(Image3, 300);
    if (!imgClose2->isHidden())
        imgClose2->hide();

    auto menuMarks = [this] {
        if (!frameQ->isHidden()) {
            mnuQueList->setEnabled(false);
            mnuOpenFiles->setEnabled(true);
            mnuOpenWebSites->setEnabled(true);
        } else if (!framelstwindows3->isHidden()) {
            mnuQueList->setEnabled(true);
            mnuOpenFiles->setEnabled(true);
            mnuOpenWebSites->setEnabled(false);
        } else {
            mnuQueList->setEnabled(true);
            mnuOpenWebSites->setEnabled(true);
            mnuOpenFiles->setEnabled(false);
        }
        lblFrameQ->show();
        lblFrame2->show();
        subCaptionsBlack();
    };

    switch (indPosition) {
    case 1: // compact -> lists
        indPosition = 2;
        if (!imgLoad->isHidden()) {
            Frame2->show();
            subColorFilesCaption();
        } else if (lstQ->count() > 0) {
            frameQ->show();
            subColorQueCaption();
        }
        imgOpenQ2->show();
        mnuSize->setText(QStringLiteral("Increase Program Size"));
        mnuWebBrowser->setEnabled(true);
        menuMarks();
        setHeight(listsHeight(*this));
        update();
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
        TwipsGeometry::setLeft(imgClear2, 1450);
        TwipsGeometry::setLeft(imgClear2_Pressed, 1450);
        TwipsGeometry::setLeft(lblSites2, 1933);
        Frame1->show();
        imgClose2->show();
        mnuSize->setText(QStringLiteral("Return To Normal Size"));
        break;
    case 0: // browser -> compact
        indPosition = 1;
        mnuWebBrowser->setEnabled(true);
        mnuSize->setText(QStringLiteral("Increase Program Size"));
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
        if (!framelstwindows3->isHidden()) {
            framelstwindows3->hide();
            lblSites2->hide();
            imgClear2->hide();
        }
        lblFrameQ->hide();
        lblFrame2->hide();
        break;
    default:
        break;
    }
}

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
    const bool wide = Width() == kFullWidth;
    TwipsGeometry::place(web, 120, 600, wide ? 10215 : 7300, 4305);
    const int paneWidth = wide ? 10525 : 7450;
    TwipsGeometry::setWidth(Frame2, paneWidth);
    TwipsGeometry::setWidth(frameQ, paneWidth);
    TwipsGeometry::setWidth(lstQ, paneWidth - 250);
    imgBrowser->hide();
    imgOpenQ->hide();
    if (wide && framelstwindows3->isHidden() && Height() == browserHeight(*this))
        imgOpenQ2->show();
    if (Height() == listsHeight(*this)) {
        TwipsGeometry::setLeft(imgBrowser, 10030);
        TwipsGeometry::setLeft(imgBrowser_Pressed, 10030);
        imgBrowser->show();
        imgOpenQ->show();
        TwipsGeometry::setLeft(imgOpenQ, 10030);
        TwipsGeometry::setLeft(imgOpenQ_Pressed, 10030);
    }
}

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
        framelstwindows3->hide();
        lblSites2->hide();
        imgClear2->hide();
        mnuOpenWebSites->setEnabled(true);
    }
}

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
