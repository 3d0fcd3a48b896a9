/*
 * Fills the main window and the locator window with fixed sample data and registers three named
 * scenes that show them. The two main window scenes first go through listsView, which brings the
 * shared window to a known size, place and view, and then set their own pane. Both work on the
 * same frmSkin2 instance, so what one scene leaves on the controls is still there when the next
 * begins.
 */
#include "main/browser/BrowserScenes.h"
#include "main/browser/frmIEspy.h"
#include "main/mainwindow/frmSkin2.h"

#include "platform/AppStart.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// The main window in its lists view, full width; sample content set straight on the controls.
frmSkin2& listsView()
{
    frmSkin2& f = frmSkin2::instance();
    f.varFormHeight = 2190;
    f.setWidth(frmSkin2::kFullWidth);
    f.moveTo(0, 0);
    // Clicks Image2 until indPosition is 2. The limit of three clicks keeps the loop from running
    // on if that position is not reached; a window already there gets no click.
    for (int steps = 0; steps < 3 && f.indPosition != 2; ++steps)
        f.Image2_Click();
    f.subCheckSize();
    return f;
}

QWidget* queuePane()
{
    frmSkin2& f = listsView();
    f.lstQ->clear();
    f.lstFilesQ->clear();
    const QStringList sites = {QStringLiteral("http://www.example.com/gallery/index.html"),
                               QStringLiteral("http://www.example.org/photos/summer.html"),
                               QStringLiteral("https://pictures.example.net/album?id=7")};
    // Site i gets i + 1 file names and then a "#" entry that closes its group. The three sites
    // give 2 + 3 + 4 = 9 entries in lstFilesQ.
    for (int i = 0; i < sites.size(); ++i) {
        f.lstQ->addItem(sites[i]);
        for (int n = 0; n <= i; ++n)
            f.lstFilesQ->addItem(QStringLiteral("file%1.jpg").arg(n));
        f.lstFilesQ->addItem(QStringLiteral("#"));
    }
    f.subShowQueueTotals();
    // The located pane may still be visible from the other scene, so its controls are hidden
    // before the queue is shown.
    f.framelstwindows3->hide();
    f.lblSites2->hide();
    f.imgClear2->hide();
    f.imgQ_disabled->hide();
    f.frameQ->show();
    f.lblFrameQ->show();
    f.subColorQueCaption();
    f.show();
    return &f;
}

QWidget* locatedPane()
{
    frmSkin2& f = listsView();
    f.lstWindows3->clear();
    f.lstWindows3->addItems({QStringLiteral("http://www.example.com/gallery/index.html"),
                             QStringLiteral("http://www.example.org/photos/summer.html")});
    // A fixed text, not a count: it has to match the two addresses added above.
    f.lblSites2->setText(QStringLiteral("Total Sites: 2"));
    f.framelstwindows3->show();
    f.lblSites2->show();
    f.imgClear2->show();
    f.subColorSitesCaption();
    f.show();
    return &f;
}

// Needs no listsView call, since it touches only the locator window. The texts go straight into
// the controls, and the pointer returned is to the shared instance, which the caller does not own.
QWidget* locator()
{
    frmIEspy& spy = frmIEspy::instance();
    spy.setWindowTitle(frmIEspy::captionOn());
    spy.cmdTimer2->show();
    spy.txtWebLink->setText(QStringLiteral("http://www.example.org/photos/summer.html"));
    spy.lstWindows3->clear();
    spy.lstWindows3->addItems({QStringLiteral("http://www.example.com/gallery/index.html"),
                               QStringLiteral("http://www.example.org/photos/summer.html")});
    spy.lstWindows->clear();
    spy.lstWindows->addItems({QStringLiteral("412300 - Summer Photos - Navello"),
                              QStringLiteral("518800 - Gallery - Web Browser")});
    spy.lstWindows2->clear();
    spy.lstWindows2->addItems({QStringLiteral("412300001 - http://www.example.org/photos/summer.html")});
    spy.move(0, 0);
    spy.show();
    return &spy;
}

} // namespace

namespace BrowserScenes {

// Only hands over the functions; a scene's window is filled when its function is called.
void registerAll()
{
    AppStart::addScene(QStringLiteral("main-queue"), [] { return queuePane(); });
    AppStart::addScene(QStringLiteral("main-located"), [] { return locatedPane(); });
    AppStart::addScene(QStringLiteral("locator"), [] { return locator(); });
}

} // namespace BrowserScenes
