// The media engine when the player refuses a request: libmpv itself answers the request with an
// error (refusing/RefusingMpv.cpp, found first through LD_LIBRARY_PATH), with the x11 video
// output drawing into a window on a private X display (run under xvfb-run).
#include "engines/media/MediaDevice.h"
#include "tests/engines/media/MediaFixtures.h"
#include "tests/engines/media/ShownSurface.h"
#include "tests/support/TestEnv.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {

using Mode = MediaStatus::Mode;

// The call that needed the refused request fails, as the device's other failures do, and the
// device reports what the player really does: a play it did not take whole leaves the medium
// standing, an open leaves nothing open. The device goes on working once nothing is refused.
TEST(MediaRefusal, TheCallWhoseRequestIsRefusedFailsAndTheDeviceReportsWhatThePlayerDoes)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run under xvfb-run";
    ASSERT_TRUE(qEnvironmentVariable("LD_LIBRARY_PATH").contains(QLatin1String("refusing")));
    const QString clip = MediaFixtures::make(TestEnv::root() + QStringLiteral("/media"), QStringLiteral("r.mpg"), 3.0);
    ASSERT_FALSE(clip.isEmpty()) << "ffmpeg made no fixture";
    ShownSurface shown;
    ASSERT_TRUE(shown.show(120000));
    const MediaOutputs outputs = shown.outputs();

    enum class Step { Open, Play, PlayRepeat, Close };
    struct Row { const char* refused; Step step; MediaOutcome outcome; Mode mode; };
    const Row rows[] = {
        {"", Step::Play, MediaOutcome::Done, Mode::Playing},            // the requests pass on
        {"pause=yes", Step::Open, MediaOutcome::Failed, Mode::NotReady},
        {"loop-file", Step::Open, MediaOutcome::Failed, Mode::NotReady},
        {"speed", Step::Open, MediaOutcome::Failed, Mode::NotReady},
        {"pause=no", Step::Play, MediaOutcome::Failed, Mode::Stopped},
        {"loop-file=inf", Step::PlayRepeat, MediaOutcome::Failed, Mode::Stopped},
        {"force-window", Step::Close, MediaOutcome::Failed, Mode::NotReady},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.refused);
        std::unique_ptr<MediaDevice> dev = makeMpvDevice(outputs);
        struct Unset { ~Unset() { qunsetenv("REFUSED_MPV_REQUESTS"); } } unset;
        if (r.step != Step::Open) {
            ASSERT_EQ(dev->open(clip), MediaOutcome::Done);
        }
        if (r.step == Step::Close) {
            ASSERT_EQ(dev->play(false), MediaOutcome::Done);
        }
        qputenv("REFUSED_MPV_REQUESTS", r.refused);
        const MediaOutcome o = r.step == Step::Open         ? dev->open(clip)
                               : r.step == Step::Play       ? dev->play(false)
                               : r.step == Step::PlayRepeat ? dev->play(true)
                                                            : dev->close();
        EXPECT_EQ(o, r.outcome);
        EXPECT_EQ(dev->status().mode, r.mode);
        qunsetenv("REFUSED_MPV_REQUESTS");
        if (!dev->status().ready) {
            ASSERT_EQ(dev->open(clip), MediaOutcome::Done);
        }
        EXPECT_EQ(dev->play(false), MediaOutcome::Done);
        EXPECT_EQ(dev->status().mode, Mode::Playing);
        EXPECT_EQ(dev->close(), MediaOutcome::Done);
    }
}

} // namespace
