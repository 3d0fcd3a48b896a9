// Second process for the platform tests.
//   write KEY VALUE            one write to the suite's settings; a failed write prints why, exit 1
//   read KEY                   prints the value
//   hammer PREFIX COUNT        writes PREFIX0..PREFIX<COUNT-1>
//   lock NAME MS               takes the instance lock, holds it MS ms or until its standard input
//                              ends; exit 0 first instance, 3 second, 4 when it cannot lock (the
//                              reason on standard error)
//   settingslock MS            holds the suite's settings lock MS ms or until its standard input ends
//   argdump FILE ARGS...       writes TARVEK_SHOW and each argument, one per line, to FILE
//   envdump FILE NAME          writes the value of the environment variable NAME and a line end to FILE
//   sigdump FILE [parent]      writes its SigIgn and SigBlk lines (/proc/self/status) to FILE, then
//                              "fd TARGET" for each descriptor it was started with past the
//                              standard three and, with "parent", "parent fd TARGET" for each of
//                              its parent's
//   startwith DIR              starts as the programs do (AppStart), opens a socket pair that is
//                              not closed at an exec (as the browser engine's are), writes what
//                              each of its descriptors is to DIR/held, then starts itself with
//                              "sigdump DIR/<way>" each way the suite starts a process: as a
//                              program of the suite, as an outside program, as a desktop command,
//                              as a watched outside program (with "parent": its watcher)
//   stuck                      starts as the programs do (AppStart), prints "stuck" and never
//                              comes back to its event loop
//   wait pause|box             starts as the programs do (AppStart), prints "waiting" and waits ten
//                              minutes in Pause, or in a message box until it is answered; exit 3
//                              when the wait ends without the program ending
//   sounds FILE...             plays each file with the programs' sound player to its end, one
//                              after the other, printing "sound FILE" before each; exit 1 when one
//                              does not start or end within a minute
//   open FOLDER [companion]    starts as the programs do (AppStart) and hands FOLDER to the desktop's
//                              opener as the folder buttons do; with "companion", starts itself as
//                              another program of the suite to do so ("as-companion"), as a
//                              companion of a program would
//   envall FILE [ARGS...]      writes its whole environment to FILE, each NAME=value ended by a
//                              null byte (whole, once it is there)
//   told NAME                  starts as the programs do (AppStart), as program NAME that runs as
//                              one copy and is told of each start it keeps out: prints "running"
//                              once it runs and "told" each time it is told, and ends when its
//                              standard input ends; kept out itself, it ends with status 0
#include "platform/AppStart.h"
#include "platform/Clock.h"
#include "platform/DesktopOpener.h"
#include "platform/Dialogs.h"
#include "platform/Launcher.h"
#include "platform/ProgramEnd.h"
#include "platform/Settings.h"
#include "platform/SingleInstance.h"
#include "platform/SoundPlayer.h"
#include "platform/Wallpaper.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Waits `ms` milliseconds, or less once standard input ends: a test lets go of what the tool holds
// by closing the tool's input, at the moment it chooses.
void hold(unsigned long ms)
{
    pollfd in{STDIN_FILENO, POLLIN, 0};
    ::poll(&in, 1, int(ms));
}

// What the descriptors of process `pid` ("self" or a number) past the standard three refer to, a
// line each after `prefix`; the listing's own descriptor is left out.
QByteArray descriptorsOf(const std::string& pid, const char* prefix)
{
    QByteArray lines;
    const std::string dir = "/proc/" + pid + "/fd";
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return "[" + QByteArray(prefix) + "unreadable]\n";
    while (const dirent* e = ::readdir(d)) {
        const int fd = std::atoi(e->d_name);
        if (e->d_name[0] == '.' || fd <= STDERR_FILENO || (pid == "self" && fd == ::dirfd(d)))
            continue;
        char target[4096];
        const ssize_t n = ::readlink((dir + '/' + e->d_name).c_str(), target, sizeof target);
        if (n > 0)
            lines += prefix + QByteArray(target, int(n)) + '\n';
    }
    ::closedir(d);
    return lines;
}

