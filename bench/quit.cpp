// A quit signal to the main program while its download run is paused: the time from the signal
// to the program's end (goal: under 500 ms), beside the same signal while the run saves a file,
// as a ratio (goal: 2 or less). The program is the main program's start and download run as a
// process of its own (tarvekon_run_tool, offscreen, without the browser engine, whose own
// teardown a user's quit adds to both). Each round confirms its scene before the signal: the run
// paused at its second file and holding with every file it asked for saved, or a file's part file
// growing; and after it: the program ended by itself with status 0. A round that does otherwise
// fails the benchmark.
//
// Then the real main program with the browser engine, on an X display of the benchmark's own under
// a window manager, its search of a loopback page typed in as a user does and ended with the
// page's pictures found, a frame of another site on the page looping in a process of its own: the
// time from a quit signal to the program's end, and to the end of every process it started (the
// engine's helpers), each gone from the system's process list (goal: under a second).
#include "bench/Goals.h"
#include "bench/Xvfb.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/ProcessTree.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QStringList>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

constexpr int kRounds = 7;
constexpr double kGoalMs = 500;
constexpr double kRatioGoal = 2.0;
constexpr double kEngineGoalMs = 1000;
constexpr int kHangMs = 60000;

QByteArray png(const QColor& c)
{
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(c);
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return b.data();
}

// Polls `done` until it holds or the hang bound passes.
template <typename F>
bool waitUntil(F done)
{
    const QDeadlineTimer deadline(kHangMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(5);
    }
    return true;
}

// A fresh user for one round: the folders the programs keep things in, and a store as after the
// first run, with nothing that asks or starts anything besides what the round does.
class User {
public:
    User()
    {
        const QDir root(m_home.path());
        for (const char* d : {"config", "data", "run", "home", "programs", "saves"})
            root.mkdir(QString::fromLatin1(d));
        for (const char* d : {"data", "run"})
            QFile::setPermissions(path(d), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile settings(path("config/Tarvek32.ini"));
        m_ready = settings.open(QIODevice::WriteOnly)
                  && settings.write("[Settings]\nDestination=" + path("saves").toUtf8()
                                    + "\nTips=1\nDisableIELP=1\nSaveLog=0\nLoop=0\nFirstSize=2\n") > 0;
    }
    bool ready() const { return m_ready; }
    QString path(const char* relative) const { return QDir(m_home.path()).filePath(QString::fromLatin1(relative)); }
    // This process's environment with the user's folders, the programs of `programs`, sound going
    // nowhere, and the windows where `screen` (a variable and its value) puts them.
    QProcessEnvironment environment(const QString& programs, const std::pair<QString, QString>& screen) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* own : {"TARVEK_SHOW", "TARVEK_SCREENSHOTS", "TARVEK_CLOSE_AFTER", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(own));
        const std::pair<const char*, QString> vars[] = {
            {"TARVEK_AUDIO_OUTPUT", QStringLiteral("null")}, {"HOME", path("home")}, {"TARVEK_CONFIG_DIR", path("config")},
            {"TARVEK_DATA_DIR", path("data")}, {"TARVEK_RUNTIME_DIR", path("run")}};
        for (const auto& [name, value] : vars)
            env.insert(QString::fromLatin1(name), value);
        env.insert(QStringLiteral("TARVEK_PROGRAM_DIR"), programs);
        env.insert(screen.first, screen.second);
        return env;
    }
private:
    QTemporaryDir m_home;
    bool m_ready = false;
};

// Ends a program a round gave up on.
void discard(QProcess& p)
{
    p.kill();
    p.waitForFinished(kHangMs);
}

enum class Scene { Paused, Saving };

