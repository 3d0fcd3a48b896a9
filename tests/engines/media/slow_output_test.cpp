// A sound output that takes its sound slowly (a real ALSA device writing into a pipe that a reader
// empties at half the sound's pace, SlowSound.h) holds the player up while it takes what it is
// given. Nothing the player's window asks of its device waits for the player meanwhile: the status
// at each tick of the window, a pause, a play, a seek and a play from there, the volume, the speed
// and a stop each return at once, and the status tells where the medium plays all the same. Nor
// does a program's sound: a new one, the question of what plays, a stop.
#include "engines/media/MediaDevice.h"
#include "platform/SoundPlayer.h"
#include "tests/engines/media/MediaFixtures.h"
#include "tests/engines/media/SlowSound.h"
#include "tests/support/TestEnv.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

constexpr int kHangMs = 120000;
// Far above what a call that does not wait takes (well under a millisecond), far below what a
// wait for the held-up player costs here (from a good part of a second to several).
constexpr qint64 kWaitBoundMs = 250;
constexpr int kTickMs = 250;   // the window's position tick while a medium plays

// The longest of the calls timed, and which it was.
struct Longest {
    qint64 ms = 0;
    std::string which;
    void time(const char* what, const std::function<void()>& call)
    {
        QElapsedTimer t;
        t.start();
        call();
        if (t.elapsed() > ms) {
            ms = t.elapsed();
            which = what;
        }
    }
};

} // namespace

TEST(SlowSoundOutput, NothingTheWindowAsksOfItsDeviceWaitsForThePlayer)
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
    // The output takes the sound (a second of it) and the player tells where it plays.
    ASSERT_TRUE(QTest::qWaitFor([&] { return device->status().positionMs > 0 && output.taken() > SlowSound::kRealTime; },
                                kHangMs))
        << "the slow output took no sound";

    Longest longest;
    const auto timed = [&](const char* what, const std::function<void()>& call) { longest.time(what, call); };
    MediaStatus s;
    // The window's ticks for `ms`, each timed; the last status in `s`.
    const auto ticks = [&](int ms) {
        for (int i = 0; i < ms / kTickMs; ++i) {
            timed("status", [&] { s = device->status(); });
            QTest::qWait(kTickMs);
        }
    };
    // Ticks until `done` holds for the status, bounded only by a hang: a busy machine may keep the
    // reader of the output, and so the player, from a core for a while.
    const auto ticksUntil = [&](const std::function<bool()>& done) {
        QElapsedTimer waited;
        waited.start();
        do
            ticks(kTickMs);
        while (!done() && waited.elapsed() < kHangMs);
    };
    ticks(2000);
    EXPECT_EQ(s.mode, MediaStatus::Mode::Playing);
    const int64_t before = s.positionMs;
    timed("volume", [&] { EXPECT_EQ(device->setVolume(50), MediaOutcome::Done); });
    timed("speed", [&] { EXPECT_EQ(device->setSpeed(1000), MediaOutcome::Done); });
    ticksUntil([&] { return s.positionMs > before; });
    EXPECT_GT(s.positionMs, before) << "the medium does not play on";
    timed("pause", [&] { EXPECT_EQ(device->pause(), MediaOutcome::Done); });
    ticksUntil([&] { return s.mode == MediaStatus::Mode::Paused; });
    EXPECT_EQ(s.mode, MediaStatus::Mode::Paused);
    timed("play", [&] { EXPECT_EQ(device->play(false), MediaOutcome::Done); });
    ticks(1000);
    // A seek and a play from there, as the window's position bar asks while the medium plays.
    timed("seek and play", [&] {
        EXPECT_EQ(device->seek(30000), MediaOutcome::Done);
        EXPECT_EQ(device->play(false), MediaOutcome::Done);
    });
    ticksUntil([&] { return s.mode == MediaStatus::Mode::Playing && s.positionMs >= 30000; });
    EXPECT_EQ(s.mode, MediaStatus::Mode::Playing);
    EXPECT_GE(s.positionMs, 30000) << "the medium did not play from where it was sent";
    timed("stop", [&] { EXPECT_EQ(device->stop(), MediaOutcome::Done); });
    ticksUntil([&] { return s.mode == MediaStatus::Mode::Stopped; });
    EXPECT_EQ(s.mode, MediaStatus::Mode::Stopped);
    EXPECT_LT(longest.ms, kWaitBoundMs) << "the " << longest.which << " waited for the player (" << longest.ms << " ms)";
    EXPECT_EQ(device->close(), MediaOutcome::Done);
}

TEST(SlowSoundOutput, NothingAProgramAsksOfItsSoundsWaitsForThePlayer)
{
    // A quarter of the sound's pace: the player is held up the longer.
    const SlowSound::Output output = SlowSound::make(QStringLiteral("slow-sounds"), SlowSound::kRealTime / 4);
    ASSERT_FALSE(output.config.isEmpty()) << "no configuration for the slow output";
    const TestEnv::EnvOverride alsa("ALSA_CONFIG_PATH", QFile::encodeName(output.config));
    const QString folder = TestEnv::root() + QStringLiteral("/sounds");
    const QStringList sounds{MediaFixtures::make(folder, QStringLiteral("first.wav"), 30.0, false),
                             MediaFixtures::make(folder, QStringLiteral("second.wav"), 30.0, false)};
    ASSERT_FALSE(sounds.contains(QString())) << "ffmpeg made no fixture";
    SoundPlayer::setAudioOutput(QStringLiteral("alsa"));
    SoundPlayer& player = SoundPlayer::instance();
    Longest longest;
    // Each sound in turn, the first replacing one that plays (the last of the round before).
    for (int round = 0; round < 2; ++round) {
        for (const QString& sound : sounds) {
            const long long taken = output.taken();
            longest.time("new sound", [&] { EXPECT_TRUE(player.play(sound)); });
            ASSERT_TRUE(QTest::qWaitFor([&] { return output.taken() > taken + SlowSound::kRealTime / 4; }, kHangMs))
                << "the slow output took no sound";
            for (int i = 0; i < 4; ++i) {
                longest.time("question of what plays", [&] { EXPECT_EQ(player.currentPath(), QFileInfo(sound).absoluteFilePath()); });
                QTest::qWait(kTickMs);
            }
        }
        longest.time("stop", [&] { player.stop(); });
        EXPECT_TRUE(QTest::qWaitFor([&] { return player.currentPath().isEmpty(); }, kHangMs)) << "the stopped sound still plays";
    }
    EXPECT_LT(longest.ms, kWaitBoundMs) << "the " << longest.which << " waited for the player (" << longest.ms << " ms)";
}
