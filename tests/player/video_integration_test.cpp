// The player window on real libmpv drawing into its video window on an X display (run under
// xvfb-run, software rendering), with movies made by ffmpeg and the real clock.
#include "engines/media/MediaDevice.h"
#include "player/mci/DeviceMci.h"
#include "player/mci/MediaCommands.h"
#include "player/mci/VideoWindow.h"
#include "player/window/MovieList.h"
#include "player/window/PlayerSettings.h"
#include "player/window/frmMoviePlayer.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/DirectRendering.h"
#include "platform/FormTimer.h"
#include "platform/Launcher.h"
#include "platform/ProgramEnd.h"
#include "tests/engines/media/MediaFixtures.h"
#include "tests/engines/media/SoundHere.h"
#include "tests/player/RecordingMci.h"
#include "tests/player/WatchedDevice.h"
#include "tests/support/HangGuard.h"
#include "tests/support/TestEnv.h"
#include "tests/support/XWindows.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QDir>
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
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <QtEndian>
#include <poll.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <ctime>
#include <malloc.h>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>
#include <gtest/gtest.h>

namespace {

const QString kAlias = QStringLiteral("zelvideo");
// How long a wait for an event may last before it counts as a hang.
constexpr int kHangMs = 120000;

// The program's devices, waiting for the player as long as it takes (MediaFixtures::patient).
DeviceMci::Factory patientMpv()
{
    return [gpu = displayHasDirectRendering()](quintptr window) {
        return makeMpvDevice(MediaFixtures::patient(DeviceMci::mpvOutputs(window, gpu)));
    };
}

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

// What the process's threads did while its event loop ran idle for a while: figures that a
// machine's load does not change. A thread that spins is runnable (on a core or waiting for
// one) all the time, however busy the machine; a thread that polls sleeps and wakes again as
// often as it polls. Processor time is printed beside them, for a person: on a busy machine
// every wake-up is charged more.
struct IdleTally {
    double wakeUpsPerSecond = 0;     // times its threads slept and were woken
    double mostRunnableShare = 0;    // the share of the time its busiest thread was runnable
    double shareOfACore = 0;         // processor time
};

IdleTally idleTally(int ms)
{
    struct Thread {
        long long wakeUps = 0;
        long long runnableNs = 0;
    };
    const auto threads = [] {
        std::map<QString, Thread> found;
        const QDir tasks(QStringLiteral("/proc/self/task"));
        for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            Thread t;
            QFile status(tasks.filePath(tid) + QStringLiteral("/status"));
            QFile sched(tasks.filePath(tid) + QStringLiteral("/schedstat"));
            if (!status.open(QIODevice::ReadOnly) || !sched.open(QIODevice::ReadOnly))
                continue;   // ended meanwhile
            for (const QByteArray& line : status.readAll().split('\n'))
                if (line.startsWith("voluntary_ctxt_switches:"))
                    t.wakeUps = line.mid(24).trimmed().toLongLong();
            const QList<QByteArray> ns = sched.readAll().simplified().split(' ');   // on a core, waiting for one
            if (ns.size() >= 2)
                t.runnableNs = ns[0].toLongLong() + ns[1].toLongLong();
            found[tid] = t;
        }
        return found;
    };
    const auto cpuNs = [] {
        timespec ts{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
        return double(ts.tv_sec) * 1e9 + double(ts.tv_nsec);
    };
    const std::map<QString, Thread> before = threads();
    const double cpuBefore = cpuNs();
    QElapsedTimer wall;
    wall.start();
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    const double elapsedNs = double(wall.nsecsElapsed());
    IdleTally tally;
    tally.shareOfACore = (cpuNs() - cpuBefore) / elapsedNs;
    long long wakeUps = 0;
    for (const auto& [tid, now] : threads()) {
        const auto was = before.find(tid);
        if (was == before.end())
            continue;   // a thread that came meanwhile is counted from its next round on
        wakeUps += now.wakeUps - was->second.wakeUps;
        tally.mostRunnableShare = std::max(tally.mostRunnableShare, double(now.runnableNs - was->second.runnableNs) / elapsedNs);
    }
    tally.wakeUpsPerSecond = double(wakeUps) * 1e9 / elapsedNs;
    return tally;
}

// The process's memory in use from the allocator, in KiB: what it holds, not what its arenas
// keep of memory freed (which grows with the number of threads that ran at once, and so with a
// machine's load, without anything being held).
long heldKb()
{
    const struct mallinfo2 m = mallinfo2();
    return long((m.uordblks + m.hblkhd) / 1024);
}

using SteadyClock = std::chrono::steady_clock;

// A second client of the display, as the user's eye: from a thread of its own it reads the colour
// at the middle of one window each time the window's picture changes (the display's damage
// events: whatever draws in it, the media library's window inside it too) and each time it is
// shown, so a picture is caught however short it stays; a test may also read it at once
// (`look`). It counts the window's unmappings.
class WindowWatcher {
public:
    struct Sample {
        SteadyClock::time_point at;
        bool viewable = false;
        QRgb colour = 0;
    };
    explicit WindowWatcher(uint32_t window)
        : m_window(window), m_c(xcb_connect(nullptr, nullptr)), m_asked(xcb_connect(nullptr, nullptr))
    {
        const xcb_query_extension_reply_t* damage = xcb_connection_has_error(m_c) || xcb_connection_has_error(m_asked)
                                                        ? nullptr : xcb_get_extension_data(m_c, &xcb_damage_id);
        if (!damage || !damage->present) {
            m_failed = true;
            return;
        }
        m_damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
        std::free(xcb_damage_query_version_reply(m_c, xcb_damage_query_version(m_c, 1, 1), nullptr));
        m_damage = xcb_generate_id(m_c);
        xcb_damage_create(m_c, m_damage, m_window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        const uint32_t mask[] = {XCB_EVENT_MASK_STRUCTURE_NOTIFY};
        xcb_change_window_attributes(m_c, m_window, XCB_CW_EVENT_MASK, mask);
        read(m_c);   // what it shows from the start
        m_thread = std::thread([this] { run(); });
    }
    ~WindowWatcher()
    {
        stop();
        xcb_disconnect(m_c);
        xcb_disconnect(m_asked);
    }
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    std::vector<Sample> samples() const
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        return m_samples;
    }
    std::optional<Sample> last() const
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        return m_samples.empty() ? std::nullopt : std::optional<Sample>(m_samples.back());
    }
    int unmaps() const { return m_unmaps; }
    bool connected() const { return !m_failed; }

