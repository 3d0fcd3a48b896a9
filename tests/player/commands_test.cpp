// The media routines: the exact commands they send, and the command interface's answers
// over a device (the fake device here; real libmpv in mci_integration_test).
#include "player/mci/DeviceMci.h"
#include "player/mci/MediaCommands.h"
#include "tests/player/PlayerFixture.h"

#include <QHash>

namespace {

// Answers send() from a table of replies (as a device would fill its buffer) and records.
class ScriptedMci final : public MciService {
public:
    // Becomes the instance for its lifetime, which is how the free media routines, taking no
    // service argument, reach it.
    ScriptedMci() { MciService::setInstance(this); }
    ~ScriptedMci() override { MciService::setInstance(nullptr); }
    QString send(const QString& c, int n) override
    {
        log << QStringLiteral("send %1: %2").arg(n).arg(c);
        // Keeps n - 1 characters, as a C buffer of n needs one for its terminator: "false" with n
        // = 5 comes back as "fals". A command missing from the table gives an empty reply, the
        // same as a device that is not open.
        return n <= 0 ? QString() : replies.value(c).left(n - 1);
    }
    void execute(const QString& c) override { log << QStringLiteral("exec: ") + c; }
    QWidget* window(long) override { return nullptr; }
    // Keyed by the exact command text, including case and spacing.
    QHash<QString, QString> replies;
    QStringList log;
};

TEST(MediaCommandsTest, RoutinesSendTheirCommandsInOrder)
{
    ScriptedDialogs dialogs;
    ScriptedMci mci;
    // PlayMedia writes -1 or 0 here, so 7 makes an untouched value recognisable.
    int16_t indR = 7;
    CloseMedia(QStringLiteral("zelvideo"));
    PlayMedia(QStringLiteral("zelvideo"), true, indR);
    EXPECT_EQ(indR, 7);   // nothing open: nothing played, nothing recorded
    // An empty mode is not "playing", so the routine sends resume and returns false. It does not
    // ask first whether a medium is present, and neither does StopMedia below.
    EXPECT_FALSE(TogglePause(QStringLiteral("zelvideo")));
    StopMedia(QStringLiteral("zelvideo"), 3000);
    EXPECT_EQ(mci.log, (QStringList{
        "send 5: status zelvideo media present",
        "send 5: status zelvideo media present",
        "send 5: status zelvideo mode", "exec: resume zelvideo",
        "exec: stop zelvideo", "exec: seek zelvideo to 3000"}));

    mci.log.clear();
    // Presence is judged by the reply being non-empty, not by its wording, so even this text
    // counts as present and lets PlayMedia and CloseMedia go ahead.
    mci.replies[QStringLiteral("status zelvideo media present")] = QStringLiteral("false");
    mci.replies[QStringLiteral("status zelvideo mode")] = QStringLiteral("playing");
    EXPECT_TRUE(IsMediaPresent(QStringLiteral("zelvideo")));      // "fals" is an answer too
    // TogglePause asks with a buffer of 5, so "playing" arrives as "play" and is compared in that
    // short form. IsPlayingMedia asks with 8, just enough for the seven letters and the
    // terminator.
    EXPECT_TRUE(TogglePause(QStringLiteral("zelvideo")));
    EXPECT_TRUE(IsPlayingMedia(QStringLiteral("zelvideo")));
    PlayMedia(QStringLiteral("zelvideo"), true, indR);
    // The flag records how the play was started: -1 for repeating, 0 for plain.
    EXPECT_EQ(indR, -1);
    PlayMedia(QStringLiteral("zelvideo"), false, indR);
    EXPECT_EQ(indR, 0);
    CloseMedia(QStringLiteral("zelvideo"));
    SetMediaSpeed(QStringLiteral("zelvideo"), 1500);
    EXPECT_EQ(mci.log, (QStringList{
        "send 5: status zelvideo media present",
        "send 5: status zelvideo mode", "exec: pause zelvideo",
        "send 8: status zelvideo mode",
        "send 5: status zelvideo media present", "exec: PLAY zelvideo Repeat",
        "send 5: status zelvideo media present", "exec: PLAY zelvideo",
        "send 5: status zelvideo media present", "exec: CLOSE zelvideo",
        "exec: SET zelvideo SPEED 1500"}));

    // IsPlayingMedia needs the whole word, so "play", which is enough for TogglePause, must fail
    // here.
    for (const char* mode : {"paused", "stopped", "seeking", "play", ""}) {
        mci.replies[QStringLiteral("status zelvideo mode")] = QLatin1String(mode);
        EXPECT_FALSE(IsPlayingMedia(QStringLiteral("zelvideo"))) << mode;
    }
    mci.replies[QStringLiteral("status zelvideo window handle")] = QStringLiteral("1234");
    EXPECT_EQ(GetMediaWindow(QStringLiteral("zelvideo")), 1234);
    // A reply that is not a number yields handle 0, not an error.
    mci.replies[QStringLiteral("status zelvideo window handle")] = QStringLiteral("none");
    EXPECT_EQ(GetMediaWindow(QStringLiteral("zelvideo")), 0);
}

TEST(MediaCommandsTest, OpenChoosesTheWayBySendingType)
{
    ScriptedDialogs dialogs;
    ScriptedMci mci;
    // The quotes keep the space in "a b.avi" inside one path, and 42 is passed on as the parent
    // window.
    OpenMedia(QStringLiteral("/m/a b.avi"), QStringLiteral("zelvideo"), QStringLiteral("avi"), 42);
    // This type goes by send(), with neither TYPE nor parent in the command, unlike the avi and
    // DVD opens around it.
    OpenMedia(QStringLiteral("/m/c.mpg"), QStringLiteral("zelvideo"), QStringLiteral("MPG"), 42);
    OpenMedia(QStringLiteral("/m/d.vob"), QStringLiteral("zelvideo"), QStringLiteral("DVD"), 42);
    EXPECT_TRUE(dialogs.messages().isEmpty());
    // An unknown type sends no OPEN at all, but the time format command still follows, so the log
    // ends with two of them in a row. The message quotes the type in the caller's own spelling.
    OpenMedia(QStringLiteral("/m/e.xyz"), QStringLiteral("zelvideo"), QStringLiteral("xYz"), 42);
    EXPECT_EQ(mci.log, (QStringList{
        "exec: OPEN \"/m/a b.avi\" TYPE AVIVIDEO ALIAS zelvideo parent 42",
        "send 0: set zelvideo time format milliseconds",
        "send 0: OPEN \"/m/c.mpg\" ALIAS zelvideo",
        "send 0: set zelvideo time format milliseconds",
        "exec: OPEN \"/m/d.vob\" TYPE MPEGVideo ALIAS zelvideo parent 42",
        "send 0: set zelvideo time format milliseconds",
        "send 0: set zelvideo time format milliseconds"}));
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("Sorry,"));
    EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("FileType \"xYz\" Unreconized"));
}

