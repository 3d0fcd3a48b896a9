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
//   sigdump FILE               writes its SigIgn and SigBlk lines (/proc/self/status) to FILE
//   startwith DIR              starts as the programs do (AppStart), then starts itself with
//                              "sigdump DIR/<way>" each way the suite starts a process: as a
//                              program of the suite, as an outside program, as a desktop command
//   stuck                      starts as the programs do (AppStart), prints "stuck" and never
//                              comes back to its event loop
//   wait pause|box             starts as the programs do (AppStart), prints "waiting" and waits ten
//                              minutes in Pause, or in a message box until it is answered; exit 3
//                              when the wait ends without the program ending
//   sounds FILE...             plays each file with the programs' sound player to its end, one
//                              after the other, printing "sound FILE" before each; exit 1 when one
//                              does not start or end within a minute
#include "platform/AppStart.h"
#include "platform/Clock.h"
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
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace {
// Waits `ms` milliseconds, or less once standard input ends: a test lets go of what the tool holds
// by closing the tool's input, at the moment it chooses.
void hold(unsigned long ms)
{
    pollfd in{STDIN_FILENO, POLLIN, 0};
    ::poll(&in, 1, int(ms));
}

// What the programs of the suite do at start, then `work` from the event loop.
int asAProgram(int argc, char** argv, const std::function<int(const QString& self)>& work)
{
    auto app = AppStart::create(argc, argv, QStringLiteral("tarvek_platform_tool"));
    const QString self = QCoreApplication::applicationFilePath();
    QTimer::singleShot(0, [&] { QCoreApplication::exit(work(self)); });
    return AppStart::exec();
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "startwith") == 0) {
        const QString dir = QString::fromLocal8Bit(argv[2]);
        return asAProgram(argc, argv, [dir](const QString& self) {
            const QString dump = QStringLiteral("sigdump");
            bool started = Launcher::instance().start(QStringLiteral("tarvek_platform_tool"), {dump, dir + QStringLiteral("/suite")});
            started = Launcher::instance().startExternal(self, {dump, dir + QStringLiteral("/outside")}) && started;
            started = DesktopWallpaper::runProcess({self, {dump, dir + QStringLiteral("/desktop")}, false}, nullptr, nullptr)
                      && started;
            return started ? 0 : 1;
        });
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
    if (cmd == QLatin1String("sigdump") && a.size() == 3) {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return 2;
        QByteArray lines;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("SigIgn:") || line.startsWith("SigBlk:"))
                lines += line + '\n';
        QFile f(a[2] + QStringLiteral(".part"));
        if (!f.open(QIODevice::WriteOnly) || f.write(lines) != lines.size())
            return 2;
        f.close();
        return f.rename(a[2]) ? 0 : 2; // whole, once it is there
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
