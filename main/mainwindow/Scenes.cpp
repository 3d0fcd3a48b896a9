/*
 * Sets up the main program's windows for screenshots, each under a scene name. The main window
 * scenes share one window: it is filled with sample content once, then clicked through its views
 * to the one wanted. The About and tips scenes load their own windows. Because the forms are
 * shared, a scene starts from whatever state the one before it left.
 */
#include "main/mainwindow/Scenes.h"
#include "main/about/frmSplash.h"
#include "main/about/frmTip.h"
#include "main/mainwindow/frmSkin2.h"
#include "main/startup/KeyTable.h"
#include "main/scan/ScanScenes.h"

#include "platform/AppStart.h"
#include "platform/Paths.h"

#include <QAction>
#include <QLineEdit>
#include <QTreeWidget>

namespace {

// Sample content, set straight on the controls: a scene writes no settings.
void prepareContent(frmSkin2& f)
{
    // The window is a single shared instance, so filling it again for a second scene would add the
    // sample tree a second time.
    static bool done = false;
    if (done)
        return;
    done = true;
    // The field and the menu mark are both set before subApplyLightsAtLoad() is called, so that
    // they agree.
    f.indViewLights = 1;
    f.mnuViewLights->setChecked(true);
    f.mnuAutoRename->setChecked(true);
    f.subApplyLightsAtLoad();
    f.txtUrl->setText(QStringLiteral("http://www.example.com/gallery/index.html"));
    f.txtToFolder->setText(Paths::defaultSaveFolder());
    f.txtAddress->setText(QStringLiteral("http://www.example.com/gallery/index.html"));
    auto* site = new QTreeWidgetItem(f.trv, {QStringLiteral("Thumbs To Images Found")});
    site->setIcon(0, f.il.value(QStringLiteral("lt")));
    for (int i = 1; i <= 4; ++i) {
        auto* item = new QTreeWidgetItem(
            site, {QStringLiteral("http://www.example.com/gallery/photo%1.jpg").arg(i)});
        item->setIcon(0, f.il.value(QStringLiteral("File")));
    }
    site->setExpanded(true);
    f.txtImagesFound->setText(QStringLiteral("4"));
    f.txtImagesFound2->setText(QStringLiteral("4"));
    f.varFormHeight = 2190;
    f.setHeight(2190);
    // The field and the width are set together here as the starting point for the steps in
    // showView().
    f.indPosition = 1;
    f.setWidth(frmSkin2::kFullWidth);
    f.moveTo(0, 0);
}

QWidget* showView(int view)
{
    frmSkin2& f = frmSkin2::instance();
    prepareContent(f);
    // Steps with the window's own button handler until indPosition matches. The limit of three
    // clicks covers the three views 0, 1 and 2 and keeps an unreachable number from looping for
    // good.
    for (int steps = 0; steps < 3 && f.indPosition != view; ++steps)
        f.Image2_Click();
    f.subCheckSize();
    f.show();
    return &f;
}

QWidget* showAbout()
{
    // Screenshots run on a scratch store: the box reads its face from the setting.
    KeyTable::write(QStringLiteral("About"), QStringLiteral("1"));
    frmSplash::instance().load();
    return &frmSplash::instance();
}

QWidget* showTip(int n)
{
    frmTip& t = frmTip::instance();
    t.load();
    // Moves on by the Next button's handler, so n must be a number that button reaches; the loop
    // has no other end.
    while (t.tipNumber() != n)
        t.cmdNextTip_Click();
    return &t;
}

} // namespace

namespace MainScenes {

void registerAll()
{
    // The scene names do not follow the view numbers: compact is 1, lists 2 and browser 0.
    AppStart::addScene(QStringLiteral("main-compact"), [] { return showView(1); });
    AppStart::addScene(QStringLiteral("main-lists"), [] { return showView(2); });
    AppStart::addScene(QStringLiteral("main-browser"), [] { return showView(0); });
    AppStart::addScene(QStringLiteral("main-found-files"), [] {
        QWidget* w = showView(2);
        ScanScenes::showSampleResult(frmSkin2::instance());
        return w;
    });
    AppStart::addScene(QStringLiteral("main-one-found"), [] {
        QWidget* w = showView(2);
        frmSkin2& f = frmSkin2::instance();
        // Called after showView(), so the sample result lands on a window that is already filled
        // and in the lists view.
        ScanScenes::showSampleResult(f);
        // Swaps the two pictures by hand after the sample result is in; this is the only
        // difference from the scene before.
        f.imgLoad->hide();
        f.imgOneFound->show();
        return w;
    });
    AppStart::addScene(QStringLiteral("main-about"), [] { return showAbout(); });
    AppStart::addScene(QStringLiteral("main-tips-1"), [] { return showTip(1); });
    AppStart::addScene(QStringLiteral("main-tips-8"), [] { return showTip(8); });
    AppStart::addScene(QStringLiteral("main-tips-10"), [] { return showTip(10); });
}

} // namespace MainScenes