    // Reads the window now, after every request the server took before (on a connection of its
    // own, whose replies never hold the watching thread's events back).
    Sample look() { return read(m_asked); }

private:
    Sample read(xcb_connection_t* c)
    {
        Sample s;
        s.at = SteadyClock::now();
        // An unmapped window has no picture to read: the reply is an error.
        if (auto* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, m_window), nullptr)) {
            xcb_generic_error_t* error = nullptr;
            auto* img = xcb_get_image_reply(c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, m_window,
                                                               int16_t(g->width / 2), int16_t(g->height / 2), 1, 1, ~0u),
                                            &error);
            if (img && img->depth == 24 && xcb_get_image_data_length(img) >= 4) {
                const uint8_t* p = xcb_get_image_data(img);
                s.viewable = true;
                s.colour = qRgb(p[2], p[1], p[0]);
            }
            std::free(img);
            std::free(error);
            std::free(g);
        }
        const std::lock_guard<std::mutex> lock(m_lock);
        m_samples.push_back(s);
        return s;
    }

    void run()
    {
        pollfd fd{xcb_get_file_descriptor(m_c), POLLIN, 0};
        while (!m_stop && !xcb_connection_has_error(m_c)) {
            bool changed = false;
            while (xcb_generic_event_t* e = xcb_poll_for_event(m_c)) {
                const uint8_t type = e->response_type & 0x7f;
                m_unmaps += type == XCB_UNMAP_NOTIFY ? 1 : 0;
                changed = changed || type == XCB_MAP_NOTIFY || type == XCB_UNMAP_NOTIFY || type == m_damageEvent;
                std::free(e);
            }
            if (changed) {
                // Damage from here on comes as a new event; the picture is read after it.
                xcb_damage_subtract(m_c, m_damage, XCB_NONE, XCB_NONE);
                read(m_c);
                continue;
            }
            poll(&fd, 1, 100);   // a pace for the stop flag only; events wake it at once
        }
    }

    const uint32_t m_window;
    xcb_connection_t* const m_c;
    xcb_connection_t* const m_asked;
    uint32_t m_damage = 0;
    uint8_t m_damageEvent = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_failed{false};
    std::atomic<int> m_unmaps{0};
    mutable std::mutex m_lock;
    std::vector<Sample> m_samples;
    std::thread m_thread;
};

bool near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) < 60 && std::abs(qGreen(a) - qGreen(b)) < 60 && std::abs(qBlue(a) - qBlue(b)) < 60;
}

// A movie of one colour that turns another for its last half second, so the frame a change
// replaces is known.
struct ColouredMovie {
    const char* name;
    const char* first;
    QRgb firstRgb;
    const char* last;
    QRgb lastRgb;
};

// Its file, `seconds` long; "" when ffmpeg made none.
QString make(const ColouredMovie& m, double seconds)
{
    return MediaFixtures::makeColoured(TestEnv::root() + QStringLiteral("/colours"), QLatin1String(m.name), seconds,
                                       QLatin1String(m.first), QLatin1String(m.last), 0.5);
}

double statusMs(const char* item)
{
    return leadingNumber(MciService::instance().send(QStringLiteral("status zelvideo ") + QLatin1String(item), 256));
}

// The test source's magenta bar is on screen (the program's own controls have none).
bool magentaOnScreen()
{
    const QImage img = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    int hits = 0;
    for (int y = 0; y < img.height(); y += 4)
        for (int x = 0; x < img.width(); x += 4) {
            const QRgb p = img.pixel(x, y);
            hits += qRed(p) > 170 && qGreen(p) < 80 && qBlue(p) > 170 ? 1 : 0;
        }
    return hits > 100;
}

// The player program itself on this display, as a new user with the movie list `entries`, the
// video output its own choice unless `extraEnv` ("NAME=value") names one.
class ProgramRun {
public:
    explicit ProgramRun(const QStringList& entries, const QStringList& extraEnv = {})
    {
        QFile list(m_user.data + QStringLiteral("/mplayer.txt"));
        if (!list.open(QIODevice::WriteOnly) || list.write(QFile::encodeName(entries.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))) < 0) {
            m_errors = "(the movie list could not be written: " + list.errorString().toLocal8Bit() + ")\n";
            return;
        }
        list.close();
        m_process.setProcessEnvironment(m_user.environment(QStringList{QStringLiteral("TARVEK_VIDEO_OUTPUT")} + extraEnv));
        m_process.start(TestEnv::programDir() + QStringLiteral("/cinvor"), {});
        if (!m_process.waitForStarted(kHangMs))
            m_errors = "(the program did not start: " + m_process.errorString().toLocal8Bit() + ")\n";
    }
    ~ProgramRun() { end(); }
    bool started() const { return m_process.state() == QProcess::Running; }
    qint64 pid() const { return m_process.processId(); }
    // Ends the program as the desktop does (killed only when it hangs); its error output.
    QByteArray end()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(kHangMs)) {
                m_process.kill();
                m_process.waitForFinished(kHangMs);
                m_errors += "\n(killed: the program did not end at its quit signal)\n";
            }
        }
        m_errors += m_process.readAllStandardError();
        return m_errors;
    }

private:
    QTemporaryDir m_root;
    TestEnv::FreshUser m_user{m_root.path()};
    QProcess m_process;
    QByteArray m_errors;
};

class PlayerVideoTest : public ::testing::Test {
protected:
    ScriptedDialogs dialogs;
    FakeLauncher launcher;
    OpenWatch opened;
    DeviceMci mci{[this, patient = patientMpv()](quintptr window) {
        return std::make_unique<WatchedDevice>(patient(window), opened);
    }};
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
        opened.release();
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
    // The movie's own window once it is on the display; null when it never shows.
    QWidget* shownMovieWindow()
    {
        QWidget* video = nullptr;
        if (!waitUntil([&] {
                video = mci.window(GetMediaWindow(kAlias));
                return video && video->isVisible();
            }, kHangMs))
            return nullptr;
        QGuiApplication::sync();
        return video;
    }
    // What showed while the window was built and loaded with the first movie's open, begun ahead,
    // held once the player had the file: the movie's window is up by the time the program has taken
    // what came before the hold, and its picture (`picture`) comes as the player draws it.
    struct WhileHeld {
        QWidget* window = nullptr;
        bool picture = false;
        QRect place;
    };
    WhileHeld loadWhileTheFirstOpenIsHeld(bool picture);
    // The movie's own window shows a picture (the test source is anything but black).
    bool pictureOnScreen()
    {
        QWidget* video = MciService::instance().window(GetMediaWindow(kAlias));
        return video && video->isVisible() && TestX::showsAPicture(video);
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
    long heldAtTen = 0;
    for (int load = 1; load <= 50; ++load) {
        SCOPED_TRACE(load);
        if (load > 1) {
            if (load % 4 == 0)
                w->cmdPrevious_Click();
            else
                w->cmdNext_Click();
        }
        ASSERT_TRUE(waitUntil([] { return IsPlayingMedia(kAlias); }, kHangMs));
        ASSERT_TRUE(waitUntil([this] { return pictureOnScreen(); }, kHangMs)) << "the movie's window stays black";
        if (load == 10)
            heldAtTen = heldKb();
    }
    EXPECT_LT(heldKb() - heldAtTen, 40 * 1024) << "memory grows with every load";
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
    ASSERT_TRUE(waitUntil([] { return IsPlayingMedia(kAlias); }, kHangMs));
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
    }, kHangMs)) << "stopped at its end";
    EXPECT_TRUE(IsPlayingMedia(kAlias));
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(PlayerVideoTest, APausedOrStoppedMovieCostsAlmostNoProcessor)
{
    const QString clip = movie(QStringLiteral("standing.avi"), 3.0);
    ASSERT_FALSE(clip.isEmpty());
    start({clip}, false);
    ASSERT_TRUE(waitUntil([] { return IsPlayingMedia(kAlias); }, kHangMs));
    w->Command6_Click();
    const IdleTally paused = idleTally(10000);
    w->Command1_Click();
    const IdleTally stopped = idleTally(10000);
    for (const auto& [name, t] : {std::pair{"paused", paused}, std::pair{"stopped", stopped}}) {
        SCOPED_TRACE(name);
        std::printf("%s: %.3f %% of a core, %.1f wake-ups a second, busiest thread runnable %.2f %% of the time\n",
                    name, t.shareOfACore * 100, t.wakeUpsPerSecond, t.mostRunnableShare * 100);
        // The whole program (its window, the toolkit's threads and the player's) wakes about 5
        // (stopped) to 14 (paused) times a second; a player polled many times a second doubles
        // that, and a thread that spins is runnable nearly all the time, on an idle machine as on
        // a busy one.
        EXPECT_LT(t.wakeUpsPerSecond, 30.0);
        EXPECT_LT(t.mostRunnableShare, 0.5);
    }
}

