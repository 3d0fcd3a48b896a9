#include "engines/media/MediaDevice.h"
#include "engines/show/LocalNames.h"
#include "tests/engines/media/MediaFixtures.h"
#include "tests/support/HangGuard.h"
#include "tests/support/TestEnv.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Mode = MediaStatus::Mode;

QString movie(const QString& name, double seconds = 2.0, bool video = true)
{
    return MediaFixtures::make(TestEnv::root() + QStringLiteral("/media"), name, seconds, video);
}

// Polls until `done` holds or `ms` passed.
bool waitUntil(MediaDevice& d, const std::function<bool(const MediaStatus&)>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (done(d.status()))
            return true;
        QThread::msleep(20);
    }
    return done(d.status());
}

class MediaDeviceTest : public ::testing::Test {
protected:
    std::unique_ptr<MediaDevice> dev = makeMpvDevice(MediaFixtures::patient());
};

TEST_F(MediaDeviceTest, EveryContainerOpensStoppedAtTheStartWithItsLength)
{
    for (const char* name : {"clip.mpg", "clip.avi", "clip.wmv", "clip.mov"}) {
        SCOPED_TRACE(name);
        const QString path = movie(QString::fromLatin1(name));
        ASSERT_FALSE(path.isEmpty()) << "ffmpeg made no fixture";
        ASSERT_EQ(dev->open(path), MediaOutcome::Done);
        const MediaStatus s = dev->status();
        EXPECT_EQ(s.mode, Mode::Stopped);
        EXPECT_TRUE(s.ready);
        EXPECT_TRUE(s.hasVideo);
        EXPECT_EQ(s.positionMs, 0);
        EXPECT_NEAR(double(s.lengthMs), 2000.0, 150.0);
        EXPECT_EQ(s.speed, 1000);
    }
}

TEST_F(MediaDeviceTest, CommandsMoveTheDeviceThroughItsStates)
{
    ASSERT_EQ(dev->open(movie(QStringLiteral("states.avi"), 3.0)), MediaOutcome::Done);
    EXPECT_EQ(dev->play(false), MediaOutcome::Done);
    EXPECT_EQ(dev->status().mode, Mode::Playing);
    EXPECT_EQ(dev->pause(), MediaOutcome::Done);
    EXPECT_EQ(dev->status().mode, Mode::Paused);
    EXPECT_EQ(dev->seek(1500), MediaOutcome::Done);
    MediaStatus s = dev->status();
    EXPECT_EQ(s.mode, Mode::Stopped);
    EXPECT_NEAR(double(s.positionMs), 1500.0, 50.0);
    EXPECT_EQ(dev->seek(99999), MediaOutcome::Done);      // kept within the medium
    EXPECT_LE(dev->status().positionMs, dev->status().lengthMs);
    EXPECT_EQ(dev->seek(500), MediaOutcome::Done);
    EXPECT_EQ(dev->stop(), MediaOutcome::Done);
    s = dev->status();
    EXPECT_EQ(s.mode, Mode::Stopped);
    EXPECT_NEAR(double(s.positionMs), 500.0, 50.0);         // stop keeps the position
    EXPECT_EQ(dev->setSpeed(500), MediaOutcome::Done);
    EXPECT_EQ(dev->status().speed, 500);
    EXPECT_EQ(dev->setSpeed(1), MediaOutcome::Done);
    EXPECT_EQ(dev->status().speed, 10);
    EXPECT_EQ(dev->setVolume(40), MediaOutcome::Done);
    EXPECT_EQ(dev->close(), MediaOutcome::Done);
    EXPECT_EQ(dev->status(), MediaStatus{});
    for (MediaOutcome o : {dev->play(false), dev->pause(), dev->stop(), dev->seek(0), dev->setSpeed(1000),
                           dev->close()})
        EXPECT_EQ(o, MediaOutcome::NotOpen);
}