// What the programs of the suite do at start, as program `name`, then `work` from the event loop.
int asAProgram(int argc, char** argv, const std::function<int(const QString& self)>& work,
               const QString& name = QStringLiteral("tarvek_platform_tool"))
{
    auto app = AppStart::create(argc, argv, name);
    const QString self = QCoreApplication::applicationFilePath();
    QTimer::singleShot(0, [&] { QCoreApplication::exit(work(self)); });
    return AppStart::exec();
}
} // namespace

int main(int argc, char** argv)
{
    // Before anything of the tool's own is opened.
    if ((argc == 3 || (argc == 4 && std::strcmp(argv[3], "parent") == 0)) && std::strcmp(argv[1], "sigdump") == 0) {
        QByteArray lines;
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return 2;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("SigIgn:") || line.startsWith("SigBlk:"))
                lines += line + '\n';
        status.close();
        lines += descriptorsOf("self", "fd ");
        if (argc == 4)
            lines += descriptorsOf(std::to_string(::getppid()), "parent fd ");
        const QString file = QString::fromLocal8Bit(argv[2]);
        QFile f(file + QStringLiteral(".part"));
        if (!f.open(QIODevice::WriteOnly) || f.write(lines) != lines.size())
            return 2;
        f.close();
        return f.rename(file) ? 0 : 2; // whole, once it is there
    }
    if (argc == 3 && std::strcmp(argv[1], "startwith") == 0) {
        const QString dir = QString::fromLocal8Bit(argv[2]);
        return asAProgram(argc, argv, [dir](const QString& self) {
            int pair[2];
            QFile held(dir + QStringLiteral("/held"));
            if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0 || !held.open(QIODevice::WriteOnly)
                || held.write(descriptorsOf("self", "")) < 0)
                return 2;
            held.close();
            const QString dump = QStringLiteral("sigdump");
            bool started = Launcher::instance().start(QStringLiteral("tarvek_platform_tool"), {dump, dir + QStringLiteral("/suite")});
            started = Launcher::instance().startExternal(self, {dump, dir + QStringLiteral("/outside")}) && started;
            started = DesktopWallpaper::runProcess({self, {dump, dir + QStringLiteral("/desktop")}, false}, nullptr, nullptr)
                      && started;
            started = Launcher::instance().startWatched(self, {dump, dir + QStringLiteral("/watched"), QStringLiteral("parent")},
                                                        {})
                      && started;
            return started ? 0 : 1;
        });
    }
    if (argc >= 3 && std::strcmp(argv[1], "envall") == 0) {
        QByteArray all;
        for (char** e = environ; *e; ++e)
            all += QByteArray(*e) + '\0';
        const QString file = QString::fromLocal8Bit(argv[2]);
        QFile f(file + QStringLiteral(".part"));
        if (!f.open(QIODevice::WriteOnly) || f.write(all) != all.size())
            return 2;
        f.close();
        return f.rename(file) ? 0 : 2;
    }
    if ((argc == 3 || (argc == 4 && (std::strcmp(argv[3], "companion") == 0 || std::strcmp(argv[3], "as-companion") == 0)))
        && std::strcmp(argv[1], "open") == 0) {
        const QString folder = QString::fromLocal8Bit(argv[2]);
        const bool starter = argc == 4 && std::strcmp(argv[3], "companion") == 0;
        const bool companion = argc == 4 && !starter;
        // A companion is a program of its own, as the suite's are: the copy that started it may
        // still hold the lock of one running copy as it starts.
        return asAProgram(
            argc, argv,
            [folder, starter](const QString&) {
                if (starter)
                    return Launcher::instance().start(QStringLiteral("tarvek_platform_tool"),
                                                      {QStringLiteral("open"), folder, QStringLiteral("as-companion")})
                               ? 0
                               : 1;
                return DesktopOpener::open(folder) ? 0 : 1;
            },
            companion ? QStringLiteral("tarvek_platform_tool_companion") : QStringLiteral("tarvek_platform_tool"));
    }
    if (argc == 3 && std::strcmp(argv[1], "told") == 0) {
        auto app = AppStart::create(argc, argv, QString::fromLocal8Bit(argv[2]), AppStart::Copies::OneToldOfOtherStarts);
        const auto say = [](const char* line) {
            std::printf("%s\n", line);
            std::fflush(stdout);
        };
        AppStart::onOtherStart([say] { say("told"); });
        say("running");
        auto* input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, app.get());
        QObject::connect(input, &QSocketNotifier::activated, input, [] {
            char bytes[64];
            if (::read(STDIN_FILENO, bytes, sizeof bytes) <= 0)
                QCoreApplication::exit(0);
        });
        return AppStart::exec();
    }
    if (argc == 2 && std::strcmp(argv[1], "stuck") == 0) {
        return asAProgram(argc, argv, [](const QString&) {
            std::printf("stuck\n");
            std::fflush(stdout);
            for (;;)
                ::pause();
            return 0;
        });
    }
    if (argc == 3 && std::strcmp(argv[1], "wait") == 0) {
        const bool box = std::strcmp(argv[2], "box") == 0;
        auto app = AppStart::create(argc, argv, QStringLiteral("tarvek_platform_tool"));
        QTimer::singleShot(0, [box] {
            // Said from inside the wait: the box's own loop runs it.
            QTimer::singleShot(0, [] {
                std::printf("waiting\n");
                std::fflush(stdout);
            });
            if (box)
                MsgBox(QStringLiteral("Waiting"), Mb::OKOnly, QStringLiteral("Waiting"));
            else
                Pause(600000);
            if (!ProgramEnd::ending())
                QCoreApplication::exit(3);
        });
        return AppStart::exec();
    }
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 2)
        return 2;
    const QString cmd = a[1];
    if (cmd == QLatin1String("write") && a.size() == 4) {
        if (Settings::set(a[2], a[3]))
            return 0;
        std::fprintf(stderr, "settings not saved: %s\n", qPrintable(Settings::lastError()));
        return 1;
    }
    if (cmd == QLatin1String("read") && a.size() == 3) {
        std::printf("%s", Settings::get(a[2], QStringLiteral("<none>")).toUtf8().constData());
        return 0;
    }
    if (cmd == QLatin1String("hammer") && a.size() == 4) {
        for (int i = 0; i < a[3].toInt(); ++i)
            if (!Settings::set(a[2] + QString::number(i), QString::number(i)))
                return 1; // a write that failed says so; it is never silently lost
        return 0;
    }
    if (cmd == QLatin1String("lock") && a.size() == 4) {
        SingleInstance lock(a[2]);
        switch (lock.claim()) {
        case SingleInstance::Claim::Acquired: break;
        case SingleInstance::Claim::AnotherRuns: return 3;
        case SingleInstance::Claim::CannotLock:
            std::fprintf(stderr, "%s\n", qPrintable(lock.problem()));
            return 4;
        }
        std::printf("locked\n");
        std::fflush(stdout);
        hold(a[3].toULong());
        return 0;
    }
    if (cmd == QLatin1String("settingslock") && a.size() == 3) {
        QLockFile lock(Settings::fileOf(kSuiteApp) + QStringLiteral(".lock"));
        if (!lock.tryLock(5000))
            return 3;
        std::printf("locked\n");
        std::fflush(stdout);
        hold(a[2].toULong());
        return 0;
    }
    if (cmd == QLatin1String("envdump") && a.size() == 4) {
        QFile f(a[2]);
        if (!f.open(QIODevice::WriteOnly))
            return 2;
        f.write(qgetenv(a[3].toLocal8Bit().constData()) + "\n");
        return 0;
    }
    if (cmd == QLatin1String("sounds") && a.size() >= 3) {
        SoundPlayer& player = SoundPlayer::instance();
        // The player's events are handled meanwhile, as in a program's event loop.
        const auto within = [](const std::function<bool()>& done) {
            QElapsedTimer t;
            t.start();
            while (!done() && t.elapsed() < 60000) {
                QCoreApplication::processEvents();
                QThread::msleep(5);
            }
            return done();
        };
        for (const QString& file : a.mid(2)) {
            std::printf("sound %s\n", qPrintable(file));
            std::fflush(stdout);
            if (!player.play(file) || !within([&] { return !player.currentPath().isEmpty(); })
                || !within([&] { return player.currentPath().isEmpty(); }))
                return 1;
        }
        return 0;
    }
    if (cmd == QLatin1String("argdump") && a.size() >= 3) {
        QFile f(a[2]);
        if (!f.open(QIODevice::WriteOnly))
            return 2;
        f.write(qgetenv("TARVEK_SHOW") + "\n");
        for (int i = 3; i < a.size(); ++i)
            f.write(a[i].toUtf8() + "\n");
        return 0;
    }
    return 2;
}