// The open of a file the player cannot play ends on the player's own answer (its device waits
// for no bound of its own here), and the box names the file on a window the user sees.
TEST_F(PlayerVideoTest, AFileThatCannotPlayEndsOnThePlayersAnswerWithItsNameOnAVisibleWindow)
{
    const QString good = movie(QStringLiteral("good.mpg"), 2.0);
    const QString bad = textFile(QStringLiteral("notes.avi"));
    start({}, false);
    dialogs.queueFile(bad);
    {
        const HangGuard guard("the open of a file that cannot play waited for an answer it had already had");
        w->cmdOpen_Click();
    }
    ASSERT_EQ(dialogs.messages().size(), 1);
    const MessageRequest box = dialogs.messages().first();
    EXPECT_TRUE(box.text.contains(bad)) << box.text.toStdString();
    EXPECT_FALSE(box.text.contains(QStringLiteral("ALIAS"), Qt::CaseInsensitive)) << box.text.toStdString();
    ASSERT_TRUE(box.parent);
    EXPECT_TRUE(box.parent->isVisible());
    // The player stays usable: the next file plays.
    dialogs.queueFile(good);
    w->cmdOpen_Click();
    EXPECT_TRUE(waitUntil([] { return IsPlayingMedia(kAlias); }, kHangMs));
}

TEST_F(PlayerVideoTest, AListOfOnlyUnplayableEntriesWithLoopStopsOnceWithOneMessage)
{
    // A text file named as a movie, and a real movie whose name the command layer refuses.
    const QString text = textFile(QStringLiteral("readme.mpg"));
    const QString quoted = TestEnv::makeDir(QStringLiteral("quoted")) + QStringLiteral("/say \"hi\".mpg");
    ASSERT_TRUE(QFile::copy(movie(QStringLiteral("q.mpg"), 1.0), quoted));
    start({text, quoted}, false);
    ASSERT_TRUE(waitUntil([this] { return !dialogs.messages().isEmpty(); }, kHangMs));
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
        EXPECT_TRUE(waitUntil([this] { return w->lblPlay->text() == QLatin1String("File Load Error"); }, kHangMs))
            << w->lblPlay->text().toStdString();
        runFor(3000);   // several paces of the position tick: the marker stands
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
    ASSERT_TRUE(waitUntil([] { return IsPlayingMedia(kAlias); }, kHangMs));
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
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        ProgramRun run({clip});
        ASSERT_TRUE(run.started()) << run.end().constData();
        EXPECT_TRUE(waitUntil(magentaOnScreen, kHangMs)) << "the movie's window stays black: " << run.end().constData();
        run.end();
        ASSERT_TRUE(waitUntil([] { return !magentaOnScreen(); }, kHangMs));
    }
}

// A chain of video outputs settles on the first that works here, and the program says which on
// its error output, also when it is ended as soon as the movie's picture shows.
TEST_F(PlayerVideoTest, TheProgramSaysWhichOutputOfAChainDrawsItsMovie)
{
    const QString clip = movie(QStringLiteral("chain.mpg"), 4.0);
    ASSERT_FALSE(clip.isEmpty());
    struct Row { const char* chain; const char* line; };
    const Row rows[] = {
        {"gpu,x11", "media: video output x11 (gpu is not available here)"},
        {"vdpau,x11", "media: video output x11 (vdpau is not available here)"},
        {"x11,vdpau", "media: video output x11"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.chain);
        ProgramRun run({clip}, {QStringLiteral("TARVEK_VIDEO_OUTPUT=") + QLatin1String(r.chain)});
        ASSERT_TRUE(run.started()) << run.end().constData();
        ASSERT_TRUE(waitUntil(magentaOnScreen, kHangMs)) << "the movie's window stays black: " << run.end().constData();
        const QByteArray errors = run.end();
        EXPECT_TRUE(errors.split('\n').contains(QByteArray(r.line))) << errors.constData();
        ASSERT_TRUE(waitUntil([] { return !magentaOnScreen(); }, kHangMs));
    }
}

