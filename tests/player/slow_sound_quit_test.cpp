// The player program while a movie plays through a sound output that takes its sound slowly (a
// real ALSA device writing into a pipe that a reader empties at half the sound's pace): each quit
// signal is taken while the output holds the media library up, so the window thread never waits on
// the library for it; the program ends once the library ends.
#include "tests/engines/media/MediaFixtures.h"
#include "tests/engines/media/SlowSound.h"
#include "tests/platform/ProcessWatch.h"
#include "tests/support/TestEnv.h"

#include "platform/Settings.h"

#include <QFile>
#include <QProcess>
#include <QTest>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>

namespace {
constexpr int kHangMs = 120000;
const QString kApp = QStringLiteral("Tarvek32");
const QString kSection = QStringLiteral("MoviePlayerSettings");
} // namespace

TEST(PlayerOnASlowSoundOutput, EachQuitSignalEndsItWhileAMoviePlays)
{
    const SlowSound::Output output = SlowSound::make(QStringLiteral("slow-sound"), SlowSound::kRealTime / 2);
    ASSERT_FALSE(output.config.isEmpty()) << "no configuration for the slow output";
    const QString movie = MediaFixtures::make(TestEnv::root() + QStringLiteral("/media"), QStringLiteral("long.mpg"), 60.0,
                                              true, QStringLiteral("160x120"));
    ASSERT_FALSE(movie.isEmpty()) << "ffmpeg made no fixture";
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        const TestEnv::FreshUser user = TestEnv::FreshUser::named(QStringLiteral("quit-%1").arg(signal));
        QFile list(user.data + QStringLiteral("/mplayer.txt"));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly) && list.write(QFile::encodeName(movie) + "\r\n") > 0);
        list.close();
        QProcess player;
        player.setProcessChannelMode(QProcess::MergedChannels);
        player.setProcessEnvironment(user.environment({QStringLiteral("TARVEK_AUDIO_OUTPUT=alsa"),
                                                       QStringLiteral("ALSA_CONFIG_PATH=") + output.config,
                                                       QStringLiteral("TARVEK_VIDEO_OUTPUT")}));
        const long long before = output.taken();
        player.start(TestEnv::programDir() + QStringLiteral("/cinvor"), {});
        ASSERT_TRUE(player.waitForStarted(kHangMs)) << player.errorString().toStdString();
        // The movie plays: the output has taken a second of its sound.
        ASSERT_TRUE(QTest::qWaitFor([&] { return output.taken() > before + SlowSound::kRealTime; }, kHangMs))
            << "the movie's sound never reached the output: " << ProcessWatch::said(player);
        // The library is held in a write to the output; the quit writes the window's place first.
        ASSERT_TRUE(output.hold(kHangMs, player.processId())) << "the output was never written to: " << ProcessWatch::said(player);
        user.inSettings([] { Settings::remove(kApp, kSection, QStringLiteral("Top")); });
        ::kill(pid_t(player.processId()), signal);
        bool placeWritten = false;
        const bool taken = QTest::qWaitFor([&] {
            user.inSettings([&] { placeWritten = Settings::contains(kApp, kSection, QStringLiteral("Top")); });
            return placeWritten || player.state() == QProcess::NotRunning;
        }, kHangMs);
        output.release();
        EXPECT_TRUE(taken && placeWritten) << "the quit waited on the held media library: " << ProcessWatch::said(player);
        ASSERT_TRUE(ProcessWatch::ends(player));
        EXPECT_EQ(player.exitStatus(), QProcess::NormalExit) << ProcessWatch::said(player);
        EXPECT_EQ(player.exitCode(), 0) << ProcessWatch::said(player);
    }
}
