// Movie lists handed to a player that runs: its list emptied under it by another program, and a
// show handed over by a second start of the program, on real libmpv drawing on a private X display,
// with the program itself started as the main window and the viewer start it.
#include "engines/media/MediaDevice.h"
#include "player/mci/DeviceMci.h"
#include "player/mci/MediaCommands.h"
#include "player/window/MovieList.h"
#include "player/window/PlayerSettings.h"
#include "player/window/frmMoviePlayer.h"
#include "platform/Dialogs.h"
#include "platform/DirectRendering.h"
#include "platform/FormTimer.h"
#include "platform/ProgramEnd.h"
#include "platform/SingleInstance.h"
#include "tests/engines/media/MediaFixtures.h"
#include "tests/support/TestEnv.h"
#include "tests/support/XWindows.h"

#include <QElapsedTimer>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QString kAlias = QStringLiteral("zelvideo");
// How long a wait for an event may last before it counts as a hang.
constexpr int kHangMs = 120000;
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kBlue = qRgb(0, 0, 255);

// Runs the event loop until `done` holds; the bound only ends a wait that would never end.
bool waitUntil(const std::function<bool()>& done) { return QTest::qWaitFor(done, kHangMs); }

// Points of the screen that show `colour` (a sample every fourth pixel each way).
int onScreen(QRgb colour)
{
    const QImage img = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    int hits = 0;
    for (int y = 0; y < img.height(); y += 4)
        for (int x = 0; x < img.width(); x += 4) {
            const QRgb p = img.pixel(x, y);
            hits += std::abs(qRed(p) - qRed(colour)) < 60 && std::abs(qGreen(p) - qGreen(colour)) < 60
                            && std::abs(qBlue(p) - qBlue(colour)) < 60
                        ? 1
                        : 0;
        }
    return hits;
}
bool shows(QRgb colour) { return onScreen(colour) > 100; }

// A movie of one colour, `seconds` long; "" when ffmpeg made none.
QString movie(const QString& name, const QString& colour, double seconds)
{
    return MediaFixtures::makeColoured(TestEnv::root() + QStringLiteral("/colours"), name, seconds, colour, colour, 0.5);
}

QString mode() { return CutAtNul(MciService::instance().send(QStringLiteral("status zelvideo mode"), 16)); }

// Loop and Auto Play on, as a new user has them; off the top, so the screen shows the movie.
void playerOptions()
{
    PlayerSettings::write(PlayerSettings::AutoPlay, QStringLiteral("1"));
    PlayerSettings::write(PlayerSettings::Loop, QStringLiteral("1"));
    PlayerSettings::write(PlayerSettings::Repeat, QStringLiteral("0"));
    PlayerSettings::write(PlayerSettings::KeepOnTop, QStringLiteral("0"));
}

