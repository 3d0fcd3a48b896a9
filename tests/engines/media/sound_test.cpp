// A sound output that cannot be opened (a machine without a sound card, as this one: the media
// library's own choice; or the sound library given a configuration without a single device,
// whatever the machine has) costs no time and is told once in a process: every medium opens and
// plays to its end, silently; the sound libraries' complaints on the error output come with the
// first sound, and not again at the sounds that follow, which try the output again, from the
// player's device as from the programs' own sounds.
#include "engines/media/MediaDevice.h"
#include "platform/SoundPlayer.h"
#include "tests/engines/media/MediaFixtures.h"
#include "tests/engines/media/SoundHere.h"
#include "tests/platform/ProcessWatch.h"
#include "tests/support/ErrorOutput.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr int kHangMs = ProcessWatch::kHangMs;

// A configuration of the sound library without any device: its output "alsa" cannot open.
QByteArray noSoundDevices()
{
    const QString path = TestEnv::root() + QStringLiteral("/no-sound-devices.conf");
    QFile f(path);
    return f.open(QIODevice::WriteOnly) ? QFile::encodeName(path) : QByteArray();
}

// A tone of 0.6 s in each of four sound formats (rate and channels), one after the other.
QStringList tonesOfFourFormats()
{
    const QString folder = TestEnv::makeDir(QStringLiteral("tones"));
    QStringList tones;
    for (const auto& [rate, channels] : {std::pair{"8000", "1"}, {"22050", "2"}, {"44100", "1"}, {"48000", "2"}})
        tones << MediaFixtures::makeFrom(folder, QStringLiteral("tone-%1-%2.wav").arg(rate, channels), 0.6, QString(),
                                         {QStringLiteral("-ar"), QLatin1String(rate), QStringLiteral("-ac"), QLatin1String(channels)});
    return tones;
}

// Plays `path` with the programs' sound player to its end.
bool playSound(const QString& path)
{
    SoundPlayer& player = SoundPlayer::instance();
    return player.play(path) && QTest::qWaitFor([&] { return !player.currentPath().isEmpty(); }, kHangMs)
           && QTest::qWaitFor([&] { return player.currentPath().isEmpty(); }, kHangMs);
}

} // namespace

// The player's device on this machine's own output chain, through a list of tones whose format
// changes at each, closed after each as the player closes a movie before the next: each opens and
// plays, and the output is tried again with each.
TEST(SoundOutputThatCannotOpen, IsToldOnceAcrossChangesOfMovieAndSoundFormat)
{
    const QStringList tones = tonesOfFourFormats();
    ASSERT_FALSE(tones.contains(QString())) << "ffmpeg made no tone";
    MediaOutputs outputs = MediaFixtures::patient();
    outputs.audio = QString();   // the media library's own choice
    QList<QByteArray> said;
    {
        const std::unique_ptr<MediaDevice> device = makeMpvDevice(outputs);
        for (const QString& tone : tones) {
            SCOPED_TRACE(tone.toStdString());
            said << errorOutputOf([&] {
                ASSERT_EQ(device->open(tone), MediaOutcome::Done);
                ASSERT_EQ(device->play(false), MediaOutcome::Done);
                EXPECT_TRUE(QTest::qWaitFor([&] { return device->status().atEnd; }, kHangMs)) << "it never played to its end";
                EXPECT_EQ(device->close(), MediaOutcome::Done);
            });
        }
    }
    // Asked once the library has been quieted, so that asking says nothing that counts.
    const QByteArray here = soundOutputHere(tones[0]);
    if (here != "null")
        GTEST_SKIP() << "this machine opens the sound output " << here.constData() << ": nothing fails to open";
    ASSERT_NE(said.value(0), QByteArray()) << "the sound libraries said nothing of the output that failed";
    for (qsizetype i = 1; i < said.size(); ++i)
        EXPECT_EQ(said[i].toStdString(), "") << tones[i].toStdString();
    // Nor do the programs' sounds of this process, which try the output again with each sound.
    SoundPlayer::setAudioOutput(QString());
    const QByteArray sounds = errorOutputOf([&] {
        for (const QString& tone : tones.mid(0, 2))
            EXPECT_TRUE(playSound(tone)) << tone.toStdString();
    });
    EXPECT_EQ(sounds.toStdString(), "");
}

// The programs' sounds in a process of their own (the platform tool plays the tones one after
// the other, naming each on its output before it starts).
TEST(SoundOutputThatCannotOpen, IsToldOnceByTheProgramsSounds)
{
    const QStringList tones = tonesOfFourFormats();
    ASSERT_FALSE(tones.contains(QString())) << "ffmpeg made no tone";
    QByteArray out;
    ASSERT_EQ(ProcessWatch::runTool(QStringList{QStringLiteral("sounds")} + tones, &out,
                                    {QStringLiteral("TARVEK_AUDIO_OUTPUT=alsa"),
                                     QStringLiteral("ALSA_CONFIG_PATH=") + QFile::decodeName(noSoundDevices())}),
              0)
        << out.constData();
    // What came with each tone: the lines after its name, up to the next one.
    QList<QByteArray> said;
    for (const QByteArray& line : out.split('\n')) {
        if (line.startsWith("sound "))
            said << QByteArray();
        else if (!said.isEmpty() && !line.isEmpty())
            said.last() += line + '\n';
    }
    ASSERT_EQ(said.size(), tones.size()) << out.constData();
    ASSERT_NE(said[0], QByteArray()) << "the output opened: there is nothing to tell";
    for (qsizetype i = 1; i < said.size(); ++i)
        EXPECT_EQ(said[i].toStdString(), "") << tones[i].toStdString();
}

// A sound is the player's from its play until the player lets it go, however late the caller
// looks: a busy machine may keep the caller from a core for longer than the whole sound.
TEST(ProgramsSounds, AreHeldFromTheirPlayUntilTheyEndHoweverLateTheCallerLooks)
{
    const QString tone = MediaFixtures::makeFrom(TestEnv::makeDir(QStringLiteral("held")), QStringLiteral("tone.wav"),
                                                 0.6, QString(), {});
    ASSERT_FALSE(tone.isEmpty()) << "ffmpeg made no tone";
    SoundPlayer& player = SoundPlayer::instance();
    ASSERT_TRUE(player.play(tone));
    QThread::msleep(1500); // the tone of 0.6 s plays through meanwhile
    EXPECT_EQ(player.currentPath(), QFileInfo(tone).absoluteFilePath());
    EXPECT_TRUE(QTest::qWaitFor([&] { return player.currentPath().isEmpty(); }, kHangMs));
}

// A sound stopped before the player started it is no longer the player's once the player has
// taken the stop, although the player never tells that sound's end: it does not count as playing.
TEST(ProgramsSounds, ASoundStoppedBeforeItStartedIsNotHeld)
{
    const QString tone = MediaFixtures::makeFrom(TestEnv::makeDir(QStringLiteral("stopped")), QStringLiteral("tone.wav"),
                                                 0.6, QString(), {});
    ASSERT_FALSE(tone.isEmpty()) << "ffmpeg made no tone";
    SoundPlayer& player = SoundPlayer::instance();
    // A few times: the stop meets the load at a different step of it each time.
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(player.play(tone));
        player.stop();
        ASSERT_TRUE(QTest::qWaitFor([&] { return player.currentPath().isEmpty(); }, kHangMs))
            << "the sound stopped before it started still counts as playing";
    }
}
