// The player on a real X display with a window manager: its slots as a user clicks them.
#include "tests/player/PlayerFixture.h"
#include "tests/support/BoxOverPicker.h"
#include "tests/support/LockWaitClicks.h"
#include "tests/support/WindowManager.h"
#include "tests/support/XWindows.h"

#include "platform/ImageButton.h"
#include "platform/Settings.h"
#include "player/window/PlayerSettings.h"

#include <QLabel>
#include <QTest>

namespace {

// The player window shown, with the real boxes.
class PlayerScreenTest : public PlayerTest {
protected:
    void SetUp() override
    {
        const QString wm = TestX::startWindowManager(); // on the xcb platform only
        ASSERT_TRUE(wm.isEmpty()) << wm.toStdString();
        PlayerTest::SetUp();
        Dialogs::setInstance(nullptr);
        load();
        ASSERT_TRUE(QTest::qWaitFor([this] { return TestX::viewable(w.get()); }, 60000));
    }
};

// The favourites on a memory card (exFAT through FUSE) while another program keeps category 4's
// folder locked: a click on slot 4 waits for the lock, the window painting meanwhile, then
// "Error Copying Favorite" says the folder is in use. A click on slot 5 made during the wait
// files nothing then, and is carried out once the box is answered.
TEST_F(PlayerScreenTest, AClickMadeWhileACopyWaitsForTheFoldersLockIsCarriedOutAfterTheBox)
{
    const QString base = TestEnv::makeDir(QStringLiteral("locked-card"));
    const LockedCard card(base, 4);
    if (!card.mounted())
        GTEST_SKIP() << card.whyNotMounted().toStdString();
    ASSERT_EQ(card.whyNot(), QString());
    w->strCurrentFile = mediaFile(QStringLiteral("clip.avi"), 5000);
    expectTheClickDuringALockWaitCarriedOutAfterItsBox(card, w->lblSlot[4], w->lblSlot[5], 5, QStringLiteral("clip.avi"));
    EXPECT_EQ(w->lblInfo2->text(), QStringLiteral("Favorite Movies Updated"));
}

// The target folder's button, then at once Open: the desktop's opener fails on the folder while
// the Open picker is up. Its box opens over the picker and stays above it and the player's window
// whatever the user clicks, and one click on its OK answers it.
TEST_F(PlayerScreenTest, TheFolderBoxOverTheOpenPickerStaysAboveWhateverIsClicked)
{
    const TestX::HeldFailingOpener opener;
    Settings::set(QLatin1String(PlayerSettings::kDestination), TestEnv::makeDir(QStringLiteral("target")));
    Launcher::setInstance(nullptr); // the real starts
    const QString seen = TestX::boxOverPickerAfterClicks(w.get(), opener, [this] { w->Image18_Click(); },
                                                         [this] { w->cmdOpen_Click(); },
                                                         QStringLiteral("Error Opening Target Folder"));
    Launcher::setInstance(&launcher);
    EXPECT_EQ(seen, QString());
}

} // namespace