// One round: the run started over `files`, brought to `scene`, signalled; the time from the
// signal to the program's end in ms, or nothing (what went wrong is printed).
std::optional<double> round(const QString& program, LoopbackServer& server, const QList<QUrl>& files, Scene scene)
{
    const User user;
    if (!user.ready())
        return std::nullopt;
    const QString saves = user.path("saves");
    QProcessEnvironment env = user.environment(user.path("programs"), {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")});
    if (scene == Scene::Paused)
        env.insert(QStringLiteral("TARVEK_TEST_PAUSE_AT"), QStringLiteral("Saving 2 Of %1").arg(files.size()));

    const auto saved = [&] { return QDir(saves).entryList(QDir::Files); };
    const auto parts = [&] { return QDir(saves).entryList({QStringLiteral(".tarvek-*.part")}, QDir::Files | QDir::Hidden); };
    const qsizetype before = server.requests().size();
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    QStringList args;
    for (const QUrl& f : files)
        args << f.toString();
    p.start(program, args);
    QByteArray said;
    const auto running = [&] { return p.state() == QProcess::Running; };
    bool ready = p.waitForStarted(kHangMs);
    if (ready && scene == Scene::Paused) {
        ready = waitUntil([&] {
            p.waitForReadyRead(5);
            said += p.readAll();
            return said.contains("paused\n") || !running();
        });
        // Every file asked for saved, and time for the step under way at the pause to end (its
        // caption shows for half a second): the run holds in its pause.
        ready = ready && waitUntil([&] {
            const qsizetype asked = server.requests().size() - before;
            return !running() || (asked > 0 && saved().size() == asked && parts().isEmpty());
        });
        QThread::msleep(1000);
    } else if (ready) {
        ready = waitUntil([&] {
            const QStringList part = parts();
            return !running() || (!part.isEmpty() && QFileInfo(saves + QLatin1Char('/') + part[0]).size() > 0);
        });
    }
    if (!ready || !running()) {
        std::printf("  the run never reached its scene (%s; asked %s; saved %s):\n%s\n", running() ? "running" : "ended",
                    qPrintable(server.requests().mid(before).join(QLatin1Char(' '))), qPrintable(saved().join(QLatin1Char(' '))),
                    (said + p.readAll()).constData());
        discard(p);
        return std::nullopt;
    }
    QElapsedTimer t;
    t.start();
    ::kill(pid_t(p.processId()), SIGTERM);
    const bool ended = p.waitForFinished(kHangMs);
    const double ms = t.nsecsElapsed() / 1e6;
    if (!ended || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::printf("  the program %s:\n%s\n", ended ? "ended with another status" : "did not end",
                    (said + p.readAll()).constData());
        discard(p);
        return std::nullopt;
    }
    return ms;
}

std::optional<double> median(const QString& program, LoopbackServer& server, const QList<QUrl>& files, Scene scene)
{
    std::vector<double> ms;
    for (int i = 0; i < kRounds; ++i) {
        const auto one = round(program, server, files, scene);
        if (!one)
            return std::nullopt;
        ms.push_back(*one);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// Runs xdotool on `display` to its end: what it printed, or nothing when it failed.
std::optional<QByteArray> xdotool(const QString& display, const QStringList& args)
{
    QProcess x;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    x.setProcessEnvironment(env);
    x.start(OutsidePrograms::find(QStringLiteral("xdotool")).path, args);
    if (!x.waitForFinished(kHangMs) || x.exitStatus() != QProcess::NormalExit || x.exitCode() != 0)
        return std::nullopt;
    return x.readAllStandardOutput().trimmed();
}

struct EngineQuit {
    double programMs = 0;  // to the program's end
    double allMs = 0;      // to the end of every process it started, gone from the process list
};

// One round of the main program with the browser engine: started on `display`, the page searched,
// signalled; nothing when a step failed (what went wrong is printed).
std::optional<EngineQuit> engineRound(const QString& bin, const QString& display, const LoopbackServer& server)
{
    const User user;
    if (!user.ready())
        return std::nullopt;
    QProcess p;
    p.setProcessEnvironment(user.environment(bin, {QStringLiteral("DISPLAY"), display}));
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(bin + QStringLiteral("/tarvekon"), {});
    const auto running = [&] { return p.state() == QProcess::Running; };
    const auto title = [&](const QByteArray& window) { return xdotool(display, {QStringLiteral("getwindowname"), QString::fromLatin1(window)}); };
    // Its window once grown to its full width, where the address box is.
    QByteArray window;
    const auto grown = [&] {
        const auto found = xdotool(display, {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                             QStringLiteral("^Web Picture Tarvek Revize$")});
        window = found ? found->split('\n').value(0) : QByteArray();
        const auto shape = window.isEmpty() ? std::nullopt
                                            : xdotool(display, {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"),
                                                                QString::fromLatin1(window)});
        if (!shape)
            return false;
        for (const QByteArray& line : shape->split('\n'))
            if (line.startsWith("WIDTH="))
                return line.mid(6).toInt() >= 600;
        return false;
    };
    const QString page = server.url(QStringLiteral("/page.html")).toString();
    const char* failed = nullptr;
    if (!p.waitForStarted(kHangMs) || !waitUntil([&] { return !running() || grown(); }) || !running())
        failed = "its window never grew in";
    else if (!xdotool(display, {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::fromLatin1(window)})
             || !xdotool(display, {QStringLiteral("mousemove"), QStringLiteral("--window"), QString::fromLatin1(window),
                                   QStringLiteral("100"), QStringLiteral("33"), QStringLiteral("click"), QStringLiteral("1")})
             || !xdotool(display, {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), page})
             || !xdotool(display, {QStringLiteral("key"), QStringLiteral("Return")}))
        failed = "the address could not be typed";
    else if (!waitUntil([&] { return !running() || title(window).value_or(QByteArray()).contains("Found"); }) || !running())
        failed = "the search never ended";
    const std::vector<ProcessTree::Process> started = ProcessTree::below(pid_t(p.processId()));
    if (!failed && started.empty())
        failed = "the browser engine started no process";
    if (failed) {
        std::printf("  the main program with the engine: %s:\n%s\n", failed, p.readAll().constData());
        discard(p);
        return std::nullopt;
    }
    QElapsedTimer t;
    t.start();
    ::kill(pid_t(p.processId()), SIGTERM);
    EngineQuit q;
    const bool ended = p.waitForFinished(kHangMs);
    q.programMs = t.nsecsElapsed() / 1e6;
    const bool allGone = waitUntil([&] {
        return std::none_of(started.begin(), started.end(),
                            [](const ProcessTree::Process& s) { return QFileInfo::exists(QStringLiteral("/proc/%1").arg(s.pid)); });
    });
    q.allMs = t.nsecsElapsed() / 1e6;
    if (!ended || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || !allGone) {
        std::printf("  the main program with the engine %s:\n%s\n",
                    !ended ? "did not end" : !allGone ? "left processes behind" : "ended with another status", p.readAll().constData());
        discard(p);
        return std::nullopt;
    }
    return q;
}

// The median of kRounds rounds of the main program with the engine, each on a display with a window
// manager of its own.
std::optional<EngineQuit> engineMedian(const QString& bin, const LoopbackServer& server)
{
    std::vector<double> program, all;
    for (int i = 0; i < kRounds; ++i) {
        const Xvfb x;
        if (x.display().isEmpty()) {
            std::printf("  no X display could be started\n");
            return std::nullopt;
        }
        QProcess manager;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), x.display());
        manager.setProcessEnvironment(env);
        manager.start(OutsidePrograms::find(QStringLiteral("openbox")).path, {});
        const auto one = manager.waitForStarted(kHangMs) ? engineRound(bin, x.display(), server) : std::nullopt;
        manager.terminate();
        manager.waitForFinished(kHangMs);
        if (!one)
            return std::nullopt;
        program.push_back(one->programMs);
        all.push_back(one->allMs);
    }
    std::sort(program.begin(), program.end());
    std::sort(all.begin(), all.end());
    return EngineQuit{program[program.size() / 2], all[all.size() / 2]};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/tarvekon_run_tool");
    if (!QFileInfo(program).isExecutable()) {
        std::printf("bench_quit: %s is missing (scripts/bench builds it)\n", qPrintable(program));
        return 1;
    }
    LoopbackServer server;
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    QList<QUrl> pictures;
    for (int i = 0; i < 4; ++i) {
        const QString path = QStringLiteral("/p%1.png").arg(i);
        server.serve(path, LoopbackServer::bytes(png(colours[i]), "image/png"));
        pictures << server.url(path);
    }
    // A file that comes far slower than a round lasts.
    server.serve(QStringLiteral("/slow.png"), LoopbackServer::slow(png(Qt::red) + QByteArray(2000000, 'x'), 20, 50));
    const QList<QUrl> saving{pictures[0], server.url(QStringLiteral("/slow.png")), pictures[2]};

    const auto paused = median(program, server, pictures, Scene::Paused);
    const auto reference = median(program, server, saving, Scene::Saving);
    if (!paused || !reference) {
        std::printf("quit of a paused run: FAILED (goal under %.0f ms: MISSED)\n", kGoalMs);
        return 1;
    }
    const double ratio = *paused / *reference;
    std::printf("quit of a paused run %.1f ms, of a run saving a file %.1f ms, ratio %.2f (median of %d; "
                "goal under %.0f ms: %s; ratio %.1f or less: %s)\n",
                *paused, *reference, ratio, kRounds, kGoalMs, goal(*paused < kGoalMs), kRatioGoal, goal(ratio <= kRatioGoal));

    // A frame of another site, in a process of its own, loops once it has loaded.
    server.serve(QStringLiteral("/loops.html"),
                 LoopbackServer::bytes("<html><body><script>setTimeout(function () { while (true) {} }, 0)</script></body></html>",
                                       "text/html"));
    server.serve(QStringLiteral("/page.html"),
                 LoopbackServer::bytes("<html><head><title>Pictures</title></head><body><a href='p0.png'><img src='p1.png'></a>"
                                       "<a href='p2.png'><img src='p3.png'></a><iframe src='http://localhost:"
                                           + QByteArray::number(server.port()) + "/loops.html'></iframe></body></html>",
                                       "text/html"));
    const auto engine = engineMedian(QCoreApplication::applicationDirPath(), server);
    if (!engine) {
        std::printf("quit of the main program with the browser engine: FAILED (goal under %.0f ms: MISSED)\n", kEngineGoalMs);
        return 1;
    }
    std::printf("quit of the main program with the browser engine, its search's pictures found: to its end %.1f ms, to the "
                "end of every process it started %.1f ms (median of %d; goal under %.0f ms: %s)\n",
                engine->programMs, engine->allMs, kRounds, kEngineGoalMs, goal(engine->allMs < kEngineGoalMs));
    return *paused < kGoalMs && ratio <= kRatioGoal && engine->allMs < kEngineGoalMs ? 0 : 1;
}