// A looping player whose one-movie list is emptied by another program (a category view that found
// no movie writes its header alone) stands stopped under the empty list once its movie has played
// to its end: no load error and no box, its transport as under an empty list, the movie's window
// gone; still so once the movie would have looped again. Then a second start of the program,
// kept out because this player runs, hands it the list of a show: the start ends at once with
// status 0, having told this player, which plays the show's movie.
TEST(MovieListHandedToARunningPlayer, AnEmptiedListStandsStoppedAndAShowHandedOverByASecondStartPlays)
{
    TestEnv::resetStore();
    ScriptedDialogs dialogs;
    ProgramEnd::setHook([] {});
    DeviceMci mci{[gpu = displayHasDirectRendering()](quintptr window) {
        return makeMpvDevice(MediaFixtures::patient(DeviceMci::mpvOutputs(window, gpu)));
    }};
    MciService::setInstance(&mci);
    const QString red = movie(QStringLiteral("red.mpg"), QStringLiteral("red"), 2.0);
    const QString blue = movie(QStringLiteral("blue.avi"), QStringLiteral("blue"), 20.0);
    ASSERT_FALSE(red.isEmpty() || blue.isEmpty()) << "ffmpeg made no fixture";
    ASSERT_TRUE(MovieList::write(MovieList::file(), QString(), {red}));
    playerOptions();
    // This process is the running player, as the program is: it holds the program's lock and is
    // told of the starts it keeps out.
    SingleInstance running(QStringLiteral("cinvor"));
    ASSERT_EQ(running.claim(), SingleInstance::Claim::Acquired) << running.problem().toStdString();
    ASSERT_TRUE(running.listen()) << running.problem().toStdString();
    {
        frmMoviePlayer w;
        int told = 0;
        QSocketNotifier door(running.listener(), QSocketNotifier::Read);
        QObject::connect(&door, &QSocketNotifier::activated, [&] {
            if (running.takeWaiting() > 0) {
                ++told;
                w.anotherStartKeptOut();
            }
        });
        w.Form_Load();
        ASSERT_TRUE(waitUntil([] { return shows(kRed); })) << "the first movie never showed";

        ASSERT_TRUE(MovieList::write(MovieList::file(), MovieList::headerLine(7), {}));
        ASSERT_TRUE(waitUntil([&] { return w.List1->count() == 0 || !dialogs.messages().isEmpty(); }))
            << "the list was never read again; the player shows " << w.lblPlay->text().toStdString();
        const auto standsStopped = [&] {
            EXPECT_NE(w.lblPlay->text(), QStringLiteral("File Load Error"));
            EXPECT_TRUE(w.Frame2->title().isEmpty()) << w.Frame2->title().toStdString();
            EXPECT_TRUE(w.lblPlay->isHidden()) << w.lblPlay->text().toStdString();
            EXPECT_EQ(w.lblList1->text(), QStringLiteral("Favorites 7:"));
            EXPECT_EQ(w.Label5->text(), QStringLiteral("0"));
            EXPECT_FALSE(IsMediaPresent(kAlias)) << "the device still holds " << mode().toStdString();
            EXPECT_FALSE(w.Timer1->enabled() || w.timerListOpen->enabled()) << "a position tick still runs";
            for (QPushButton* b : {w.Command3, w.Command6, w.Command1, w.cmdNext, w.cmdPrevious})
                EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString() << " is enabled";
            EXPECT_TRUE(w.Command5->isEnabled());
            EXPECT_FALSE(shows(kRed)) << "the movie's picture is still on screen";
            EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messageTexts().join(QLatin1Char('|')).toStdString();
        };
        // The transport is set by the one-shot button timer just after.
        ASSERT_TRUE(waitUntil([&] { return !w.Timer2->enabled(); }));
        QGuiApplication::sync();
        standsStopped();
        // Twice the movie's length on: nothing has come back.
        QElapsedTimer later;
        later.start();
        waitUntil([&] { return later.elapsed() > 4000; });
        standsStopped();

        ASSERT_TRUE(MovieList::write(MovieList::file(), MovieList::headerLine(3), {blue}));
        QProcess second;
        second.setProcessChannelMode(QProcess::MergedChannels);
        second.start(TestEnv::programDir() + QStringLiteral("/cinvor"), {});
        ASSERT_TRUE(waitUntil([&] { return second.state() == QProcess::NotRunning; }))
            << "the second start did not end: " << second.readAll().constData();
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0) << second.readAll().constData();
        ASSERT_EQ(told, 1) << "the second start ended without a word to the running player";
        ASSERT_TRUE(waitUntil([&] { return (shows(kBlue) && mode() == QLatin1String("playing")) || !dialogs.messages().isEmpty(); }))
            << "the show handed over never played; the player shows " << w.lblPlay->text().toStdString();
        EXPECT_EQ(w.strCurrentFile, blue);
        EXPECT_EQ(w.lblList1->text(), QStringLiteral("Favorites 3:"));
        EXPECT_EQ(w.lblPlay->text(), QStringLiteral("Playing 1 of 1"));
        EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messageTexts().join(QLatin1Char('|')).toStdString();
    }
    mci.shutdown();
    MciService::setInstance(nullptr);
    ProgramEnd::setHook({});
}

