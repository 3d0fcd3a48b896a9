// The command interface on real libmpv with null outputs, on movies made by ffmpeg.
#include "player/mci/DeviceMci.h"
#include "player/mci/MediaCommands.h"
#include "engines/media/MediaDevice.h"
#include "platform/Dialogs.h"
#include "tests/engines/media/MediaFixtures.h"
#include "tests/player/WatchedDevice.h"
#include "tests/support/TestEnv.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// How long a wait for an event may last before it counts as a hang.
constexpr int kHangMs = 120000;

// Each test gets a fresh command interface over a real libmpv device. SetUp installs it as the
// MciService instance, which is how OpenMedia, PlayMedia and the other free functions come to act
// on the device that q() asks.
class MciIntegrationTest : public ::testing::Test {
protected:
    // Declared before mci, so it is destroyed after it: members go in reverse order.
    ScriptedDialogs dialogs;
    DeviceMci mci{[](quintptr) { return makeMpvDevice(MediaFixtures::patient()); }, false};
    void SetUp() override { MciService::setInstance(&mci); }
    // Runs before the members are destroyed, so the service is not left pointing at a dead mci.
    void TearDown() override { MciService::setInstance(nullptr); }
    QString movie(const QString& name, double seconds = 2.0)
    {
        return MediaFixtures::make(TestEnv::root() + QStringLiteral("/media"), name, seconds);
    }
    // Asks the fixture's own mci directly, whichever instance is installed at the time. buf is the
    // room given for the reply.
    QString q(const char* c, int buf = 256) { return mci.send(QLatin1String(c), buf); }
};

