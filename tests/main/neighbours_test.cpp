// The neighbours the main window's life cycle calls: the save-folder chooser, the category
// captions, the locator's switch and its self-stop.
#include "tests/main/MainFixture.h"

#include "main/download/frmDownload.h"
#include "platform/Controls.h"
#include "shared/DownloadWindowLink.h"
#include "platform/Geometry.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

using NeighbourTest = MainTest;

// Relies on the scripted dialogs: an answer is queued before the click, and the recorded call then
// shows which kind of dialog was asked for and under what title.
TEST_F(NeighbourTest, SaveFolderChooserWritesTheChosenFolder)
{
    frmSkin2& w = f();
    const QString folder = TestEnv::makeDir(QStringLiteral("chosen"));
    // The answer ends in "/" while the text, the tool tip and the Destination setting are expected
    // without it, so the chooser has to strip the slash before it writes any of the three.
    dialogs.queueFolder(folder + QStringLiteral("/"));
    w.Image19_Click();
    ASSERT_EQ(dialogs.calls.size(), 1);
    EXPECT_EQ(dialogs.calls[0].kind, ScriptedDialogs::Call::Folder);
    EXPECT_EQ(dialogs.calls[0].request.title, QStringLiteral("Select Save To Folder Location"));
    EXPECT_EQ(w.txtToFolder->text(), folder);
    EXPECT_EQ(w.txtToFolder->toolTip(), folder);
    EXPECT_EQ(get(QStringLiteral("Destination")), folder);
    EXPECT_FALSE(Controls::isShown(w.Image15)); // the pressed look is over

    // Cancel changes nothing.
    dialogs.clear();
    // No folder is queued for this click, which stands for a cancelled dialog.
    w.Image19_Click();
    EXPECT_EQ(w.txtToFolder->text(), folder);
    EXPECT_EQ(get(QStringLiteral("Destination")), folder);

    // While a search runs the chooser does nothing.
    dialogs.clear();
    // The visible progress bar is the only sign of a running search given here, so the chooser's
    // guard has to depend on it.
    w.pbDownload1->show();
    w.Image19_Click();
    EXPECT_TRUE(dialogs.calls.isEmpty());
}

// A caption is "View " plus the stored name. An empty name, one never stored (7), or the stock
// text carrying the slot's own number (3) gives "Sorted Favorites #n" instead.
TEST_F(NeighbourTest, CategoryCaptionsFollowTheirNames)
{
    set(QStringLiteral("Category1"), QStringLiteral("Cars"));
    set(QStringLiteral("Category2"), QString());
    set(QStringLiteral("Category3"), QStringLiteral("Add To Sorted Favorites #3"));
    set(QStringLiteral("Category10"), QStringLiteral("Add To Sorted Favorites #9"));
    f().subUpdateMenu();
    EXPECT_EQ(f().mnuFav[1]->text(), QStringLiteral("View Cars"));
    EXPECT_EQ(f().mnuFav[2]->text(), QStringLiteral("View Sorted Favorites #2"));
    EXPECT_EQ(f().mnuFav[3]->text(), QStringLiteral("View Sorted Favorites #3"));
    // Slot 10 holds the stock text with number 9, not its own, so it counts as a custom name and
    // is kept whole behind "View ".
    EXPECT_EQ(f().mnuFav[10]->text(), QStringLiteral("View Add To Sorted Favorites #9"));
    EXPECT_EQ(f().mnuFav[7]->text(), QStringLiteral("View Sorted Favorites #7"));
}

TEST_F(NeighbourTest, LocatorSwitchAndSelfStop)
{
    // Loading leaves the locator running, so the first click below switches it off.
    loadAndGrow();
    frmIEspy& spy = frmIEspy::instance();
    ASSERT_TRUE(spy.indTimer1);
    EXPECT_FALSE(spy.cmdTimer2->isHidden());
    // Off again.
    spy.cmdTimer_Click();
    EXPECT_FALSE(spy.indTimer1);
    EXPECT_FALSE(f().mnuIEProcessor->isChecked());
    EXPECT_FALSE(Controls::isShown(f().imgGreenOn3));
    EXPECT_EQ(spy.windowTitle(), frmIEspy::captionOff());
    // Disabled: nothing switches on.
    f().indIELP = 1;
    spy.cmdTimer_Click();
    EXPECT_FALSE(spy.indTimer1);
    EXPECT_EQ(spy.windowTitle(), frmIEspy::captionDisabled());
    // On; the lights going off do not stop it (the light is only shown while they are on),
    // the Disable item does, at the end of the next pass.
    f().indIELP = 0;
    spy.cmdTimer_Click();
    ASSERT_TRUE(spy.indTimer1);
    f().mnuViewLights_Click();
    EXPECT_EQ(f().indViewLights, 0);
    EXPECT_EQ(get(QStringLiteral("Lights")), QStringLiteral("0"));
    // The fake clock moves 2000 ms so that a pass runs without real waiting.
    clock->advance(2000);
    EXPECT_TRUE(spy.indTimer1);
    f().mnuIELPDisable->setChecked(true);
    clock->advance(2000);
    EXPECT_FALSE(spy.indTimer1);
    EXPECT_FALSE(f().mnuIEProcessor->isChecked());
    // Placed below the main window.
    EXPECT_EQ(spy.pos(), QPoint(tw(f().Left()), tw(f().Top() + 2155)));
}

TEST_F(NeighbourTest, AutoRenameOffWarnsAndTheLabelWritesAgain)
{
    loadAndGrow();
    // Drops boxes raised while loading, because the title list below must match exactly.
    dialogs.clear();
    f().Label9_Click();
    EXPECT_EQ(Controls::value(f().chkOverwrite), 0);
    EXPECT_FALSE(f().mnuAutoRename->isChecked());
    EXPECT_FALSE(Controls::isShown(f().imgGreenOn2));
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Auto Rename Information")});
    EXPECT_EQ(get(QStringLiteral("Overwrite")), QStringLiteral("0"));
    dialogs.clear();
    // Going through the menu item proves that both ways of switching keep the check box, the menu
    // mark and the light in step; only switching off brings a box.
    f().mnuAutoRename->trigger();
    EXPECT_EQ(Controls::value(f().chkOverwrite), 1);
    EXPECT_TRUE(f().mnuAutoRename->isChecked());
    EXPECT_TRUE(Controls::isShown(f().imgGreenOn2));
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

// The list must be filled before Form_Load, which copies it. The link is then tried in both
// directions: it reads the window's cancel flag and writes to its label.
TEST_F(NeighbourTest, DownloadWindowLoadCopiesTheListAndBindsTheSharedModules)
{
    frmSkin2& w = f();
    w.indCancel = 0;
    w.lstFoundFiles->addItems({QStringLiteral("http://a.test/1.jpg"), QStringLiteral("http://a.test/2.jpg")});
    w.indFoundFiles = 2;
    frmDownload& d = frmDownload::instance();
    d.Form_Load();
    EXPECT_EQ(d.indOS, 1); // the version form picks the one picture loader
    EXPECT_EQ(d.lstFoundFiles->count(), 2);
    d.indCancel = 1;
    EXPECT_EQ(DownloadWindowLink::instance().indCancel(), 1);
    DownloadWindowLink::instance().showInfo(QStringLiteral("Wallpaper Was Changed"));
    EXPECT_EQ(d.lblInfo->text(), QStringLiteral("Wallpaper Was Changed"));
    d.unload();
    // Once the window is released the link answers 0, although the flag was 1 just before, so no
    // cancel carries over.
    frmDownload::release();
    EXPECT_EQ(DownloadWindowLink::instance().indCancel(), 0);
}
