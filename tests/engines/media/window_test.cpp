// The media engine drawing into a window with the x11 video output, on a private X display (run
// under xvfb-run).
#include "engines/media/MediaDevice.h"
#include "tests/engines/media/MediaFixtures.h"
#include "tests/engines/media/ShownSurface.h"
#include "tests/support/TestEnv.h"

#include <QGuiApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Mode = MediaStatus::Mode;
constexpr int kHangMs = 120000;

// Held, a play leaves the medium standing on its picture while it reports playing, however long;
// released, the medium plays on. A pause meanwhile holds past the release. A device that draws
// in no window has no picture to hold, and plays at once.
TEST(MediaPictureHold, AHeldPlayStandsOnItsPictureUntilReleased)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run under xvfb-run";
    const QString clip = MediaFixtures::make(TestEnv::root() + QStringLiteral("/media"), QStringLiteral("held.mpg"), 6.0);
    ASSERT_FALSE(clip.isEmpty()) << "ffmpeg made no fixture";
    ShownSurface shown;
    ASSERT_TRUE(shown.show(kHangMs));
    const MediaOutputs drawn = shown.outputs();

    std::unique_ptr<MediaDevice> dev = makeMpvDevice(drawn);
    ASSERT_EQ(dev->open(clip), MediaOutcome::Done);
    dev->holdPicture(true);
    ASSERT_EQ(dev->play(false), MediaOutcome::Done);
    // Where the play started until the player tells its first picture's time (a few ms on).
    const int64_t at = dev->status().positionMs;
    QTest::qWait(1000);   // a medium let go would be a second on by now
    EXPECT_EQ(dev->status().mode, Mode::Playing);
    EXPECT_LT(dev->status().positionMs, at + 500) << "the held medium plays on";
    dev->holdPicture(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dev->status().positionMs > at + 200; }, kHangMs)) << "the released medium stands";

    ASSERT_EQ(dev->seek(0), MediaOutcome::Done);
    dev->holdPicture(true);
    ASSERT_EQ(dev->play(false), MediaOutcome::Done);
    ASSERT_EQ(dev->pause(), MediaOutcome::Done);
    const int64_t paused = dev->status().positionMs;
    dev->holdPicture(false);
    QTest::qWait(1000);
    EXPECT_EQ(dev->status().mode, Mode::Paused);
    EXPECT_EQ(dev->status().positionMs, paused) << "the release played a paused medium";
    EXPECT_EQ(dev->close(), MediaOutcome::Done);

    std::unique_ptr<MediaDevice> windowless = makeMpvDevice(MediaFixtures::patient());
    ASSERT_EQ(windowless->open(clip), MediaOutcome::Done);
    windowless->holdPicture(true);
    ASSERT_EQ(windowless->play(false), MediaOutcome::Done);
    EXPECT_TRUE(QTest::qWaitFor([&] { return windowless->status().positionMs > 200; }, kHangMs)) << "a device without a window held";
}

} // namespace