// The command interface over a device: replies cut to the buffer, failing executes shown.
TEST(DeviceMciTest, RepliesFollowTheDeviceAndTheBuffer)
{
    ScriptedDialogs dialogs;
    FakeMediaDevice::World world;
    // Lengths are looked up by bare file name, so this applies to the clip whatever folder it lies
    // in.
    world.lengths[QStringLiteral("clip.avi")] = 90500;
    DeviceMci mci([&](quintptr) { return std::make_unique<FakeMediaDevice>(world); }, false);
    const QString clip = mediaFile(QStringLiteral("clip.avi"));
    struct Row { const char* command; int buf; const char* reply; };
    // Opened by execute(), so a failure would leave a box and break the check for no messages
    // further down.
    mci.execute(QStringLiteral("OPEN \"%1\" TYPE AVIVIDEO ALIAS zelvideo parent 1").arg(clip));
    // The rows run in order on one open device, and each relies on the state left by those before
    // it. The buffer size cuts replies: "stopped" in 5 gives "stop", and a size of 0 gives
    // nothing. Commands that are not queries reply with an empty string. A seek during play ends
    // in "stopped", while "play from 1000" both moves and starts.
    const Row rows[] = {
        {"status zelvideo mode", 256, "stopped"},
        {"status zelvideo mode", 5, "stop"},
        {"status zelvideo media present", 5, "true"},
        {"status zelvideo length", 256, "90500"},
        {"status zelvideo start position", 256, "0"},
        {"status zelvideo speed", 256, "1000"},
        {"status zelvideo speed", 0, ""},
        {"PLAY zelvideo", 256, ""},
        {"status zelvideo mode", 8, "playing"},
        {"status zelvideo mode", 5, "play"},
        {"pause zelvideo", 256, ""},
        {"status zelvideo mode", 256, "paused"},
        {"resume zelvideo", 256, ""},
        {"status zelvideo mode", 256, "playing"},
        {"seek zelvideo to 65000", 256, ""},
        {"status zelvideo mode", 256, "stopped"},
        {"status zelvideo position", 256, "65000"},
        {"play zelvideo from 1000", 256, ""},
        {"status zelvideo position", 256, "1000"},
        {"status zelvideo mode", 256, "playing"},
        {"SET zelvideo SPEED 500", 256, ""},
        {"status zelvideo speed", 256, "500"},
        {"stop zelvideo", 256, ""},
        {"status zelvideo mode", 256, "stopped"},
        {"status zelvideo bogus", 256, ""},
        {"CLOSE zelvideo", 256, ""},
        {"status zelvideo media present", 5, ""},
        {"status zelvideo mode", 256, ""},
    };
    for (const Row& r : rows)
        EXPECT_EQ(mci.send(QLatin1String(r.command), r.buf), QLatin1String(r.reply)) << r.command;
    // The unknown status item and the queries after CLOSE fail quietly, because they went through
    // send().
    EXPECT_TRUE(dialogs.messages().isEmpty());

    // Executes that fail show one box each; sends never show one.
    mci.execute(QStringLiteral("stop zelvideo"));
    mci.execute(QStringLiteral("OPEN \"%1/none.avi\" TYPE AVIVIDEO ALIAS zelvideo parent 1").arg(TestEnv::root()));
    // The clip itself exists and opened before, so it is the sequencer type that is turned down.
    mci.execute(QStringLiteral("OPEN \"%1\" TYPE sequencer ALIAS zelvideo parent 1").arg(clip));
    // Nothing is open, so this fails as well, but as a send it must not add a fourth box.
    mci.send(QStringLiteral("resume zelvideo"), 0);
    ASSERT_EQ(dialogs.messages().size(), 3);
    // Each box says in words what failed and names the file, never the raw command.
    const QStringList texts = dialogs.messageTexts();
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("No movie is open."))) << texts[0].toStdString();
    EXPECT_TRUE(texts[1].endsWith(TestEnv::root() + QStringLiteral("/none.avi"))) << texts[1].toStdString();
    EXPECT_TRUE(texts[2].startsWith(QStringLiteral("MIDI files cannot be played here."))) << texts[2].toStdString();
    EXPECT_TRUE(texts[2].endsWith(clip)) << texts[2].toStdString();
    for (const QString& t : texts)
        EXPECT_FALSE(t.contains(QStringLiteral("ALIAS"), Qt::CaseInsensitive) || t.contains(QStringLiteral("zelvideo"))) << t.toStdString();
    // A path that would end its quotes early is refused, not split into words.
    mci.send(QStringLiteral("OPEN \"%1\" ALIAS x \".avi\" ALIAS zelvideo").arg(clip), 0);
    // Neither alias may have come into being, not the x inside the quoted part nor the zelvideo at
    // the end; an empty reply is how a missing medium shows.
    EXPECT_EQ(mci.send(QStringLiteral("status zelvideo media present"), 5), QString());
    EXPECT_EQ(mci.send(QStringLiteral("status x media present"), 5), QString());
}

