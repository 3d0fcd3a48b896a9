// A sound output that fails for a moment costs no time and comes back: the medium opened while it
// fails (at a change of sound format) opens and plays to its end in silence, and the next one is
// heard, by the player's device as by the programs' own sounds. The media library's file output
// stands in for a sound card: it opens its file (audiodump.wav in the current folder) afresh each
// time the output is opened, and cannot while a folder stands under that name, as a sound server
// that restarts cannot be reached for a moment.
#include "engines/media/MediaDevice.h"
#include "platform/SoundPlayer.h"
#include "tests/engines/media/MediaFixtures.h"
#include "tests/support/HangGuard.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr int kHangMs = 120000;
const QString kOutputFile = QStringLiteral("audiodump.wav");

// A movie of 0.6 s whose sound has the rate and channels given.
QString movie(const char* rate, const char* channels)
{
    return MediaFixtures::makeFrom(TestEnv::root() + QStringLiteral("/movies"),
                                   QStringLiteral("movie-%1-%2.avi").arg(QLatin1String(rate), QLatin1String(channels)),
                                   0.6, QStringLiteral("testsrc=size=64x48:rate=25:duration=0.6"),
                                   {QStringLiteral("-ar"), QLatin1String(rate), QStringLiteral("-ac"), QLatin1String(channels)});
}

// What the file output wrote: its rate and how many seconds of sound (0 when there is no such
// file).
struct Written {
    quint32 rate = 0;
    double seconds = 0;
};
Written written(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = f.read(44);
    if (head.size() < 44 || !head.startsWith("RIFF"))
        return {};
    const quint32 bytesPerSecond = qFromLittleEndian<quint32>(head.constData() + 28);
    return {qFromLittleEndian<quint32>(head.constData() + 24),
            bytesPerSecond ? double(f.size() - 44) / bytesPerSecond : 0.0};
}

// One of the two kinds of player, playing each medium to its end and letting it go, as the
// movie player does at each change of movie and a program at each sound.
struct Player {
    const char* name;
    // Plays `path` to its end: false when it did not open or play.
    std::function<bool(const QString& path)> play;
    // Done with playing: the output is closed, its file whole.
    std::function<void()> end;
};

} // namespace

TEST(SoundOutputThatFailsForAMoment, IsHeardAgainWithTheNextMedium)
{
    // The second movie's sound is of another format, for which the output is opened again;
    // played once more after it, only a player that lets a failed output go opens it again.
    const QString first = movie("44100", "2");
    const QString second = movie("8000", "1");
    ASSERT_FALSE(first.isEmpty() || second.isEmpty()) << "ffmpeg made no movie";
    QTemporaryDir here;
    const QString was = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(here.path()));
    struct Restore {
        QString dir;
        ~Restore() { QDir::setCurrent(dir); }
    } restore{was};

    MediaOutputs outputs = MediaFixtures::patient();
    outputs.audio = QStringLiteral("pcm");
    std::unique_ptr<MediaDevice> device;
    SoundPlayer::setAudioOutput(QStringLiteral("pcm"));
    const Player players[] = {
        {"the player's device",
         [&](const QString& path) {
             if (!device)
                 device = makeMpvDevice(outputs);
             return device->open(path) == MediaOutcome::Done && device->play(false) == MediaOutcome::Done
                    && QTest::qWaitFor([&] { return device->status().atEnd; }, kHangMs) && device->close() == MediaOutcome::Done;
         },
         [&] { device.reset(); }},
        {"the programs' sounds",
         [](const QString& path) {
             SoundPlayer& player = SoundPlayer::instance();
             return player.play(path) && QTest::qWaitFor([&] { return !player.currentPath().isEmpty(); }, kHangMs)
                    && QTest::qWaitFor([&] { return player.currentPath().isEmpty(); }, kHangMs);
         },
         [] {}},
    };
    for (const Player& p : players) {
        SCOPED_TRACE(p.name);
        const HangGuard guard(std::string("a medium of ") + p.name);
        QFile::remove(kOutputFile);
        ASSERT_TRUE(p.play(first));
        ASSERT_EQ(written(kOutputFile).rate, 44100u) << "the file output did not open";
        // The output cannot be opened for the next medium, which plays all the same, in silence
        // (a wait for it that never ends is told by the guard).
        ASSERT_TRUE(QFile::remove(kOutputFile));
        ASSERT_TRUE(QDir().mkdir(kOutputFile));
        EXPECT_TRUE(p.play(second)) << "a medium did not play where its sound output failed";
        // It can again for the one after: that one is heard.
        ASSERT_TRUE(QDir().rmdir(kOutputFile));
        EXPECT_TRUE(p.play(second));
        p.end();
        const Written w = written(kOutputFile);
        EXPECT_EQ(w.rate, 8000u) << "the sound output was not tried again";
        EXPECT_GT(w.seconds, 0.5) << "the medium after was not heard whole";
    }
}
