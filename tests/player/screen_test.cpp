// The player on a real X display with a window manager: its slots as a user clicks them.
#include "tests/player/PlayerFixture.h"
#include "tests/support/LockWaitClicks.h"

#include "platform/ImageButton.h"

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
    for (const int n : {4, 5})
        ASSERT_TRUE(QTest::qWaitFor([&] { return TestX::onTopAtItsCentre(w->lblSlot[n]); }, 60000))
            << "slot " << n << " is not shown";

    const LockWaitClicks clicks = LockWaitClicks::run(w->lblSlot[4], w->lblSlot[5], card.category(5));
    EXPECT_EQ(clicks.titles, QStringList{"Error Copying Favorite"});
    EXPECT_EQ(clicks.said, QStringLiteral("The file could not be copied to the favorites folder: ") + card.category(4)
                               + QStringLiteral("/clip.avi cannot be made: the folder ") + card.category(4)
                               + QStringLiteral(" is in use by another program"));
    EXPECT_TRUE(clicks.secondClicked) << "no timer ran while the copy waited for the folder's lock";
    EXPECT_TRUE(clicks.painted) << "the window did not paint while the copy waited";
    EXPECT_EQ(clicks.filedMeanwhile, QStringList()) << "a click was taken in the middle of the copy";
    EXPECT_EQ(card.entries(4), QStringList());
    EXPECT_TRUE(QTest::qWaitFor([&] { return card.entries(5) == QStringList{"clip.avi"}; }, 60000))
        << "the click on slot 5 made during the wait was lost; its folder holds: "
        << card.entries(5).join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(w->lblInfo2->text(), QStringLiteral("Favorite Movies Updated"));
}

} // namespace