// The movie's window across ten changes of movie: three automatic advances, Next twice, Back
// twice, a new list, and three repeats of a looping one-movie list. Each movie is one colour
// that turns another for its last half second, so the frame a change replaces is known. From
// the moment the device is closed the window stays shown and shows black until the new
// movie's first picture; the movie replaced never shows again.
TEST_F(PlayerVideoTest, AChangeOfMovieKeepsTheWindowShownAndBlackUntilTheNewPicture)
{
    const ColouredMovie movies[] = {
        {"a.mpg", "red", qRgb(255, 0, 0), "lime", qRgb(0, 255, 0)},
        {"b.avi", "blue", qRgb(0, 0, 255), "yellow", qRgb(255, 255, 0)},
        {"c.wmv", "magenta", qRgb(255, 0, 255), "cyan", qRgb(0, 255, 255)},
        {"d.mpg", "orange", qRgb(255, 165, 0), "white", qRgb(255, 255, 255)},
    };
    QHash<QString, const ColouredMovie*> byPath;
    QStringList paths;
    for (const ColouredMovie& m : movies) {
        const QString path = make(m, 1.5);
        ASSERT_FALSE(path.isEmpty()) << "ffmpeg made no fixture";
        byPath.insert(path, &m);
        paths << path;
    }
    // Each change: when the close of the movie replaced returned, and what it was replaced by.
    struct Change { SteadyClock::time_point closed; QString from, to; };
    std::vector<Change> changes;
    QString open;
    std::optional<WindowWatcher> eye;
    RecordingMci recorder(mci, [&](const QString& command) {
        if (command.startsWith(QLatin1String("close"), Qt::CaseInsensitive)) {
            changes.push_back({SteadyClock::now(), open, QString()});
            if (eye)
                eye->look();   // what the close left on screen
        } else if (command.startsWith(QLatin1String("open"), Qt::CaseInsensitive)) {
            open = command.section(QChar(34), 1, 1);
            if (!changes.empty() && changes.back().to.isEmpty())
                changes.back().to = open;
        }
    });

    start(paths.mid(0, 3), false);
    QWidget* video = shownMovieWindow();
    ASSERT_TRUE(video) << "the movie's window never showed";
    eye.emplace(uint32_t(video->winId()));
    ASSERT_TRUE(eye->connected()) << "no second connection to the display, or no damage extension";
    // The first picture of the movie now loaded is on screen.
    const auto firstPictureShown = [&] {
        const ColouredMovie* m = byPath.value(w->strCurrentFile);
        const std::optional<WindowWatcher::Sample> s = eye->last();
        return m && s && s->viewable && near(s->colour, m->firstRgb);
    };
    const auto changesUntil = [&](size_t n) {
        return waitUntil([&] { return changes.size() >= n && firstPictureShown(); }, kHangMs);
    };
    ASSERT_TRUE(changesUntil(3)) << "the list did not advance three times by itself";
    for (const auto& click : {&frmMoviePlayer::cmdNext_Click, &frmMoviePlayer::cmdNext_Click,
                              &frmMoviePlayer::cmdPrevious_Click, &frmMoviePlayer::cmdPrevious_Click}) {
        const size_t before = changes.size();
        (w.get()->*click)();
        ASSERT_TRUE(changesUntil(before + 1)) << "Next or Back did not play the entry";
    }
    w.reset();
    const size_t before = changes.size();
    start({paths[3]}, false);
    ASSERT_TRUE(changesUntil(before + 4)) << "the one-movie list did not start over three times";
    eye->stop();

    const std::vector<WindowWatcher::Sample> samples = eye->samples();
    ASSERT_GE(changes.size(), 11u);
    EXPECT_EQ(eye->unmaps(), 0) << "the movie's window was hidden at a change";
    const auto describe = [&](QRgb c) {
        for (const ColouredMovie& m : movies) {
            if (near(c, m.firstRgb)) return QString::fromLatin1(m.first);
            if (near(c, m.lastRgb)) return QString::fromLatin1(m.last);
        }
        return QStringLiteral("rgb(%1, %2, %3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
    };
    for (size_t k = 0; k < changes.size(); ++k) {
        const Change& c = changes[k];
        const ColouredMovie* from = byPath.value(c.from);
        const ColouredMovie* to = byPath.value(c.to);
        ASSERT_TRUE(from && to) << "change " << k << " from " << c.from.toStdString() << " to " << c.to.toStdString();
        SCOPED_TRACE(std::string("change ") + std::to_string(k + 1) + ": " + from->name + " to " + to->name);
        const auto end = k + 1 < changes.size() ? changes[k + 1].closed : SteadyClock::time_point::max();
        bool arrived = false;
        for (const WindowWatcher::Sample& s : samples) {
            if (s.at < c.closed || s.at >= end)
                continue;
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(s.at - c.closed).count();
            if (!arrived && s.viewable && near(s.colour, to->firstRgb)) {
                arrived = true;
                continue;
            }
            if (!arrived) {
                ASSERT_TRUE(s.viewable) << "the window was not shown " << ms << " ms after the close";
                ASSERT_TRUE(near(s.colour, qRgb(0, 0, 0)))
                    << "the window showed " << describe(s.colour).toStdString() << " " << ms
                    << " ms after the close, before the new movie's first picture";
            } else if (from != to) {
                ASSERT_FALSE(near(s.colour, from->firstRgb) || near(s.colour, from->lastRgb))
                    << "the movie replaced showed again " << ms << " ms after the close";
            }
        }
        EXPECT_TRUE(arrived) << "the new movie's first picture never showed";
    }
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messageTexts().join(QLatin1Char('|')).toStdString();
}

// Quick clicks of Next: the movie the list moves on to next is opened, its first picture drawn,
// and the next click comes while its open has not returned yet. That movie is closed again
// unplayed and never shows: from the first click on, the window shows black until the picture of
// the movie the clicks stopped at.
TEST_F(PlayerVideoTest, AMovieSkippedByQuickClicksOfNextNeverShows)
{
    const ColouredMovie movies[] = {
        {"skip-a.mpg", "red", qRgb(255, 0, 0), "lime", qRgb(0, 255, 0)},
        {"skip-b.mpg", "blue", qRgb(0, 0, 255), "yellow", qRgb(255, 255, 0)},
        {"skip-c.mpg", "magenta", qRgb(255, 0, 255), "cyan", qRgb(0, 255, 255)},
    };
    QStringList paths;
    for (const ColouredMovie& m : movies) {
        paths << make(m, 30.0);
        ASSERT_FALSE(paths.back().isEmpty()) << "ffmpeg made no fixture";
    }
    start(paths, false);
    QWidget* video = shownMovieWindow();
    ASSERT_TRUE(video) << "the movie's window never showed";
    WindowWatcher eye(uint32_t(video->winId()));
    ASSERT_TRUE(eye.connected()) << "no second connection to the display, or no damage extension";
    const auto shows = [&](QRgb colour) {
        const std::optional<WindowWatcher::Sample> s = eye.last();
        return s && s->viewable && near(s->colour, colour);
    };
    ASSERT_TRUE(waitUntil([&] { return shows(movies[0].firstRgb); }, kHangMs)) << "the first movie's picture never showed";

    // The open of the second movie is held once the player has it; the second click comes then,
    // once its picture had its moment to show (it shows at once where it is not kept from view).
    opened.holdAfterOpen(paths[1]);
    const SteadyClock::time_point clicked = SteadyClock::now();
    bool secondClick = false;
    QElapsedTimer held;
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (!opened.holding()) {
            held.invalidate();
            return;
        }
        if (!held.isValid())
            held.start();
        if (held.elapsed() < 500 && !shows(movies[1].firstRgb))
            return;
        look.stop();
        QTest::mouseClick(w->cmdNext, Qt::LeftButton);
        secondClick = true;
        opened.release();
    });
    look.start();
    {
        const HangGuard guard("the change of movie held the window");
        QTest::mouseClick(w->cmdNext, Qt::LeftButton);
    }
    look.stop();
    opened.release();
    ASSERT_TRUE(secondClick) << "the second click never came while the second movie's open waited";
    ASSERT_TRUE(waitUntil([&] { return shows(movies[2].firstRgb); }, kHangMs)) << "the third movie's picture never showed";
    eye.stop();
    EXPECT_EQ(w->strCurrentFile, paths[2]);
    for (const WindowWatcher::Sample& s : eye.samples()) {
        if (s.at < clicked)
            continue;
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(s.at - clicked).count();
        EXPECT_FALSE(s.viewable && (near(s.colour, movies[1].firstRgb) || near(s.colour, movies[1].lastRgb)))
            << "the skipped movie showed " << ms << " ms after the first click";
    }
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messageTexts().join(QLatin1Char('|')).toStdString();
}

// A quit while the player waits for the media library to open the first movie (as in the
// program's first second) does not wait for the open: the load gives its wait up at once and
// returns, the open still under way, and nothing more is told.
TEST_F(PlayerVideoTest, AQuitWhileTheFirstMovieOpensDoesNotWaitForTheOpen)
{
    const QString path = movie(QStringLiteral("quit-early.mpg"), 5.0);
    ASSERT_FALSE(path.isEmpty()) << "ffmpeg made no fixture";
    int ended = 0;
    ProgramEnd::setHook([&ended] { ++ended; });
    opened.holdAfterOpen(path);
    // Only a load that waits for the open after the quit needs the open let go: it fails below.
    std::atomic<bool> loadReturned{false};
    std::thread letGo([&] {
        for (int waited = 0; waited < 60000 && !loadReturned; waited += 50)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        opened.release();
    });
    bool quitWhileHeld = false;
    QTimer quit;
    quit.setInterval(10);
    QObject::connect(&quit, &QTimer::timeout, [&] {
        if (!opened.holding())
            return;
        quit.stop();
        quitWhileHeld = true;
        w->Form_Unload();   // as a quit signal runs it
    });
    quit.start();
    start({path}, false);
    const bool stillHeld = opened.holding();
    loadReturned = true;
    letGo.join();
    EXPECT_TRUE(quitWhileHeld) << "the open was never held";
    EXPECT_TRUE(stillHeld) << "the load waited for the open after the quit";
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messageTexts().join(QLatin1Char('|')).toStdString();
}

