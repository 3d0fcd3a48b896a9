// The CD player, drive picker and about forms on the fake device (no drive on this machine).
#include "player/cdplayer/cdplayer.h"
#include "tests/player/PlayerFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {

// Adds a folder with two empty files in the place of drives; only sr1 has a disc in the fake
// world.
class CdTest : public PlayerTest {
protected:
    QString devDir;
    void SetUp() override
    {
        PlayerTest::SetUp();
        devDir = TestEnv::makeDir(QStringLiteral("dev"));
        for (const char* n : {"sr0", "sr1"}) {
            QFile f(devDir + QLatin1Char('/') + QLatin1String(n));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        // Four track starts; the fake device adds 180000 ms to the last, making the disc 795000 ms
        // long.
        world.discs[devDir + QStringLiteral("/sr1")] = {0, 200000, 410000, 615000};
    }
    void TearDown() override
    {
        // The form must go while the fixture's clock, dialogs and command service still exist;
        // those members are destroyed only after TearDown.
        delete cdplayer::instance();
        PlayerTest::TearDown();
    }
    std::optional<QString> probe(const QString& d) const
    {
        // An empty optional means no disc, which keeps sr0 out of the picker.
        if (d.endsWith(QLatin1String("sr1"))) return QStringLiteral("Audio CD");
        return std::nullopt;
    }
};

TEST_F(CdTest, ThePickerListsDrivesWithADiscAndOpensTheChosenOne)
{
    driveselect picker;
    picker.GetAllCDROMS(devDir, [this](const QString& d) { return probe(d); });
    const QString entry = devDir + QStringLiteral("/sr1 [Audio CD]");
    ASSERT_EQ(picker.Combo1->count(), 1);
    EXPECT_EQ(picker.Combo1->currentText(), entry);
    cdplayer* cd = cdplayer::instance();
    EXPECT_EQ(cd->Combo2->count(), 1);
    EXPECT_EQ(cd->windowTitle(), QStringLiteral("CD Player v1.0"));
    // Cleared so that the comparison below covers just what Command1_Click sends.
    recorder.log.clear();
    picker.Command1_Click();
    EXPECT_TRUE(picker.isHidden());
    EXPECT_FALSE(cd->isHidden());
    // Exact equality also fixes the order, the track count being read before the time format is
    // set, and rules out extra commands.
    EXPECT_EQ(recorder.log, (QStringList{
        "exec: open " + devDir + "/sr1 type cdaudio alias cdplayer",
        "send 256: status cdplayer number of tracks",
        "exec: set cdplayer time format milliseconds"}));
    ASSERT_EQ(cd->Combo1->count(), 4);
    EXPECT_EQ(cd->Combo1->itemText(3), QStringLiteral("Track 4"));
    EXPECT_EQ(cd->Combo1->currentText(), QStringLiteral("Track 1"));
    EXPECT_TRUE(dialogs.messages().isEmpty());

    // Choosing a track stops at its start; Play goes on from there.
    cd->Command1_Click();
    // Index 2 is the third track, so the device has to land on the third start, 410000.
    cd->Combo1->setCurrentIndex(2);
    cd->Combo1_Click();
    EXPECT_EQ(device->mode(), MediaStatus::Mode::Stopped);
    EXPECT_EQ(device->status().positionMs, 410000);
    cd->Command1_Click();
    EXPECT_TRUE(playing());

    // One snapshot of the labels, a second after the form was made.
    device->playTo(425000);
    clock->advance(1000);
    // 425000 ms lies between the starts 410000 and 615000, hence track 3, and 425 seconds read as
    // 7:05.
    EXPECT_EQ(cd->Label1->text(), QStringLiteral("Track 3"));
    EXPECT_TRUE(cd->Label2->text().startsWith(QLatin1String("CDID ")));
    // Five characters of "CDID " and eight of the disc's identity.
    EXPECT_EQ(cd->Label2->text().size(), 13);
    EXPECT_EQ(cd->Label3->text(), QStringLiteral("Time 7:05"));
    device->playTo(500000);
    clock->advance(3000);
    // 500 seconds would read 8:20, so the old text shows that the labels are not refreshed after
    // the first snapshot.
    EXPECT_EQ(cd->Label3->text(), QStringLiteral("Time 7:05"));

    // Closing the form stops and closes the device.
    cd->Form_Unload();
    EXPECT_FALSE(device->isOpen());
}

TEST_F(CdTest, WithNoDiscNothingIsListedAndTheLabelsKeepOnlyTheirPrefixes)
{
    driveselect picker;
    picker.GetAllCDROMS(devDir, [](const QString&) { return std::nullopt; });
    EXPECT_EQ(picker.Combo1->count(), 0);
    picker.Command1_Click();                 // OK with an empty list: the open fails visibly
    // Of the three commands OK sends, the track count goes by send(), which shows no box; the two
    // executes fail with one box each.
    EXPECT_EQ(dialogs.messages().size(), 2); // the open and the time format
    cdplayer* cd = cdplayer::instance();
    EXPECT_EQ(cd->Combo1->count(), 0);
    clock->advance(1000);
    EXPECT_EQ(cd->Label1->text(), QStringLiteral("Track "));
    EXPECT_EQ(cd->Label2->text(), QStringLiteral("CDID "));
    // Unlike the other two labels, this one has no prefix left when there is no time to show.
    EXPECT_EQ(cd->Label3->text(), QString());
    about box;
    EXPECT_EQ(box.windowTitle(), QStringLiteral("About Palvesse"));
    EXPECT_EQ(box.Label1->text(), QStringLiteral("Click Me"));
}

} // namespace