// The fake device takes its repeat setting from each play call, so a bare resume repeats only if
// the command interface remembers the last PLAY and passes the setting on again.
TEST(DeviceMciTest, ResumeCarriesOnThePlayAsItWasStarted)
{
    ScriptedDialogs dialogs;
    FakeMediaDevice::World world;
    DeviceMci mci([&](quintptr) { return std::make_unique<FakeMediaDevice>(world); }, false);
    const QString clip = mediaFile(QStringLiteral("again.mpg"));
    mci.send(QStringLiteral("OPEN \"%1\" ALIAS zelvideo").arg(clip), 0);
    struct Row { const char* command; const char* play; };
    const Row rows[] = {
        {"PLAY zelvideo Repeat", "play repeat"},
        {"resume zelvideo", "play repeat"},         // after a pause too
        {"play zelvideo from 1000", "play repeat"}, // the seek bar moves the play on
        {"PLAY zelvideo", "play"},
        {"resume zelvideo", "play"},
    };
    for (const Row& r : rows) {
        // Pausing logs "pause", so a command that failed to start play would leave that as the
        // last entry and be caught.
        mci.execute(QStringLiteral("pause zelvideo"));
        mci.execute(QLatin1String(r.command));
        EXPECT_EQ(world.log.last(), QLatin1String(r.play)) << r.command;
    }
    // A new open starts plainly.
    mci.execute(QStringLiteral("CLOSE zelvideo"));
    // The alias is free again after CLOSE, so the same name can be used for a fresh open of the
    // same file.
    mci.send(QStringLiteral("OPEN \"%1\" ALIAS zelvideo").arg(clip), 0);
    mci.execute(QStringLiteral("resume zelvideo"));
    EXPECT_EQ(world.log.last(), QStringLiteral("play"));
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST(DeviceMciTest, DiscCommandsAnswerFromTheDrive)
{
    ScriptedDialogs dialogs;
    FakeLauncher launcher;
    // Marks the eject program as available to the fake launcher, which records the call in place
    // of running anything.
    launcher.onPath[QStringLiteral("eject")] = true;
    FakeMediaDevice::World world;
    // Three starts, so the disc has three tracks, numbered from 1 in the commands: track 2 begins
    // at the second entry, 200000.
    world.discs[QStringLiteral("/dev/sr0")] = {0, 200000, 410000};
    DeviceMci mci([&](quintptr) { return std::make_unique<FakeMediaDevice>(world); }, false);
    mci.execute(QStringLiteral("open /dev/sr0 type cdaudio alias cdplayer"));
    EXPECT_EQ(mci.send(QStringLiteral("status cdplayer number of tracks"), 256), QStringLiteral("3"));
    EXPECT_EQ(mci.send(QStringLiteral("status cdplayer position track 2"), 256), QStringLiteral("200000"));
    // The device answers -1 for a track past the last; the caller must see an empty reply, not
    // that number.
    EXPECT_EQ(mci.send(QStringLiteral("status cdplayer position track 4"), 256), QString());
    const QString id = mci.send(QStringLiteral("info cdplayer identity"), 64);
    // Only the length is checked; the CD form's label test counts on the same eight characters.
    EXPECT_EQ(id.size(), 8);
    // The command names just the alias, so the drive path handed to eject has to be the one
    // remembered from the open.
    mci.execute(QStringLiteral("set cdplayer door open"));
    ASSERT_EQ(launcher.calls.size(), 1);
    EXPECT_EQ(launcher.calls[0].program, QStringLiteral("eject"));
    EXPECT_EQ(launcher.calls[0].args, QStringList{QStringLiteral("/dev/sr0")});
    EXPECT_TRUE(dialogs.messages().isEmpty());
    // This drive is not in the world's list, so openDisc fails and the execute shows one box.
    mci.execute(QStringLiteral("open /dev/sr7 type cdaudio alias other"));
    EXPECT_EQ(dialogs.messages().size(), 1);
}

} // namespace
