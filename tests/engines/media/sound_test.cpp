// A sound output that cannot be opened (a machine without a sound card; here the sound library
// is given a configuration without a single device, whatever the machine has) is told once in a
// process: the sound library's complaints on the error output come with the first sound, and not
// again at the sounds of other formats that follow, from the player's device as from the
// programs' own sounds (which give the output up too once the device has).
#include "engines/media/MediaDevice.h"
#include "platform/SoundPlayer.h"
#include "tests/engines/media/MediaFixtures.h"
#include "tests/platform/ProcessWatch.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <QTemporaryFile>
#include <QTest>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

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

// What this process writes on its error output while `work` runs.
QByteArray errorOutputOf(const std::function<void()>& work)
{
    QTemporaryFile file;
    if (!file.open())
        return "[no file to take the error output]";
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(file.handle(), STDERR_FILENO);
    work();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    file.seek(0);
    return file.readAll();
}

// Plays `path` with the programs' sound player to its end.
bool playSound(const QString& path)
{
    SoundPlayer& player = SoundPlayer::instance();
    return player.play(path) && QTest::qWaitFor([&] { return !player.currentPath().isEmpty(); }, kHangMs)
           && QTest::qWaitFor([&] { return player.currentPath().isEmpty(); }, kHangMs);
}

} // namespace

// The player's device, through a list of tones whose format changes at each.
TEST(SoundOutputThatCannotOpen, IsToldOnceAcrossChangesOfSoundFormat)
{
    const TestEnv::EnvOverride devices("ALSA_CONFIG_PATH", noSoundDevices());
    const QStringList tones = tonesOfFourFormats();
    ASSERT_FALSE(tones.contains(QString())) << "ffmpeg made no tone";
    MediaOutputs outputs = MediaFixtures::patient();
    outputs.audio = QStringLiteral("alsa");
    const std::unique_ptr<MediaDevice> device = makeMpvDevice(outputs);
    QList<QByteArray> said;
    for (const QString& tone : tones) {
        SCOPED_TRACE(tone.toStdString());
        said << errorOutputOf([&] {
            ASSERT_EQ(device->open(tone), MediaOutcome::Done);
            ASSERT_EQ(device->play(false), MediaOutcome::Done);
            EXPECT_TRUE(QTest::qWaitFor([&] { return device->status().atEnd; }, kHangMs)) << "it never played to its end";
        });
    }
    ASSERT_NE(said.value(0), QByteArray()) << "the output opened: there is nothing to tell";
    for (qsizetype i = 1; i < said.size(); ++i)
        EXPECT_EQ(said[i].toStdString(), "") << tones[i].toStdString();
    // The programs' sounds of this process do not try the output again either.
    SoundPlayer::setAudioOutput(QStringLiteral("alsa"));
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