// The player program itself, as a new user's, started on the movie list file as the main window
// and the viewer start it.
class PlayerProgram {
public:
    explicit PlayerProgram(const TestEnv::FreshUser& user) : m_user(user)
    {
        m_process.setProcessEnvironment(user.environment({QStringLiteral("TARVEK_VIDEO_OUTPUT")}));
        m_process.setProcessChannelMode(QProcess::MergedChannels);
    }
    ~PlayerProgram() { end(); }
    bool writeList(const QString& header, const QStringList& entries) const
    {
        return MovieList::write(m_user.data + QStringLiteral("/mplayer.txt"), header, entries);
    }
    bool start()
    {
        m_process.start(TestEnv::programDir() + QStringLiteral("/cinvor"), {});
        return m_process.waitForStarted(kHangMs);
    }
    QProcess& process() { return m_process; }
    // Ends it as the desktop does; what it wrote.
    QByteArray end()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(kHangMs))
                m_process.kill();
            m_process.waitForFinished(kHangMs);
        }
        return m_process.readAll();
    }

private:
    const TestEnv::FreshUser& m_user;
    QProcess m_process;
};

// Two starts of the program: the list of the first is emptied under it, then a show is handed to it
// by a second start, which ends at once with status 0; the first plays the show's movie. Then
// another show handed over the same way replaces it. The user never has to start the player again.
TEST(MovieListHandedToARunningPlayer, EachShowHandedToTheRunningProgramByAnotherStartIsPlayed)
{
    QTemporaryDir root;
    const TestEnv::FreshUser user(root.path());
    const QString red = movie(QStringLiteral("first-red.mpg"), QStringLiteral("red"), 2.0);
    const QString blue = movie(QStringLiteral("show-blue.avi"), QStringLiteral("blue"), 20.0);
    const QString lime = movie(QStringLiteral("show-lime.mpg"), QStringLiteral("lime"), 20.0);
    ASSERT_FALSE(red.isEmpty() || blue.isEmpty() || lime.isEmpty()) << "ffmpeg made no fixture";
    user.inSettings([] { playerOptions(); });
    PlayerProgram first(user);
    ASSERT_TRUE(first.writeList(QString(), {red}));
    ASSERT_TRUE(first.start()) << first.end().constData();
    ASSERT_TRUE(waitUntil([&] { return shows(kRed) || first.process().state() != QProcess::Running; }) && shows(kRed))
        << "the first movie never showed: " << first.end().constData();
    ASSERT_TRUE(first.writeList(MovieList::headerLine(7), {}));
    ASSERT_TRUE(waitUntil([] { return !shows(kRed); })) << "the movie of the emptied list plays on";

    struct Show { const char* what; QString header; QString movie; QRgb colour; };
    const Show handedOver[] = {
        {"a category's show", MovieList::headerLine(3), blue, kBlue},
        {"the general favourites' show", MovieList::headerLine(11), lime, qRgb(0, 255, 0)},
    };
    for (const Show& s : handedOver) {
        SCOPED_TRACE(s.what);
        ASSERT_TRUE(first.writeList(s.header, {s.movie}));
        PlayerProgram second(user);
        ASSERT_TRUE(second.start()) << second.end().constData();
        ASSERT_TRUE(second.process().waitForFinished(kHangMs)) << "the second start runs beside the first";
        EXPECT_EQ(second.process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.process().exitCode(), 0) << second.end().constData();
        ASSERT_TRUE(waitUntil([&] { return shows(s.colour) || first.process().state() != QProcess::Running; }) && shows(s.colour))
            << "the show handed over never played: " << first.end().constData();
        EXPECT_EQ(first.process().state(), QProcess::Running) << first.end().constData();
    }
}

} // namespace
