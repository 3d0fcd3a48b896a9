// The player window on real libmpv drawing into its video window on an X display (run under
// xvfb-run, software rendering), with movies made by ffmpeg and the real clock.
#include "engines/media/MediaDevice.h"
#include "player/mci/DeviceMci.h"
#include "player/mci/MediaCommands.h"
#include "player/window/MovieList.h"
#include "player/window/PlayerSettings.h"
#include "player/window/frmMoviePlayer.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/FormTimer.h"
#include "platform/Launcher.h"
#include "platform/ProgramEnd.h"
#include "tests/engines/media/MediaFixtures.h"
#include "tests/support/TestEnv.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <ctime>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QString kAlias = QStringLiteral("zelvideo");

// Runs the event loop until `done` holds; the bound only ends a wait that would never end.
bool waitUntil(const std::function<bool()>& done, int boundMs)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > boundMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// Runs the event loop for ms, whatever happens.
void runFor(int ms)
{
    waitUntil([] { return false; }, ms);
}

// Processor time of the whole process (all its threads) while its event loop runs idle for
// ms, as a share of one core.
double idleShareOfACore(int ms)
{
    const auto cpuNs = [] {
        timespec ts{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
        return double(ts.tv_sec) * 1e9 + double(ts.tv_nsec);
    };
    QElapsedTimer wall;
    const double before = cpuNs();
    wall.start();
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return (cpuNs() - before) / double(wall.nsecsElapsed());
}

long residentKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

double statusMs(const char* item)
{
    return leadingNumber(MciService::instance().send(QStringLiteral("status zelvideo ") + QLatin1String(item), 256));
}

class PlayerVideoTest : public ::testing::Test {
protected:
    ScriptedDialogs dialogs;
    FakeLauncher launcher;
    DeviceMci mci{DeviceMci::mpvFactory()};
    std::unique_ptr<frmMoviePlayer> w;

    void SetUp() override
    {
        TestEnv::resetStore();
        MciService::setInstance(&mci);
        ProgramEnd::setHook([] {});
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run under xvfb-run with the xcb platform";
    }
    void TearDown() override
    {
        w.reset();
        mci.shutdown();
        MciService::setInstance(nullptr);
        ProgramEnd::setHook({});
    }
    static QString movie(const QString& name, double seconds)
    {
        return MediaFixtures::make(TestEnv::root() + QStringLiteral("/media"), name, seconds, true,
                                   QStringLiteral("320x240"));
    }
    static QString textFile(const QString& name)
    {
        const QString path = TestEnv::makeDir(QStringLiteral("bad")) + QLatin1Char('/') + name;
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(QByteArray(1000, 'x'));
        return path;
    }
    void start(const QStringList& entries, bool repeat, bool loop = true, bool autoPlay = true)
    {
        ASSERT_TRUE(MovieList::write(MovieList::file(), QString(), entries));
        PlayerSettings::write(PlayerSettings::Loop, loop ? QStringLiteral("1") : QStringLiteral("0"));
        PlayerSettings::write(PlayerSettings::AutoPlay, repeat || !autoPlay ? QStringLiteral("0") : QStringLiteral("1"));
        PlayerSettings::write(PlayerSettings::Repeat, repeat ? QStringLiteral("1") : QStringLiteral("0"));
        PlayerSettings::write(PlayerSettings::KeepOnTop, QStringLiteral("0"));
        w = std::make_unique<frmMoviePlayer>();
        w->Form_Load();
    }
    // The movie's own window shows a picture (the test source is anything but black).
    bool pictureOnScreen()
    {
        QWidget* video = mci.window(GetMediaWindow(kAlias));
        if (!video || !video->isVisible())
            return false;
        const QImage img = QGuiApplication::primaryScreen()->grabWindow(video->winId()).toImage();
        int lit = 0;
        for (int y = 0; y < img.height(); y += 8)
            for (int x = 0; x < img.width(); x += 8)
                lit += qGray(img.pixel(x, y)) > 40 ? 1 : 0;
        return lit > 100;
    }
};

TEST_F(PlayerVideoTest, FiftyLoadsThroughALoopingListKeepTheProgramItsPictureAndItsMemory)
{
    QStringList clips;
    for (const char* name : {"one.mpg", "two.avi", "three.wmv", "four.mpg"})
        clips << movie(QLatin1String(name), 3.0);
    ASSERT_FALSE(clips.contains(QString())) << "ffmpeg made no fixture";
    // A chain of outputs whose first cannot draw here: the process settles on the second.
    qputenv("TARVEK_VIDEO_OUTPUT", "vdpau,x11");
    struct Unset { ~Unset() { qunsetenv("TARVEK_VIDEO_OUTPUT"); } } unset;
    start(clips, false);
    long rssAtTen = 0;
    for (int load = 1; load <= 50; ++load) {
        SCOPED_TRACE(load);
        if (load > 1) {
            if (load % 4 == 0)
                w->cmdPrevious_Click();
            else
                w->cmdNext_Click();
        }
        ASSERT_TRUE(waitUntil([] { return IsPlayingMedia(kAlias); }, 30000));
        ASSERT_TRUE(waitUntil([this] { return pictureOnScreen(); }, 30000)) << "the movie's window stays black";
        if (load == 10)
            rssAtTen = residentKb();
    }
    EXPECT_LT(residentKb() - rssAtTen, 40 * 1024) << "memory grows with every load";
    // The chain settled on one output for the process and the program still talks to X.
    EXPECT_EQ(chosenVideoOutput(), QStringLiteral("x11"));
    QGuiApplication::sync();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messageTexts().join(QLatin1Char('|')).toStdString();
}

TEST_F(PlayerVideoTest, PauseAndResumeKeepRepeatPastTheEnd)
{
    const QString clip = movie(QStringLiteral("repeat.mpg"), 2.0);
    ASSERT_FALSE(clip.isEmpty());
    start({clip}, true);
    ASSERT_TRUE(waitUntil([] { return IsPlayingMedia(kAlias); }, 30000));
    EXPECT_EQ(w->indR, -1);
    w->Command6_Click();
    EXPECT_FALSE(IsPlayingMedia(kAlias));
    runFor(300);
    w->Command6_Click();
    ASSERT_TRUE(IsPlayingMedia(kAlias));
    const double length = statusMs("length");
    // Past the end it starts again by itself and plays on: the position, having come far,
    // falls back.
    double furthest = 0;
    ASSERT_TRUE(waitUntil([&] {
        const double now = statusMs("position");
        furthest = std::max(furthest, now);
        return furthest >= length * 0.6 && now < furthest - 500;
    }, 60000)) << "stopped at its end";
    EXPECT_TRUE(IsPlayingMedia(kAlias));
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(PlayerVideoTest, APausedOrStoppedMovieCostsAlmostNoProcessor)
{
    const QString clip = movie(QStringLiteral("standing.avi"), 3.0);
    ASSERT_FALSE(clip.isEmpty());
    start({clip}, false);
    ASSERT_TRUE(waitUntil([] { return IsPlayingMedia(kAlias); }, 30000));
    w->Command6_Click();
    const double paused = idleShareOfACore(10000);
    w->Command1_Click();
    const double stopped = idleShareOfACore(10000);
    std::printf("processor while paused: %.3f %%, stopped: %.3f %% of a core\n", paused * 100, stopped * 100);
    // The goal is under 0.3 % of a core. On a busy virtual machine the same idle loop is
    // charged several times that (each wake-up runs cold), so the bound is generous, yet it
    // still fails a player that polls many times a second.
    EXPECT_LT(paused, 0.02);
    EXPECT_LT(stopped, 0.02);
}

TEST_F(PlayerVideoTest, AFileThatCannotPlayReturnsAtOnceWithItsNameOnAVisibleWindow)
{
    const QString good = movie(QStringLiteral("good.mpg"), 2.0);
    const QString bad = textFile(QStringLiteral("notes.avi"));
    start({}, false);
    dialogs.queueFile(bad);
    QElapsedTimer t;
    t.start();
    w->cmdOpen_Click();
    const qint64 took = t.elapsed();
    std::printf("a failing open returned after %lld ms\n", static_cast<long long>(took));
    // The goal is 200 ms; the bound leaves a loaded machine room, and still fails the fault
    // this guards against (a 2 s wait for an event already consumed).
    EXPECT_LT(took, 1000);
    ASSERT_EQ(dialogs.messages().size(), 1);
    const MessageRequest box = dialogs.messages().first();
    EXPECT_TRUE(box.text.contains(bad)) << box.text.toStdString();
    EXPECT_FALSE(box.text.contains(QStringLiteral("ALIAS"), Qt::CaseInsensitive)) << box.text.toStdString();
    ASSERT_TRUE(box.parent);
    EXPECT_TRUE(box.parent->isVisible());
    // The player stays usable: the next file plays.
    dialogs.queueFile(good);
    w->cmdOpen_Click();
    EXPECT_TRUE(waitUntil([] { return IsPlayingMedia(kAlias); }, 30000));
}

TEST_F(PlayerVideoTest, AListOfOnlyUnplayableEntriesWithLoopStopsOnceWithOneMessage)
{
    // A text file named as a movie, and a real movie whose name the command layer refuses.
    const QString text = textFile(QStringLiteral("readme.mpg"));
    const QString quoted = TestEnv::makeDir(QStringLiteral("quoted")) + QStringLiteral("/say \"hi\".mpg");
    ASSERT_TRUE(QFile::copy(movie(QStringLiteral("q.mpg"), 1.0), quoted));
    start({text, quoted}, false);
    ASSERT_TRUE(waitUntil([this] { return !dialogs.messages().isEmpty(); }, 30000));
    runFor(4000);   // several paces of the position ticks: nothing more may happen
    EXPECT_EQ(dialogs.messages().size(), 1) << dialogs.messageTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(w->Timer1->enabled());
    EXPECT_FALSE(w->timerListOpen->enabled());
    EXPECT_EQ(w->lblPlay->text(), QStringLiteral("File Load Error"));
    EXPECT_FALSE(IsMediaPresent(kAlias));
}

TEST_F(PlayerVideoTest, ATextFileNamedAsAMovieShowsFileLoadError)
{
    // 7 KB of text under a movie's name, alone in the list, Loop off: the device cannot open it.
    const QString path = TestEnv::makeDir(QStringLiteral("text")) + QStringLiteral("/notes.mpg");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (int i = 0; i < 180; ++i)
            f.write("These are the notes of a movie night, line " + QByteArray::number(i) + ".\n");
        ASSERT_GE(f.size(), 7000);
    }
    const QString good = movie(QStringLiteral("after.mpg"), 2.0);
    ASSERT_FALSE(good.isEmpty());
    for (const bool autoPlay : {true, false}) {
        SCOPED_TRACE(autoPlay ? "auto play" : "no auto play");
        dialogs.calls.clear();
        start({path}, false, false, autoPlay);
        runFor(3000);   // several paces of the position tick
        EXPECT_EQ(w->lblPlay->text(), QStringLiteral("File Load Error"));
        EXPECT_TRUE(w->lblPlay->isVisible());
        EXPECT_EQ(w->Frame2->title(), QStringLiteral("File Load Error"));
        EXPECT_FALSE(IsMediaPresent(kAlias));
        EXPECT_FALSE(w->Timer1->enabled());
        w->Command3_Click();   // Play does nothing while the marker stands
        EXPECT_FALSE(IsMediaPresent(kAlias));
        EXPECT_EQ(w->lblPlay->text(), QStringLiteral("File Load Error"));
        EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messageTexts().join(QLatin1Char('|')).toStdString();
        w.reset();
    }
    // Opened through the dialog it is told the same way, in the counter only; a movie opened
    // next clears the marker and plays.
    start({}, false, false);
    dialogs.queueFile(path);
    w->cmdOpen_Click();
    EXPECT_EQ(w->lblPlay->text(), QStringLiteral("File Load Error"));
    EXPECT_TRUE(w->lblPlay->isVisible());
    EXPECT_TRUE(w->Frame2->title().isEmpty());
    dialogs.queueFile(good);
    w->cmdOpen_Click();
    ASSERT_TRUE(waitUntil([] { return IsPlayingMedia(kAlias); }, 30000));
    EXPECT_EQ(w->lblPlay->text(), QStringLiteral("Playing 2 of 2"));
}

// Started on a movie list, the program shows the first movie's picture, start after start. The
// output draws in a window of its own inside the window it is given, shows it when first set up,
// and takes a showing of the window it is given for its own. That window stays shown inside the
// movie's window, so the showing of the movie's window at Play, which comes while the output is
// being set up, never reaches it.
TEST_F(PlayerVideoTest, EveryStartOfTheProgramShowsItsFirstMoviesPicture)
{
    const QString clip = movie(QStringLiteral("start.mpg"), 4.0);
    ASSERT_FALSE(clip.isEmpty());
    // The test source's magenta bar: the program's own controls have none.
    const auto magentaOnScreen = [] {
        const QImage img = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        int hits = 0;
        for (int y = 0; y < img.height(); y += 4)
            for (int x = 0; x < img.width(); x += 4) {
                const QRgb p = img.pixel(x, y);
                hits += qRed(p) > 170 && qGreen(p) < 80 && qBlue(p) > 170 ? 1 : 0;
            }
        return hits > 100;
    };
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        QTemporaryDir root;
        for (const char* d : {"home", "config", "data", "run", "programs"})
            QDir().mkpath(root.filePath(QLatin1String(d)));
        QFile list(root.filePath(QStringLiteral("data/mplayer.txt")));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly) && list.write(QFile::encodeName(clip) + "\r\n") > 0);
        list.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("TARVEK_VIDEO_OUTPUT"));
        for (const char* d : {"config", "data", "run"})
            env.insert(QStringLiteral("TARVEK_%1_DIR").arg(QString::fromLatin1(d).toUpper()), root.filePath(QLatin1String(d)));
        env.insert(QStringLiteral("HOME"), root.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("TARVEK_PROGRAM_DIR"), root.filePath(QStringLiteral("programs")));
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(TestEnv::programDir() + QStringLiteral("/cinvor"), {});
        ASSERT_TRUE(p.waitForStarted(10000));
        EXPECT_TRUE(waitUntil(magentaOnScreen, 20000)) << "the movie's window stays black: " << p.readAll().constData();
        p.terminate();
        if (!p.waitForFinished(10000)) {
            p.kill();
            p.waitForFinished(5000);
        }
        ASSERT_TRUE(waitUntil([&] { return !magentaOnScreen(); }, 10000));
    }
}