// A video output that cannot start (one this display cannot give, one the player does not know)
// fails the open of each movie with a picture at once (its device waits for no bound of its own
// here), as a file that cannot play does: a list of such movies goes through once and stops
// with one box, and while it stands nothing is opened again.
TEST_F(PlayerVideoTest, AnOutputThatCannotStartFailsEachOpenAndTheListStopsOnce)
{
    const QString one = movie(QStringLiteral("blind1.mpg"), 2.0);
    const QString two = movie(QStringLiteral("blind2.mpg"), 2.0);
    ASSERT_FALSE(one.isEmpty() || two.isEmpty()) << "ffmpeg made no fixture";
    struct Unset { ~Unset() { qunsetenv("TARVEK_VIDEO_OUTPUT"); } } unset;
    for (const char* output : {"vdpau", "no-such-output"}) {
        SCOPED_TRACE(output);
        qputenv("TARVEK_VIDEO_OUTPUT", output);
        OpenWatch watch;
        DeviceMci blind{[&watch, patient = patientMpv()](quintptr window) {
            return std::make_unique<WatchedDevice>(patient(window), watch);
        }};
        MciService::setInstance(&blind);
        dialogs.calls.clear();
        {
            const HangGuard guard("an open waited for a video output that never came");
            start({one, two}, false);
            ASSERT_TRUE(waitUntil([this] { return !dialogs.messages().isEmpty(); }, kHangMs));
        }
        const size_t opensAtTheStop = watch.opens().size();
        runFor(4000);   // many paces of the position ticks: nothing may be opened again
        EXPECT_EQ(opensAtTheStop, 2u);
        EXPECT_EQ(watch.opens().size(), opensAtTheStop) << "the stopped list goes on opening its movies";
        ASSERT_EQ(dialogs.messages().size(), 1) << dialogs.messageTexts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(dialogs.messages().first().title, QStringLiteral("Playback Stopped"));
        EXPECT_EQ(w->lblPlay->text(), QStringLiteral("File Load Error"));
        EXPECT_FALSE(w->Timer1->enabled());
        EXPECT_FALSE(w->timerListOpen->enabled());
        EXPECT_FALSE(IsMediaPresent(kAlias));
        for (QWidget* t : QApplication::topLevelWidgets())
            EXPECT_FALSE(t->inherits("VideoWindow") && t->isVisible()) << "a movie window showed";
        w.reset();
        blind.shutdown();
        MciService::setInstance(&mci);
    }
}

// A movie whose picture never comes (a download cut after its header, a picture of noise) fails
// its open as any file that cannot play does: alone in a looping list it is told once and the
// list stops, and while it stands it is not opened again; between good movies the list goes on
// past it to the next one, which shows its picture.
TEST_F(PlayerVideoTest, AMovieWhosePictureNeverComesFailsItsOpenAndAOneEntryListStopsOnce)
{
    const QString folder = TestEnv::root() + QStringLiteral("/damaged");
    const QString good = movie(QStringLiteral("good1.mpg"), 2.0);
    const QString next = movie(QStringLiteral("good2.avi"), 2.0);
    struct Row { const char* name; MediaFixtures::Damage damage; QStringList boxes; };
    const Row rows[] = {
        {"cut.wmv", MediaFixtures::Damage::CutAfterHeader, {QStringLiteral("Playback Stopped")}},
        // Opened as the type the command layer executes: the open says so in its own box.
        {"noise.avi", MediaFixtures::Damage::GarbledPicture,
         {QStringLiteral("Media Device Error"), QStringLiteral("Playback Stopped")}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const QString bad = MediaFixtures::makeDamaged(folder, QLatin1String(r.name), r.damage);
        ASSERT_FALSE(bad.isEmpty() || good.isEmpty() || next.isEmpty()) << "ffmpeg made no fixture";
        OpenWatch watch;
        DeviceMci counted{[&watch, patient = patientMpv()](quintptr window) {
            return std::make_unique<WatchedDevice>(patient(window), watch);
        }};
        MciService::setInstance(&counted);
        dialogs.calls.clear();
        start({bad}, false);   // Loop and Auto Play on
        ASSERT_TRUE(waitUntil([this] { return !dialogs.messages().isEmpty()
                                              && dialogs.messages().last().title == QLatin1String("Playback Stopped"); },
                              kHangMs)) << dialogs.messageTexts().join(QLatin1Char('|')).toStdString();
        runFor(4000);   // many paces of the position ticks: nothing is opened or told again
        EXPECT_EQ(watch.opens().size(), 1u) << "the stopped list goes on opening its movie";
        EXPECT_EQ(dialogs.messageTitles(), r.boxes);
        EXPECT_EQ(w->lblPlay->text(), QStringLiteral("File Load Error"));
        EXPECT_FALSE(w->Timer1->enabled());
        EXPECT_FALSE(IsMediaPresent(kAlias));
        for (QWidget* t : QApplication::topLevelWidgets())
            EXPECT_FALSE(t->inherits("VideoWindow") && t->isVisible()) << "a movie window stands";
        w.reset();

        // Between two good movies.
        start({good, bad, next}, false);
        ASSERT_TRUE(waitUntil([&] { return w->strCurrentFile == next && pictureOnScreen(); }, kHangMs))
            << "the list did not go on past the movie without a picture";
        std::vector<QString> order;
        for (const OpenWatch::Open& o : watch.opens())
            order.push_back(o.path);
        EXPECT_EQ(order, (std::vector<QString>{bad, good, bad, next}));
        w.reset();
        counted.shutdown();
        MciService::setInstance(&mci);
    }
}

namespace {

template<typename T>
std::unique_ptr<T, decltype(&std::free)> owned(T* reply) { return {reply, &std::free}; }

// The shown top-level window of process `pid` titled `title` on this display (no window manager
// runs: a program's windows are children of the root); 0 when there is none.
xcb_window_t shownWindow(xcb_connection_t* c, qint64 pid, const QByteArray& title)
{
    const xcb_atom_t name = TestX::atom(c, "_NET_WM_NAME");
    const xcb_atom_t owner = TestX::atom(c, "_NET_WM_PID");
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const auto tree = owned(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
    if (!tree)
        return 0;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        const auto attributes = owned(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr));
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        const auto p = owned(xcb_get_property_reply(c, xcb_get_property(c, 0, children[i], owner, XCB_ATOM_CARDINAL, 0, 1), nullptr));
        if (!p || xcb_get_property_value_length(p.get()) != 4 || *static_cast<const uint32_t*>(xcb_get_property_value(p.get())) != pid)
            continue;
        const auto text = owned(xcb_get_property_reply(c, xcb_get_property(c, 0, children[i], name, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr));
        if (text && QByteArray(static_cast<const char*>(xcb_get_property_value(text.get())),
                               xcb_get_property_value_length(text.get())) == title)
            return children[i];
    }
    return 0;
}

// Times the threads of process `pid` slept and were woken, in all.
long long processWakeUps(qint64 pid)
{
    long long n = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(tasks.filePath(tid) + QStringLiteral("/status"));
        if (!status.open(QIODevice::ReadOnly))
            continue;   // ended meanwhile
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("voluntary_ctxt_switches:"))
                n += line.mid(24).trimmed().toLongLong();
    }
    return n;
}

} // namespace

