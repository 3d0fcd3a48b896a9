// The player program while a movie plays through a sound output that takes its sound slowly (a
// real ALSA device writing into a pipe that a reader empties at half the sound's pace, which holds
// the media library up while it takes what it is given): each quit signal ends it without the
// window thread waiting on the library, so the quit costs little more than the library's own end
// on that output.
#include "tests/engines/media/MediaFixtures.h"
#include "tests/engines/media/SlowSound.h"
#include "tests/platform/ProcessWatch.h"
#include "tests/support/TestEnv.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>

namespace {
constexpr int kHangMs = 120000;
// Far above a quit on this output (the library's own end takes about a second here, the program's
// a few tenths more), below what the waits on the library cost (several seconds).
constexpr qint64 kQuitBoundMs = 3000;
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
        QTest::qWait(1000);
        QElapsedTimer quit;
        quit.start();
        ::kill(pid_t(player.processId()), signal);
        ASSERT_TRUE(ProcessWatch::ends(player));
        const qint64 took = quit.elapsed();
        EXPECT_EQ(player.exitStatus(), QProcess::NormalExit) << ProcessWatch::said(player);
        EXPECT_EQ(player.exitCode(), 0) << ProcessWatch::said(player);
        EXPECT_LT(took, kQuitBoundMs) << "the quit waited on the media library";
        std::printf("quit by %s: %lld ms\n", strsignal(signal), static_cast<long long>(took));
    }
}