// A video output that cannot start here does not hold the first open up: the movie opens and
// plays without a picture.
TEST_F(PlayerVideoTest, AnOutputThatCannotStartLetsTheFirstOpenReturnAtOnce)
{
    const QString clip = movie(QStringLiteral("blind.mpg"), 2.0);
    ASSERT_FALSE(clip.isEmpty());
    qputenv("TARVEK_VIDEO_OUTPUT", "vdpau");
    struct Unset { ~Unset() { qunsetenv("TARVEK_VIDEO_OUTPUT"); } } unset;
    DeviceMci blind{DeviceMci::mpvFactory()};
    MciService::setInstance(&blind);
    QElapsedTimer t;
    t.start();
    OpenMedia(clip, kAlias, QStringLiteral("MPG"), 0);
    const qint64 openMs = t.elapsed();
    EXPECT_TRUE(IsMediaPresent(kAlias));
    EXPECT_LT(openMs, 4000) << "the open waited for an output that never came";
    int16_t indR = 0;
    PlayMedia(kAlias, false, indR);
    EXPECT_TRUE(waitUntil([] { return IsPlayingMedia(kAlias); }, 10000));
    CloseMedia(kAlias);
    blind.shutdown();
    MciService::setInstance(&mci);
}

TEST_F(PlayerVideoTest, TheFirstMovieOpenedWhileTheWindowIsBuiltPlaysAsAtAPlainStart)
{
    const QString first = movie(QStringLiteral("first.mpg"), 2.0);
    const QString second = movie(QStringLiteral("second.avi"), 2.0);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_TRUE(MovieList::write(MovieList::file(), MovieList::headerLine(2), {first, second}));
    PlayerSettings::write(PlayerSettings::KeepOnTop, QStringLiteral("0"));
    // As the program starts: the first movie is opened ahead, then the window is built and loaded.
    frmMoviePlayer::prepareFirstMovie();
    const auto videoShown = [] {
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->inherits("VideoWindow") && t->isVisible())
                return true;
        return false;
    };
    EXPECT_FALSE(videoShown());   // nothing of it shows before the load plays it
    EXPECT_FALSE(IsMediaPresent(kAlias));
    w = std::make_unique<frmMoviePlayer>();
    w->Form_Load();
    ASSERT_TRUE(waitUntil([] { return IsPlayingMedia(kAlias); }, 30000));
    EXPECT_EQ(w->strCurrentFile, first);
    EXPECT_EQ(w->lblPlay->text(), QStringLiteral("Playing 1 of 2"));
    EXPECT_EQ(w->lblList1->text(), QStringLiteral("Favorites 2:"));
    EXPECT_TRUE(waitUntil([this] { return pictureOnScreen(); }, 30000)) << "the movie's window stays black";
    // The device made ahead plays the next entry too.
    w->cmdNext_Click();
    ASSERT_TRUE(waitUntil([] { return IsPlayingMedia(kAlias); }, 30000));
    EXPECT_EQ(w->strCurrentFile, second);
    EXPECT_TRUE(waitUntil([this] { return pictureOnScreen(); }, 30000)) << "the movie's window stays black";
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messageTexts().join(QLatin1Char('|')).toStdString();
}

} // namespace