// The program itself on a list of one movie it cannot play: while its "Media Device Error" box
// waits, the form timers it holds do not keep the program awake; once the box is closed they go
// on, and the list stops with its own box.
TEST_F(PlayerVideoTest, TheProgramSleepsWhileItsMediaDeviceErrorBoxWaitsAndGoesOnAfterIt)
{
    const QString bad = MediaFixtures::makeDamaged(TestEnv::root() + QStringLiteral("/damaged"), QStringLiteral("noise.avi"),
                                                   MediaFixtures::Damage::GarbledPicture);
    ASSERT_FALSE(bad.isEmpty()) << "ffmpeg made no fixture";
    ProgramRun run({bad});
    ASSERT_TRUE(run.started()) << run.end().constData();
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> display(c, &xcb_disconnect);
    ASSERT_FALSE(xcb_connection_has_error(c));
    xcb_window_t box = 0;
    ASSERT_TRUE(waitUntil([&] { return (box = shownWindow(c, run.pid(), "Media Device Error")) != 0; }, kHangMs))
        << "no Media Device Error box: " << run.end().constData();
    runFor(1000);   // the box settles
    const long long before = processWakeUps(run.pid());
    QElapsedTimer t;
    t.start();
    runFor(5000);
    const double perSecond = double(processWakeUps(run.pid()) - before) * 1000.0 / double(t.elapsed());
    std::printf("the program with its box up: %.1f wake-ups a second\n", perSecond);
    // Its window, the toolkit's and the media library's threads wake it a few times a second; a
    // held timer that goes on counting its 1 ms wakes it several hundred times.
    EXPECT_LT(perSecond, 100.0);
    EXPECT_TRUE(shownWindow(c, run.pid(), "Media Device Error")) << "the box went by itself";

    TestX::askToClose(box, c);
    EXPECT_TRUE(waitUntil([&] { return shownWindow(c, run.pid(), "Playback Stopped") != 0; }, kHangMs))
        << "the list's timers did not go on after the box: " << run.end().constData();
}

namespace {
// Process `pid` holds `path` open.
bool holdsOpen(qint64 pid, const QString& path)
{
    const QString target = QFileInfo(path).canonicalFilePath();
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        if (QFileInfo(fds.filePath(fd)).symLinkTarget() == target)
            return true;
    return false;
}
} // namespace

// A busy machine may keep the program from running for many seconds while the player opens its
// first movie (here it is stopped for 10 s as soon as the player reads the file): once it runs
// again the movie shows, and no box tells the good file unplayable.
TEST_F(PlayerVideoTest, AFirstOpenHeldUpByABusyMachinePlaysTheMovie)
{
    const QString clip = movie(QStringLiteral("held.mpg"), 4.0);
    ASSERT_FALSE(clip.isEmpty()) << "ffmpeg made no fixture";
    ProgramRun run({clip});
    ASSERT_TRUE(run.started()) << run.end().constData();
    // Looked for without the event loop's pauses: the player reads the file a short while
    // before its open returns.
    QElapsedTimer waited;
    waited.start();
    while (!holdsOpen(run.pid(), clip) && waited.elapsed() < kHangMs)
        QThread::usleep(200);
    ASSERT_TRUE(holdsOpen(run.pid(), clip)) << "the player never read the movie: " << run.end().constData();
    ASSERT_EQ(::kill(pid_t(run.pid()), SIGSTOP), 0);
    QThread::sleep(10);
    ASSERT_EQ(::kill(pid_t(run.pid()), SIGCONT), 0);
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> display(c, &xcb_disconnect);
    ASSERT_FALSE(xcb_connection_has_error(c));
    const auto told = [&] {
        return shownWindow(c, run.pid(), "Media Device Error") != 0 || shownWindow(c, run.pid(), "Playback Stopped") != 0;
    };
    EXPECT_TRUE(waitUntil([&] { return magentaOnScreen() || told(); }, kHangMs)) << "no picture and no box: " << run.end().constData();
    EXPECT_FALSE(told()) << "the good movie was told unplayable";
}

// After a close no file of the user's is held: here the last movie of a list without Auto Play,
// played to its end and closed.
TEST_F(PlayerVideoTest, AClosedMoviesFileIsNotHeld)
{
    const QString clip = movie(QStringLiteral("kept.avi"), 1.0);
    ASSERT_FALSE(clip.isEmpty()) << "ffmpeg made no fixture";
    start({clip}, false, false, false);
    ASSERT_TRUE(waitUntil([] { return IsPlayingMedia(kAlias); }, kHangMs));
    EXPECT_GE(MediaFixtures::descriptorsOn(clip), 1);   // the check sees the file while it plays
    ASSERT_TRUE(waitUntil([] { return !IsMediaPresent(kAlias); }, kHangMs)) << "the movie was not closed at its end";
    EXPECT_EQ(MediaFixtures::descriptorsOn(clip), 0) << "the closed movie's file is still open";
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messageTexts().join(QLatin1Char('|')).toStdString();
}

// A movie's window shown anew tells when the player has drawn in it on screen (the player's own
// window inside it, made by another client): not before, although the window shows black at once;
// where the player draws nothing, its bound ends the wait.
TEST_F(PlayerVideoTest, AWindowShownAnewTellsWhenThePlayerHasDrawnInIt)
{
    constexpr int kHour = 3600 * 1000;
    struct Row { const char* what; int boundMs; bool draws; };
    for (const Row& r : {Row{"the player draws", kHour, true}, Row{"the player draws nothing", 100, false}}) {
        SCOPED_TRACE(r.what);
        VideoWindow window(nullptr, r.boundMs);
        ASSERT_NE(window.surface(), 0u);
        // The player's window, made while the movie's window is hidden, painting no background.
        xcb_connection_t* player = xcb_connect(nullptr, nullptr);
        ASSERT_EQ(xcb_connection_has_error(player), 0);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(player)).data;
        const uint32_t own = xcb_generate_id(player);
        xcb_create_window(player, XCB_COPY_FROM_PARENT, own, uint32_t(window.surface()), 0, 0, 480, 360, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_map_window(player, own);
        std::free(xcb_get_input_focus_reply(player, xcb_get_input_focus(player), nullptr));
        bool drawn = false;
        window.showBlack([&drawn] { drawn = true; });
        ASSERT_TRUE(waitUntil([&] { return window.isVisible() && window.windowHandle()->isExposed(); }, kHangMs));
        if (r.draws) {
            runFor(500);   // on screen, black: nothing of the player's yet
            EXPECT_FALSE(drawn) << "told before the player drew";
            const uint32_t gc = xcb_generate_id(player);
            const uint32_t magenta[] = {0xff00ff};
            xcb_create_gc(player, gc, own, XCB_GC_FOREGROUND, magenta);
            const xcb_rectangle_t all{0, 0, 480, 360};
            EXPECT_TRUE(waitUntil([&] {
                xcb_poly_fill_rectangle(player, own, gc, 1, &all);
                xcb_flush(player);
                return drawn;
            }, kHangMs)) << "the player's drawing was not told";
        } else {
            EXPECT_TRUE(waitUntil([&] { return drawn; }, kHangMs)) << "the bound did not end the wait";
        }
        xcb_disconnect(player);
    }
}

// The GPU output named alone draws on a display that offers no direct rendering, in software.
TEST_F(PlayerVideoTest, TheGpuOutputNamedAloneDrawsInSoftwareWithoutDirectRendering)
{
    ASSERT_FALSE(displayHasDirectRendering()) << "this display renders on the hardware";
    const QString clip = movie(QStringLiteral("software.mpg"), 4.0);
    ASSERT_FALSE(clip.isEmpty());
    ProgramRun run({clip}, {QStringLiteral("TARVEK_VIDEO_OUTPUT=gpu")});
    ASSERT_TRUE(run.started()) << run.end().constData();
    EXPECT_TRUE(waitUntil(magentaOnScreen, kHangMs)) << "the movie's window stays black: " << run.end().constData();
    run.end();
    ASSERT_TRUE(waitUntil([] { return !magentaOnScreen(); }, kHangMs));
}

