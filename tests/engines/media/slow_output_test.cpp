// A sound output that takes its sound slowly (a real ALSA device writing into a pipe that a reader
// empties at half the sound's pace, SlowSound.h) holds the media library up while it takes what it
// is given; held by the test, it holds the library up until the test lets it go. Nothing the
// player's window asks of its device waits for the library: the status at each tick of the window,
// the volume, the speed, a pause, a play, a seek and a play from there, and a stop each hand their
// request over and return while the library is held, and the status tells what they asked for; the
// library carries them out once the output takes sound again. Nor does a program's sound wait: a
// new one, the question of what plays, a stop. A call that waited would wait for ever: the output
// is let go only after the call, and the hang guard tells which call it was.
#include "engines/media/MediaDevice.h"
#include "platform/SoundPlayer.h"
#include "tests/engines/media/MediaFixtures.h"
#include "tests/engines/media/SlowSound.h"
#include "tests/support/HangGuard.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

constexpr int kHangMs = 120000;

// Runs `calls` while the output holds the library up, then lets it go.
void whileHeld(const SlowSound::Output& output, const std::string& what, const std::function<void()>& calls)
{
    const struct Release {
        const SlowSound::Output& output;
        ~Release() { output.release(); }
    } release{output};
    ASSERT_TRUE(output.hold(kHangMs)) << "the output never held up the library before the " << what;
    const HangGuard guard("the " + what + " waited for the held media library");
    calls();
}

} // namespace

TEST(SlowSoundOutput, NothingTheWindowAsksOfItsDeviceWaitsForTheLibrary)
{
    const SlowSound::Output output = SlowSound::make(QStringLiteral("slow-sound"), SlowSound::kRealTime / 2);
    ASSERT_FALSE(output.config.isEmpty()) << "no configuration for the slow output";
    const TestEnv::EnvOverride alsa("ALSA_CONFIG_PATH", QFile::encodeName(output.config));
    const QString movie = MediaFixtures::make(TestEnv::root() + QStringLiteral("/media"), QStringLiteral("long.mpg"), 40.0);
    ASSERT_FALSE(movie.isEmpty()) << "ffmpeg made no fixture";
    MediaOutputs outputs = MediaFixtures::patient();
    outputs.audio = QStringLiteral("alsa");
    const std::unique_ptr<MediaDevice> device = makeMpvDevice(outputs);
    ASSERT_EQ(device->open(movie), MediaOutcome::Done);
    ASSERT_EQ(device->play(false), MediaOutcome::Done);
    MediaStatus s;
    // The window's ticks until `done` holds for the status, bounded only by a hang: a busy machine
    // may keep the reader of the output, and so the library, from a core for a while.
    const auto ticksUntil = [&](const std::function<bool()>& done) {
        return QTest::qWaitFor([&] {
            s = device->status();
            return done();
        }, kHangMs);
    };
    // The output takes the sound (a second of it) and the library tells where it plays.
    ASSERT_TRUE(ticksUntil([&] { return s.positionMs > 0 && output.taken() > SlowSound::kRealTime; }))
        << "the slow output took no sound";

    int64_t before = s.positionMs;
    whileHeld(output, "status, volume and speed", [&] {
        for (int tick = 0; tick < 4; ++tick)
            EXPECT_EQ(device->status().mode, MediaStatus::Mode::Playing);
        EXPECT_EQ(device->setVolume(50), MediaOutcome::Done);
        EXPECT_EQ(device->setSpeed(1000), MediaOutcome::Done);
    });
    EXPECT_TRUE(ticksUntil([&] { return s.positionMs > before; })) << "the medium does not play on";

    before = s.positionMs;
    whileHeld(output, "pause and play", [&] {
        EXPECT_EQ(device->pause(), MediaOutcome::Done);
        EXPECT_EQ(device->status().mode, MediaStatus::Mode::Paused);
        EXPECT_EQ(device->play(false), MediaOutcome::Done);
        EXPECT_EQ(device->status().mode, MediaStatus::Mode::Playing);
    });
    EXPECT_TRUE(ticksUntil([&] { return s.positionMs > before; })) << "the medium does not play on after the pause";

    // A seek and a play from there, as the window's position bar asks while the medium plays.
    whileHeld(output, "seek and play", [&] {
        EXPECT_EQ(device->seek(30000), MediaOutcome::Done);
        EXPECT_EQ(device->play(false), MediaOutcome::Done);
        s = device->status();
        EXPECT_EQ(s.mode, MediaStatus::Mode::Playing);
        EXPECT_EQ(s.positionMs, 30000);
    });
    EXPECT_TRUE(ticksUntil([&] { return s.mode == MediaStatus::Mode::Playing && s.positionMs > 30000; }))
        << "the medium did not play from where it was sent";

    whileHeld(output, "stop", [&] {
        EXPECT_EQ(device->stop(), MediaOutcome::Done);
        EXPECT_EQ(device->status().mode, MediaStatus::Mode::Stopped);
    });
    s = device->status();
    EXPECT_EQ(s.mode, MediaStatus::Mode::Stopped);
    EXPECT_GT(s.positionMs, 30000);
    EXPECT_EQ(device->close(), MediaOutcome::Done);
}

TEST(SlowSoundOutput, NothingAProgramAsksOfItsSoundsWaitsForTheLibrary)
{
    // A quarter of the sound's pace: the library is held up the longer.
    const SlowSound::Output output = SlowSound::make(QStringLiteral("slow-sounds"), SlowSound::kRealTime / 4);
    ASSERT_FALSE(output.config.isEmpty()) << "no configuration for the slow output";
    const TestEnv::EnvOverride alsa("ALSA_CONFIG_PATH", QFile::encodeName(output.config));
    const QString folder = TestEnv::root() + QStringLiteral("/sounds");
    const QStringList sounds{MediaFixtures::make(folder, QStringLiteral("first.wav"), 30.0, false),
                             MediaFixtures::make(folder, QStringLiteral("second.wav"), 30.0, false)};
    ASSERT_FALSE(sounds.contains(QString())) << "ffmpeg made no fixture";
    SoundPlayer::setAudioOutput(QStringLiteral("alsa"));
    SoundPlayer& player = SoundPlayer::instance();
    const auto takesSound = [&] {
        const long long taken = output.taken();
        return QTest::qWaitFor([&] { return output.taken() > taken + SlowSound::kRealTime / 4; }, kHangMs);
    };
    // Twice: the first sound starts the output (after the stop of the round before), the second
    // replaces it while the library is held.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(player.play(sounds[0]));
        ASSERT_TRUE(takesSound()) << "the slow output took no sound";
        whileHeld(output, "new sound", [&] {
            EXPECT_TRUE(player.play(sounds[1]));
            EXPECT_EQ(player.currentPath(), QFileInfo(sounds[1]).absoluteFilePath());
        });
        EXPECT_TRUE(takesSound()) << "the output took no more sound";
        whileHeld(output, "question of what plays and stop", [&] {
            EXPECT_EQ(player.currentPath(), QFileInfo(sounds[1]).absoluteFilePath());
            player.stop();
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return player.currentPath().isEmpty(); }, kHangMs)) << "the stopped sound still plays";
    }
}