// A seek returns once the player has done it, in every container, an MPEG file (where the
// player restarts a little past the target) included; a seek waiting for something that never
// comes hangs (the device is patient), and is told.
TEST(MediaDeviceSeek, ASeekReturnsOnceThePlayerHasDoneItInEveryContainer)
{
    const std::unique_ptr<MediaDevice> dev = makeMpvDevice(MediaFixtures::patient());
    for (const char* name : {"seek.mpg", "seek.avi", "seek.wmv", "seek.mov"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(dev->open(movie(QString::fromLatin1(name), 3.0)), MediaOutcome::Done);
        {
            const HangGuard guard(std::string("a seek in ") + name + " waited for something that never came");
            for (const int64_t ms : {1200, 0, 2500})
                EXPECT_EQ(dev->seek(ms), MediaOutcome::Done);
        }
        EXPECT_EQ(dev->status().positionMs, 2500);
        EXPECT_EQ(dev->play(false), MediaOutcome::Done);
        EXPECT_EQ(dev->status().mode, Mode::Playing);
        EXPECT_EQ(dev->close(), MediaOutcome::Done);
    }
}

TEST_F(MediaDeviceTest, PathsThatAreNoMediumAreRefusedOrFail)
{
    const QString dir = TestEnv::makeDir(QStringLiteral("bad"));
    const QString text = dir + QStringLiteral("/notes.avi");
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(600, 'x'));
    f.close();
    // A list of files is not a medium either, whatever it names.
    const QString list = dir + QStringLiteral("/list.m3u");
    QFile l(list);
    ASSERT_TRUE(l.open(QIODevice::WriteOnly));
    l.write(movie(QStringLiteral("listed.avi")).toUtf8() + "\n");
    l.close();

    EXPECT_EQ(dev->open(dir + QStringLiteral("/missing.avi")), MediaOutcome::Refused);
    EXPECT_EQ(dev->open(dir), MediaOutcome::Refused);
    EXPECT_EQ(dev->open(dir + QStringLiteral("/a\nb.avi")), MediaOutcome::Refused);
    EXPECT_EQ(dev->open(text), MediaOutcome::Failed);
    EXPECT_EQ(dev->open(list), MediaOutcome::Failed);
    EXPECT_FALSE(dev->status().ready);
    EXPECT_EQ(dev->openDisc(QStringLiteral("/dev/sr9")), MediaOutcome::Refused);
}

// A movie whose picture track ends before its first frame (a download cut after the header, a
// picture of noise) does not open, however its sound would play; the device opens the next
// movie as before.
TEST_F(MediaDeviceTest, AMovieWhosePictureNeverGivesAFrameDoesNotOpen)
{
    const QString folder = TestEnv::root() + QStringLiteral("/damaged");
    const QString good = movie(QStringLiteral("after.mpg"));
    struct Row { const char* name; MediaFixtures::Damage damage; };
    for (const Row& r : {Row{"cut.wmv", MediaFixtures::Damage::CutAfterHeader},
                         Row{"noise.avi", MediaFixtures::Damage::GarbledPicture}}) {
        SCOPED_TRACE(r.name);
        const QString bad = MediaFixtures::makeDamaged(folder, QLatin1String(r.name), r.damage);
        ASSERT_FALSE(bad.isEmpty() || good.isEmpty()) << "ffmpeg made no fixture";
        for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(dev->open(bad), MediaOutcome::Failed);
            EXPECT_EQ(dev->status(), MediaStatus{});
            EXPECT_EQ(dev->play(false), MediaOutcome::NotOpen);
            ASSERT_EQ(dev->open(good), MediaOutcome::Done);
            EXPECT_TRUE(dev->status().hasVideo);
            EXPECT_EQ(dev->close(), MediaOutcome::Done);
        }
    }
}

// Closed, a medium's file is let go at once, whatever the medium did before: a card it played
// from can be taken out, a deleted movie's space comes back.
TEST_F(MediaDeviceTest, AClosedMediumsFileIsLetGo)
{
    enum class Step { Opened, Playing, Paused, AtItsEnd };
    struct Row { const char* name; bool video; Step step; };
    const Row rows[] = {
        {"held.mpg", true, Step::Opened}, {"held.avi", true, Step::Playing}, {"held.wmv", true, Step::Paused},
        {"held.mov", true, Step::AtItsEnd}, {"held.wav", false, Step::Playing},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const QString path = movie(QLatin1String(r.name), 2.0, r.video);
        ASSERT_FALSE(path.isEmpty()) << "ffmpeg made no fixture";
        ASSERT_EQ(dev->open(path), MediaOutcome::Done);
        if (r.step == Step::AtItsEnd) {
            ASSERT_EQ(dev->seek(dev->status().lengthMs - 300), MediaOutcome::Done);
        }
        if (r.step != Step::Opened) {
            ASSERT_EQ(dev->play(false), MediaOutcome::Done);
        }
        if (r.step == Step::Paused) {
            ASSERT_EQ(dev->pause(), MediaOutcome::Done);
        }
        if (r.step == Step::AtItsEnd) {
            ASSERT_TRUE(waitUntil(*dev, [](const MediaStatus& s) { return s.atEnd; }, 60000));
        }
        EXPECT_GE(MediaFixtures::descriptorsOn(path), 1);   // the check sees a file held
        ASSERT_EQ(dev->close(), MediaOutcome::Done);
        EXPECT_EQ(MediaFixtures::descriptorsOn(path), 0) << "the closed medium's file is still open";
    }
}