// The sound output stays open across the changes of a list. The media library's file output
// starts its file afresh each time it is opened, so the file holds the sound of every movie of
// the list only when it was opened once.
TEST_F(PlayerVideoTest, TheSoundOutputStaysOpenAcrossAListOfChanges)
{
    const double seconds = 1.0;
    QStringList paths;
    for (const char* name : {"s1.mpg", "s2.avi", "s3.wmv", "s4.mpg"})
        paths << movie(QLatin1String(name), seconds);
    ASSERT_FALSE(paths.contains(QString())) << "ffmpeg made no fixture";
    QTemporaryDir here;
    const QString was = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(here.path()));
    qputenv("TARVEK_AUDIO_OUTPUT", "pcm");
    struct Restore {
        QString dir;
        ~Restore()
        {
            qputenv("TARVEK_AUDIO_OUTPUT", "null");
            QDir::setCurrent(dir);
        }
    } restore{was};
    int closes = 0;
    RecordingMci recorder(mci, [&](const QString& command) {
        closes += command.startsWith(QLatin1String("close"), Qt::CaseInsensitive) ? 1 : 0;
    });
    start(paths, false, false);
    ASSERT_TRUE(waitUntil([&] { return w->strCurrentFile == paths.last() && IsPlayingMedia(kAlias); }, kHangMs))
        << "the list did not reach its last movie";
    ASSERT_TRUE(waitUntil([&] { return !IsPlayingMedia(kAlias); }, kHangMs)) << "the last movie did not end";
    EXPECT_GE(closes, 3);
    QFile wav(here.filePath(QStringLiteral("audiodump.wav")));
    ASSERT_TRUE(wav.open(QIODevice::ReadOnly)) << "the sound output wrote no file";
    const QByteArray head = wav.read(44);
    ASSERT_EQ(head.size(), 44);
    ASSERT_TRUE(head.startsWith("RIFF"));
    const quint32 bytesPerSecond = qFromLittleEndian<quint32>(head.constData() + 28);
    ASSERT_GT(bytesPerSecond, 0u);
    const double heard = double(wav.size() - 44) / bytesPerSecond;
    std::printf("sound written: %.2f s of %.2f s played\n", heard, seconds * paths.size());
    EXPECT_GE(heard, seconds * (paths.size() - 0.5)) << "the sound output was opened again at a change of movie";
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messageTexts().join(QLatin1Char('|')).toStdString();
}

// A step that plays nothing (an entry the device cannot open) hides the movie's window. Shown
// again for the next movie, the window is black from its first moment on screen until that
// movie's first picture, never what lay under it (here the root window, painted a colour of its
// own).
TEST_F(PlayerVideoTest, AWindowShownAgainAfterAStepThatPlayedNothingIsBlackUntilTheNewPicture)
{
    const QString red = MediaFixtures::makeColoured(TestEnv::root() + QStringLiteral("/colours"), QStringLiteral("red.mpg"),
                                                    1.5, QStringLiteral("red"), QStringLiteral("lime"), 0.5);
    const QString blue = MediaFixtures::makeColoured(TestEnv::root() + QStringLiteral("/colours"), QStringLiteral("blue.avi"),
                                                     1.5, QStringLiteral("blue"), QStringLiteral("yellow"), 0.5);
    ASSERT_FALSE(red.isEmpty() || blue.isEmpty()) << "ffmpeg made no fixture";
    const QString broken = textFile(QStringLiteral("broken.mpg"));
    const QRgb teal = qRgb(0, 128, 128);
    {
        xcb_connection_t* c = xcb_connect(nullptr, nullptr);
        ASSERT_EQ(xcb_connection_has_error(c), 0);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        const uint32_t pixel[] = {uint32_t(teal & 0xffffff)};
        xcb_change_window_attributes(c, root, XCB_CW_BACK_PIXEL, pixel);
        xcb_clear_area(c, 0, root, 0, 0, 0, 0);
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        xcb_disconnect(c);
    }
    // What the window shows as soon as a play has shown it again.
    std::optional<WindowWatcher> eye;
    RecordingMci recorder(mci, [&](const QString& command) {
        if (eye && command.startsWith(QLatin1String("play"), Qt::CaseInsensitive)) {
            QGuiApplication::sync();
            eye->look();
        }
    });
    start({red, broken, blue}, false, false);
    QWidget* video = shownMovieWindow();
    ASSERT_TRUE(video) << "the movie's window never showed";
    eye.emplace(uint32_t(video->winId()));
    ASSERT_TRUE(eye->connected()) << "no second connection to the display, or no damage extension";
    ASSERT_TRUE(waitUntil([&] {
        const std::optional<WindowWatcher::Sample> s = eye->last();
        return w->strCurrentFile == blue && s && s->viewable && near(s->colour, qRgb(0, 0, 255));
    }, kHangMs)) << "the movie after the step that played nothing never showed";
    eye->stop();
    EXPECT_GE(eye->unmaps(), 1) << "the window was not hidden at the step that played nothing";
    const std::vector<WindowWatcher::Sample> samples = eye->samples();
    bool hidden = false;
    for (const WindowWatcher::Sample& s : samples) {
        hidden = hidden || !s.viewable;
        if (!hidden || !s.viewable)
            continue;
        if (near(s.colour, qRgb(0, 0, 255)))
            break;
        ASSERT_FALSE(near(s.colour, teal)) << "the window shown again showed the root window";
        ASSERT_TRUE(near(s.colour, qRgb(0, 0, 0)))
            << "the window shown again showed rgb(" << qRed(s.colour) << ", " << qGreen(s.colour) << ", "
            << qBlue(s.colour) << ") before the new movie's first picture";
    }
    EXPECT_TRUE(hidden) << "the watcher never saw the window hidden";
}

namespace {
QWidget* shownVideoWindow()
{
    for (QWidget* t : QApplication::topLevelWidgets())
        if (t->inherits("VideoWindow") && t->isVisible())
            return t;
    return nullptr;
}

} // namespace

PlayerVideoTest::WhileHeld PlayerVideoTest::loadWhileTheFirstOpenIsHeld(bool picture)
{
    WhileHeld held;
    bool looked = false;
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (!opened.holding())
            return;
        if (!looked) {
            looked = true;
            QMetaObject::invokeMethod(&look, [&] {
                held.window = shownVideoWindow();
                if (!held.window || !picture)
                    opened.release();
            }, Qt::QueuedConnection);
        }
        if (held.window && picture && TestX::showsAPicture(held.window)) {
            held.picture = true;
            held.place = held.window->frameGeometry();
            opened.release();
        }
    });
    look.start();
    QTimer bound;
    QObject::connect(&bound, &QTimer::timeout, [&] { opened.release(); });
    bound.start(kHangMs);   // a picture that never comes lets the open go at the hang bound
    w = std::make_unique<frmMoviePlayer>();
    w->Form_Load();
    opened.release();
    return held;
}