TEST_F(MciIntegrationTest, CommandStringsDriveTheDeviceOnEveryContainer)
{
    struct Row { const char* name; const char* type; };
    // The type goes to OpenMedia as it stands and need not match the extension: the wmv opens as
    // MPG, the vob as DVD.
    for (const Row& r : {Row{"m.mpg", "MPG"}, Row{"m.avi", "AVI"}, Row{"m.wmv", "MPG"}, Row{"v.vob", "DVD"}}) {
        SCOPED_TRACE(r.name);
        // The vob row has its movie made as v.mpg; the block below copies that to a file with the
        // vob name.
        QString path = movie(QLatin1String(r.name).endsWith(QLatin1String("vob")) ? QStringLiteral("v.mpg")
                                                                                : QLatin1String(r.name));
        ASSERT_FALSE(path.isEmpty());
        if (QLatin1String(r.name) == QLatin1String("v.vob")) {
            const QString vob = TestEnv::root() + QStringLiteral("/media/v.vob");
            // QFile::copy does not overwrite, so a v.vob already in the folder stays and is the
            // one opened.
            QFile::copy(path, vob);
            path = vob;
        }
        OpenMedia(path, QStringLiteral("zelvideo"), QLatin1String(r.type), 1);
        EXPECT_EQ(q("status zelvideo mode"), QStringLiteral("stopped"));
        EXPECT_EQ(q("status zelvideo media present", 5), QStringLiteral("true"));
        // Lengths are in milliseconds: the default 2.0 s movie should answer 2000, and anything
        // from 1850 to 2150 passes.
        EXPECT_NEAR(q("status zelvideo length").toDouble(), 2000.0, 150.0);
        EXPECT_EQ(q("status zelvideo start position"), QStringLiteral("0"));
        EXPECT_EQ(GetMediaSpeed(QStringLiteral("zelvideo")), QStringLiteral("1000"));
        int16_t indR = 0;
        PlayMedia(QStringLiteral("zelvideo"), false, indR);
        EXPECT_TRUE(IsPlayingMedia(QStringLiteral("zelvideo")));
        EXPECT_TRUE(TogglePause(QStringLiteral("zelvideo")));
        EXPECT_EQ(q("status zelvideo mode"), QStringLiteral("paused"));
        SeekMedia(QStringLiteral("zelvideo"), 1200);
        // The movie is still paused here, so the position does not run on between the seek and the
        // question, and a margin of 50 ms is enough.
        EXPECT_NEAR(q("status zelvideo position").toDouble(), 1200.0, 50.0);
        // Speeds are in thousandths of the normal one, so 1500 is one and a half times the 1000
        // read after the open.
        SetMediaSpeed(QStringLiteral("zelvideo"), 1500);
        EXPECT_EQ(q("status zelvideo speed"), QStringLiteral("1500"));
        StopMedia(QStringLiteral("zelvideo"), 0);
        EXPECT_EQ(q("status zelvideo position"), QStringLiteral("0"));
        CloseMedia(QStringLiteral("zelvideo"));
        // A closed alias answers with an empty string, not with "stopped". The next row can then
        // open under the same alias.
        EXPECT_EQ(q("status zelvideo mode"), QString());
    }
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(MciIntegrationTest, TheEndIsTheLengthAndMissingOrForeignFilesFail)
{
    OpenMedia(movie(QStringLiteral("end.mpg"), 0.6), QStringLiteral("zelvideo"), QStringLiteral("MPG"), 1);
    int16_t indR = 0;
    PlayMedia(QStringLiteral("zelvideo"), false, indR);
    QElapsedTimer t;
    t.start();
    // The loop ends either at the movie's end or at the time limit; the assertion after it tells
    // the two apart.
    while (IsPlayingMedia(QStringLiteral("zelvideo")) && t.elapsed() < kHangMs)
        QThread::msleep(20);
    ASSERT_FALSE(IsPlayingMedia(QStringLiteral("zelvideo"))) << "[still playing after " << kHangMs / 1000 << " s]";
    EXPECT_EQ(q("status zelvideo mode"), QStringLiteral("stopped"));
    // Running out leaves the position at the length, here compared as exact text, whereas
    // StopMedia with 0 above brought it back to 0.
    EXPECT_EQ(q("status zelvideo position"), q("status zelvideo length"));
    CloseMedia(QStringLiteral("zelvideo"));

    // Executed opens report failures in a box; sent opens stay silent.
    OpenMedia(TestEnv::root() + QStringLiteral("/none.avi"), QStringLiteral("zelvideo"), QStringLiteral("AVI"), 1);
    // The count runs on through the test: 1 after this AVI open, still 1 after the failed MPG
    // open, 2 after the AVI open of the odd name.
    EXPECT_EQ(dialogs.messages().size(), 1);
    const QString text = TestEnv::makeDir(QStringLiteral("foreign")) + QStringLiteral("/readme.mpg");
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The extension says movie but the content does not, so this open has to fail on what the file
    // holds.
    f.write(QByteArray(1000, 'x'));
    f.close();
    OpenMedia(text, QStringLiteral("zelvideo"), QStringLiteral("MPG"), 1);
    EXPECT_EQ(dialogs.messages().size(), 1);
    EXPECT_FALSE(IsMediaPresent(QStringLiteral("zelvideo")));
    // A name that holds a double quote cannot break out of its token.
    const QString odd = TestEnv::root() + QStringLiteral("/media/x\" ALIAS other \"y.mpg");
    // The copy holds a real movie, so its content gives no reason to refuse it. Were the quote to
    // end the token, the rest of the name would read as ALIAS other, which is why both aliases are
    // checked below.
    QFile::copy(movie(QStringLiteral("end.mpg"), 0.6), odd);
    OpenMedia(odd, QStringLiteral("zelvideo"), QStringLiteral("AVI"), 1);
    EXPECT_FALSE(IsMediaPresent(QStringLiteral("zelvideo")));
    EXPECT_FALSE(IsMediaPresent(QStringLiteral("other")));
    EXPECT_EQ(dialogs.messages().size(), 2);
}

// The open of a prepared file starts at once on a thread of its own, and the open command for
// that file takes its result instead of opening the file again; it answers as a plain open does.
TEST_F(MciIntegrationTest, AnOpenPreparedAheadIsTakenByTheOpenCommandAndAnswersAsAPlainOpenDoes)
{
    const QString a = movie(QStringLiteral("ahead.mpg"));
    const QString b = movie(QStringLiteral("other.avi"));
    const QString text = TestEnv::makeDir(QStringLiteral("ahead")) + QStringLiteral("/notes.mpg");
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(7000, 'x'));
    }
    // plays says whether the open leaves a movie present, boxes how many messages it may show.
    struct Row { QString prepared, opened, type; bool plays; int boxes; };
    const Row rows[] = {
        {a, a, QStringLiteral("MPG"), true, 0},         // the prepared file itself
        {a, b, QStringLiteral("AVI"), true, 0},         // another file: opened in the same device
        {text, text, QStringLiteral("MPG"), false, 0},  // refused ahead: a sent open stays silent
        {text, text, QStringLiteral("AVI"), false, 1},  // an executed one says so, with the name
    };
    for (const Row& r : rows) {
        SCOPED_TRACE((r.prepared + QStringLiteral(" -> ") + r.opened + QLatin1Char(' ') + r.type).toStdString());
        // Emptied for each row, so that boxes counts that row's messages alone.
        dialogs.calls.clear();
        OpenWatch watch;
        DeviceMci ahead{[&watch](quintptr) {
            return std::make_unique<WatchedDevice>(makeMpvDevice(MediaFixtures::patient()), watch);
        }, false};
        // OpenMedia must reach the interface that prepared the file. The fixture's own is put back
        // at the end of the row, before ahead goes out of scope.
        MciService::setInstance(&ahead);
        ahead.prepareOpen(QStringLiteral("zelvideo"), r.prepared);
        ASSERT_TRUE(watch.waitForOpen(r.prepared, kHangMs)) << "the prepared file was not opened ahead";
        EXPECT_FALSE(IsMediaPresent(QStringLiteral("zelvideo")));   // nothing is open before the command
        OpenMedia(r.opened, QStringLiteral("zelvideo"), r.type, 1);
        QStringList opens;
        for (const OpenWatch::Open& o : watch.opens())
            opens << o.path;
        // A file opened as prepared appears once, even when it was refused, so a failure is taken
        // over and not tried again. Preparing a and opening b gives two opens, a then b.
        QStringList expected{r.prepared};
        if (r.opened != r.prepared)
            expected << r.opened;
        EXPECT_EQ(opens, expected);
        EXPECT_EQ(IsMediaPresent(QStringLiteral("zelvideo")), r.plays);
        // Fatal on a mismatch, because the next check reads the first message.
        ASSERT_EQ(dialogs.messages().size(), r.boxes);
        if (r.boxes) {
            EXPECT_TRUE(dialogs.messages()[0].text.contains(r.opened)) << dialogs.messages()[0].text.toStdString();
        }
        if (r.plays) {
            // Asked of ahead, since q() would ask the fixture's mci, which has nothing open.
            EXPECT_EQ(ahead.send(QStringLiteral("status zelvideo mode"), 256), QStringLiteral("stopped"));
            EXPECT_NEAR(ahead.send(QStringLiteral("status zelvideo length"), 256).toDouble(), 2000.0, 150.0);
            int16_t indR = 0;
            PlayMedia(QStringLiteral("zelvideo"), false, indR);
            EXPECT_TRUE(IsPlayingMedia(QStringLiteral("zelvideo")));
            // The next file replaces it in the same device.
            CloseMedia(QStringLiteral("zelvideo"));
            // The list of opens was read before this one, so it does not disturb the comparison
            // above.
            OpenMedia(a, QStringLiteral("zelvideo"), QStringLiteral("MPG"), 1);
            EXPECT_TRUE(IsMediaPresent(QStringLiteral("zelvideo")));
        }
        ahead.shutdown();
        MciService::setInstance(&mci);
    }
    // Prepared and never opened: the end waits for it and leaves nothing open.
    DeviceMci unused{[](quintptr) { return makeMpvDevice(MediaFixtures::patient()); }, false};
    unused.prepareOpen(QStringLiteral("zelvideo"), a);
    unused.shutdown();
    // unused is never installed as the instance, so it is asked directly. The empty reply is the
    // one a closed alias gives.
    EXPECT_EQ(unused.send(QStringLiteral("status zelvideo media present"), 5), QString());
}

} // namespace