TEST_F(MediaDeviceTest, AQuoteOrCommaInTheNameReachesThePlayerWhole)
{
    const QString src = movie(QStringLiteral("plain.mpg"));
    const QString odd = TestEnv::makeDir(QStringLiteral("odd")) + QStringLiteral("/a \" b, c' ALIAS x.mpg");
    ASSERT_TRUE(QFile::copy(src, odd));
    EXPECT_EQ(dev->open(odd), MediaOutcome::Done);
    EXPECT_TRUE(dev->status().ready);
}

// A movie named by bytes that are not UTF-8 (in a folder named so, too) plays by its own name.
TEST_F(MediaDeviceTest, AMovieNamedByBytesThatAreNotUtf8Plays)
{
    QFile src(movie(QStringLiteral("plain.mpg")));
    ASSERT_TRUE(src.open(QIODevice::ReadOnly));
    const QByteArray bytes = src.readAll();
    const QByteArray folder = LocalNames::encode(TestEnv::makeDir(QStringLiteral("bytes-media"))) + "/m\xff\xfevie";
    ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
    const QByteArray name = folder + "/cl\xe9p.mpg";
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
    ::close(fd);
    ASSERT_EQ(dev->open(LocalNames::decode(name)), MediaOutcome::Done);
    EXPECT_TRUE(dev->status().ready);
    EXPECT_GT(dev->status().lengthMs, 0);
    ASSERT_EQ(dev->play(false), MediaOutcome::Done);
    EXPECT_TRUE(waitUntil(*dev, [](const MediaStatus& s) { return s.atEnd; }, 60000));
}

TEST_F(MediaDeviceTest, AtItsEndTheMediumStopsWithThePositionAtItsLength)
{
    // The last half second plays; played again from its start, the medium is seconds from its
    // end, which a busy machine does not reach between two calls.
    ASSERT_EQ(dev->open(movie(QStringLiteral("end.mpg"), 6.0)), MediaOutcome::Done);
    ASSERT_EQ(dev->seek(dev->status().lengthMs - 500), MediaOutcome::Done);
    ASSERT_EQ(dev->play(false), MediaOutcome::Done);
    ASSERT_TRUE(waitUntil(*dev, [](const MediaStatus& s) { return s.atEnd; }, 60000));
    const MediaStatus s = dev->status();
    EXPECT_EQ(s.mode, Mode::Stopped);
    EXPECT_EQ(s.positionMs, s.lengthMs);
    // Play again starts from the beginning.
    ASSERT_EQ(dev->play(false), MediaOutcome::Done);
    EXPECT_EQ(dev->status().mode, Mode::Playing);
    EXPECT_LT(dev->status().positionMs, s.lengthMs);
}

TEST_F(MediaDeviceTest, RepeatPlaysOnPastTheEnd)
{
    ASSERT_EQ(dev->open(movie(QStringLiteral("loop.wmv"), 0.5)), MediaOutcome::Done);
    ASSERT_EQ(dev->play(true), MediaOutcome::Done);
    // Wait for the event itself, the position starting over, however slow the machine.
    int64_t furthest = 0;
    ASSERT_TRUE(waitUntil(*dev, [&](const MediaStatus& s) {
        if (s.atEnd)
            return true;
        furthest = std::max(furthest, s.positionMs);
        return furthest >= 200 && s.positionMs < furthest - 100;
    }, 60000));
    const MediaStatus s = dev->status();
    EXPECT_FALSE(s.atEnd);
    EXPECT_EQ(s.mode, Mode::Playing);
}

TEST_F(MediaDeviceTest, SoundHasNoPicture)
{
    ASSERT_EQ(dev->open(movie(QStringLiteral("tone.wav"), 1.0, false)), MediaOutcome::Done);
    EXPECT_FALSE(dev->status().hasVideo);
    EXPECT_EQ(dev->trackCount(), 0);        // not a disc
}

} // namespace
