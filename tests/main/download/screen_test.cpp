// The download window on a real X display: how a run that stops ends on screen.
#include "tests/main/download/LoopbackRun.h"
#include "tests/main/download/Pictures.h"
#include "tests/support/SmallDisk.h"

#include "platform/FormTimer.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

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

} // namespace
