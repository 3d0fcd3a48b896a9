// The download window on a real X display: how a run that stops or finishes ends on screen.
#include "tests/main/download/LoopbackRun.h"
#include "tests/main/download/Pictures.h"
#include "tests/main/download/ScreenRun.h"
#include "tests/support/LockWaitClicks.h"
#include "tests/support/SmallDisk.h"

#include "platform/FormTimer.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

class DownloadScreenTest : public DownloadLoopbackTest {};

// Two pictures saved, then a save folder too small for the third, with Loop Show on: the run
// ends as the user's Cancel ends it. "Download Stopped" stays, no picture show starts, and the
// two saved pictures can still be stepped through by hand.
TEST_F(DownloadScreenTest, ARunStoppedByTheSaveFolderEndsAsACancelDoesWithLoopShowOn)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    const RealTime realTime(&clock.clock);
    LoopbackServer server;
    server.serve("/a.png", LoopbackServer::bytes(png(Qt::red), "image/png"));
    server.serve("/b.png", LoopbackServer::bytes(png(Qt::blue), "image/png"));
    server.serve("/big.png", LoopbackServer::bytes(png(Qt::green) + QByteArray(300000, 'x'), "image/png"));
    server.serve("/c.png", LoopbackServer::bytes(png(Qt::yellow), "image/png"));
    const QString folder = freshFolder(QStringLiteral("full-loop"));
    const SmallDisk disk(folder, 64 * 1024);
    frmDownload& d = prepare(server, {"/a.png", "/b.png", "/big.png", "/c.png"}, folder, true, false, true);

    d.Form_Load();

    EXPECT_EQ(dialogs.messageTitles(), QStringList{"Save Folder Error"});
    EXPECT_EQ(everything(folder), (QStringList{"1_a.png", "1_b.png"}));
    EXPECT_FALSE(server.requests().contains("/c.png"));
    ASSERT_TRUE(d.isVisible());
    EXPECT_EQ(d.lstDownloaded->count(), 2);
    // What a Cancel leaves: the stop picture, the Return button, the show buttons to use by hand.
    EXPECT_TRUE(d.imgDownloadStopped->isVisible());
    EXPECT_FALSE(d.imgShow->isVisible());
    EXPECT_TRUE(d.cmdExit->isEnabled());
    EXPECT_TRUE(d.cmdPause->isEnabled());
    // The window stays stopped: no show step comes (a show would take its first step at once).
    QTest::qWait(1500);
    EXPECT_EQ(d.windowTitle(), frmDownload::caption(QStringLiteral("Download Stopped")));
    EXPECT_EQ(d.cmdPause->text(), QStringLiteral("V"));
    EXPECT_FALSE(d.timerShow->enabled());
    EXPECT_FALSE(d.imgShow->isVisible());
    d.cmdExit_Click();
}

// The Pause button still shows while "Finished Saving!" does: a click on it then leaves the
// finished run finished. No "Paused Download Operation", no run waiting to be continued: the
// pause and stop buttons go, and Return comes.
TEST_F(DownloadScreenTest, APauseClickedAfterTheFinishLeavesTheRunFinished)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    const RealTime realTime(&clock.clock);
    LoopbackServer server;
    server.serve("/a.png", LoopbackServer::bytes(png(Qt::red), "image/png"));
    server.serve("/b.png", LoopbackServer::bytes(png(Qt::blue), "image/png"));
    const QString folder = freshFolder(QStringLiteral("finished"));
    frmDownload& d = prepare(server, {"/a.png", "/b.png"}, folder, true, false);
    const QString finished = frmDownload::caption(QStringLiteral("Finished Saving!"));
    int presses = 0;
    bool paused = false;
    QObject::connect(d.cmdPauseDownload, &QPushButton::pressed, [&presses] { ++presses; });
    // The run happens inside Form_Load; the click comes from a timer inside it.
    QTimer clicker;
    QObject::connect(&clicker, &QTimer::timeout, [&] {
        if (presses == 0 && d.windowTitle() == finished && d.cmdPauseDownload->isVisible()) {
            QTest::mouseClick(d.cmdPauseDownload, Qt::LeftButton);
        } else if (!paused && d.cmdPauseDownload->text() == QLatin1String("&Run")) {
            // Taken as a pause: continued again, so that the run still ends and the test with it.
            paused = true;
            d.cmdPauseDownload_Click();
        }
    });
    clicker.start(10);

    d.Form_Load();
    clicker.stop();

    EXPECT_EQ(presses, 1) << "the click during the finish";
    EXPECT_FALSE(paused) << "the finished run was paused";
    EXPECT_EQ(d.windowTitle(), finished);
    EXPECT_EQ(everything(folder), (QStringList{"1_a.png", "1_b.png"}));
    EXPECT_FALSE(d.cmdPauseDownload->isVisible());
    EXPECT_FALSE(d.cmdCancel->isEnabled());
    EXPECT_TRUE(d.cmdExit->isEnabled());
    EXPECT_FALSE(d.imgDownloadPaused->isVisible());
    d.cmdExit_Click();
}

// After a run has saved a picture, the favourites on a memory card (exFAT through FUSE) while
// another program keeps category 4's folder locked: a click on slot 4 waits for the lock, the
// window painting meanwhile, then "Error Copying Favorite" says the folder is in use. A click on
// slot 5 made during the wait files nothing then, and is carried out once the box is answered.
TEST_F(DownloadScreenRunTest, AClickMadeWhileACopyWaitsForTheFoldersLockIsCarriedOutAfterTheBox)
{
    const LockedCard card(TestEnv::makeDir(QStringLiteral("locked-card")), 4);
    if (!card.mounted())
        GTEST_SKIP() << card.whyNotMounted().toStdString();
    ASSERT_EQ(card.whyNot(), QString());
    LoopbackServer server;
    server.serve("/a.png", LoopbackServer::bytes(png(Qt::red), "image/png"));
    const QString folder = freshFolder(QStringLiteral("saved-for-slots"));
    frmDownload& d = prepare(server, {"/a.png"}, folder, true, false);
    d.Form_Load();
    ASSERT_EQ(everything(folder), QStringList{"1_a.png"});
    ASSERT_EQ(dialogs.messageTitles(), QStringList());
    Dialogs::setInstance(nullptr); // the real boxes from here on
    expectTheClickDuringALockWaitCarriedOutAfterItsBox(card, d.lblSlot[4], d.lblSlot[5], 5, QStringLiteral("1_a.png"));
    EXPECT_EQ(d.lblInfo2->text(), QStringLiteral("Favorite Pictures Updated"));
    d.cmdExit_Click();
}

} // namespace