// As the program starts, its first movie is opened on a thread of its own while the window is
// built; the window's load takes that open instead of opening the movie again, and plays it as
// at a plain start. The movie's window shows as soon as the movie's picture is set up, in the
// middle of the screen, before the open has ended (the open held once the player has the file,
// as a slow sound output holds it): the first picture shows as the player draws it.
TEST_F(PlayerVideoTest, TheFirstMovieOpenedWhileTheWindowIsBuiltPlaysAsAtAPlainStart)
{
    const QString first = movie(QStringLiteral("first.mpg"), 2.0);
    const QString second = movie(QStringLiteral("second.avi"), 2.0);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_TRUE(MovieList::write(MovieList::file(), MovieList::headerLine(2), {first, second}));
    PlayerSettings::write(PlayerSettings::KeepOnTop, QStringLiteral("0"));
    // As the program starts: the first movie is opened ahead, then the window is built and loaded.
    opened.holdAfterOpen(first);
    frmMoviePlayer::prepareFirstMovie();
    ASSERT_TRUE(opened.waitForOpen(first, kHangMs)) << "the first movie was not opened ahead";
    EXPECT_FALSE(IsMediaPresent(kAlias));
    // While the open is held: the window and the first picture show, in the middle of the screen.
    const WhileHeld held = loadWhileTheFirstOpenIsHeld(true);
    EXPECT_TRUE(held.window) << "the movie's window did not show before its open ended";
    EXPECT_TRUE(held.picture) << "the movie's window did not show its picture before its open ended";
    if (QWidget* video = shownVideoWindow(); video && held.picture) {
        EXPECT_EQ(video->frameGeometry(), held.place) << "the window moved at the play";
    }
    ASSERT_TRUE(waitUntil([] { return IsPlayingMedia(kAlias); }, kHangMs));
    EXPECT_EQ(w->strCurrentFile, first);
    EXPECT_EQ(w->lblPlay->text(), QStringLiteral("Playing 1 of 2"));
    EXPECT_EQ(w->lblList1->text(), QStringLiteral("Favorites 2:"));
    EXPECT_TRUE(waitUntil([this] { return pictureOnScreen(); }, kHangMs)) << "the movie's window stays black";
    ASSERT_EQ(opened.opens().size(), 1u) << "the load opened the movie again";
    EXPECT_FALSE(opened.opens()[0].onTheCallersThread);
    // The device made ahead plays the next entry too.
    w->cmdNext_Click();
    ASSERT_TRUE(waitUntil([] { return IsPlayingMedia(kAlias); }, kHangMs));
    EXPECT_EQ(w->strCurrentFile, second);
    EXPECT_TRUE(waitUntil([this] { return pictureOnScreen(); }, kHangMs)) << "the movie's window stays black";
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messageTexts().join(QLatin1Char('|')).toStdString();
}

// A first movie opened ahead whose open fails once its picture was set up (the player gives it up
// after loading it): its window, shown ahead, goes again, and the load error is told as for any
// movie that cannot be played.
TEST_F(PlayerVideoTest, AFirstMovieWhoseOpenFailsAfterItsWindowShowedTakesTheWindowAway)
{
    const QString first = movie(QStringLiteral("given-up.mpg"), 2.0);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_TRUE(MovieList::write(MovieList::file(), QString(), {first}));
    PlayerSettings::write(PlayerSettings::KeepOnTop, QStringLiteral("0"));
    opened.holdAfterOpen(first);
    opened.failAfterOpen(first);
    frmMoviePlayer::prepareFirstMovie();
    ASSERT_TRUE(opened.waitForOpen(first, kHangMs)) << "the first movie was not opened ahead";
    const WhileHeld held = loadWhileTheFirstOpenIsHeld(false);
    ASSERT_TRUE(held.window) << "the movie's window did not show before its open ended";
    EXPECT_EQ(w->lblPlay->text(), QStringLiteral("File Load Error"));
    EXPECT_EQ(shownVideoWindow(), nullptr) << "the window of the movie that could not be opened stays on screen";
    ASSERT_TRUE(waitUntil([&] { return !dialogs.messages().isEmpty(); }, kHangMs)) << "the failed movie was never told";
    EXPECT_EQ(shownVideoWindow(), nullptr) << "the window of the movie that could not be opened came back";
}

} // namespace

namespace {
// How much of the screen shows each of `colours`, in samples of one pixel in 16, from one look.
std::vector<int> shownOnScreen(std::initializer_list<QRgb> colours)
{
    const QImage img = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    std::vector<int> hits(colours.size(), 0);
    for (int y = 0; y < img.height(); y += 4)
        for (int x = 0; x < img.width(); x += 4) {
            const QRgb pixel = img.pixel(x, y);
            std::size_t i = 0;
            for (const QRgb colour : colours)
                hits[i++] += near(pixel, colour) ? 1 : 0;
        }
    return hits;
}
// What the screen shows, for a message: samples of the two colours, black, and all others.
std::string describeScreen(QRgb first, QRgb second)
{
    const std::vector<int> seen = shownOnScreen({first, second, qRgb(0, 0, 0)});
    const QImage img = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const int all = ((img.width() + 3) / 4) * ((img.height() + 3) / 4);
    return QStringLiteral("%1 samples of the first movie's colour, %2 of the second's, %3 black, %4 other")
        .arg(seen[0]).arg(seen[1]).arg(seen[2]).arg(all - seen[0] - seen[1] - seen[2]).toStdString();
}
} // namespace

// Where no sound output can be opened (the media library's own choice on this machine, which has
// no sound card), the program started on a list of two movies with Auto Play and Loop shows the
// first movie's picture and then the second's, start after start, as it does with no sound asked:
// the first movie is not skipped for a sound output that did not open.
TEST_F(PlayerVideoTest, AStartWhereNoSoundOutputOpensShowsTheFirstMovieAndThenTheSecond)
{
    const QString folder = TestEnv::root() + QStringLiteral("/colours");
    // The first movie shows long enough for a look at the screen on a busy machine, where the
    // display may show its first picture late and a look takes a while.
    const QString red = MediaFixtures::makeColoured(folder, QStringLiteral("first-red.mpg"), 6.0, QStringLiteral("red"),
                                                    QStringLiteral("red"), 0.5);
    const QString blue = MediaFixtures::makeColoured(folder, QStringLiteral("second-blue.mpg"), 2.0, QStringLiteral("blue"),
                                                     QStringLiteral("blue"), 0.5);
    ASSERT_FALSE(red.isEmpty() || blue.isEmpty()) << "ffmpeg made no fixture";
    const QByteArray here = soundOutputHere(red);
    if (here != "null")
        GTEST_SKIP() << "this machine opens the sound output " << here.constData() << ": nothing fails to open";
    const QRgb first = qRgb(255, 0, 0);
    const QRgb second = qRgb(0, 0, 255);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        QElapsedTimer t;
        t.start();
        ProgramRun run({QStringLiteral("Favorites 11:"), red, blue}, {QStringLiteral("TARVEK_AUDIO_OUTPUT")});
        ASSERT_TRUE(run.started()) << run.end().constData();
        // The first picture that comes is the first movie's, and the second movie's follows.
        int firstSeen = 0;
        int secondSeen = 0;
        ASSERT_TRUE(waitUntil([&] {
            const std::vector<int> seen = shownOnScreen({first, second});
            firstSeen = seen[0];
            secondSeen = seen[1];
            return firstSeen > 100 || secondSeen > 100;
        }, kHangMs)) << "no movie's picture came: " << run.end().constData();
        std::printf("start %d: first picture after %lld ms\n", i, static_cast<long long>(t.elapsed()));
        ASSERT_GT(firstSeen, secondSeen) << "the first movie was skipped: " << run.end().constData();
        ASSERT_TRUE(waitUntil([&] { return shownOnScreen({second})[0] > 100; }, kHangMs))
            << "the second movie's picture never came; the screen shows " << describeScreen(first, second)
            << (run.started() ? ", the player runs" : ", the player has ended") << ": " << run.end().constData();
        run.end();
        ASSERT_TRUE(waitUntil([&] { return shownOnScreen({first, second}) == std::vector<int>{0, 0}; }, kHangMs));
    }
}
