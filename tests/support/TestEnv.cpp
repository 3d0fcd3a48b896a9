/*
 * Gives a test binary one temporary folder and builds on it: the folders tests ask for, separate
 * users with their own settings, the environment of the programs started, and bounded runs of
 * those programs. The folder is made when first asked for, and other paths derive from it. The
 * start-up functions change state of the whole process (signals, TMPDIR, capabilities), so their
 * order counts: whether the starter had signals ignored must be read before handlers replace that.
 */
#include "tests/support/TestEnv.h"
#include "tests/support/HangGuard.h"
#include "tests/support/Leftovers.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <linux/capability.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>
#include <sys/prctl.h>

namespace {
// Removes `folder` and all in it by the bytes of its names: the toolkit's own removal cannot name
// what the tests made under names that are not UTF-8, nor empty a folder left without write
// permission.
void removeTree(const QString& folder) { Leftovers::removeFolder(QFile::encodeName(folder).toStdString()); }

// The binary's temporary folder, and its folder of short paths where that is elsewhere; removed at
// its end.
struct TestRoot {
    QTemporaryDir dir;
    QString sockets;
    // This body runs before the members are destroyed, so the tree is already gone when
    // QTemporaryDir comes to its own removal.
    ~TestRoot()
    {
        removeTree(dir.path());
        if (!sockets.isEmpty())
            removeTree(sockets);
    }
};

TestRoot& testRoot()
{
    // Made at the first call and destroyed at normal exit, so a binary that never asks for a path
    // makes no folder.
    static TestRoot root;
    return root;
}

QTemporaryDir& tmp() { return testRoot().dir; }

// The longest path a socket may have (sockaddr_un's sun_path, less its NUL), and the room a
// socket folder keeps below it for the socket's name and the folders a service makes for it (the
// accessibility bus's "at-spi/bus_<display>").
constexpr qsizetype kSocketPathMax = 107;
constexpr qsizetype kSocketNameRoom = 32;

// Measures encoded bytes, not characters, since the socket limit counts bytes: a folder of 75
// bytes fits (75 + 32 = 107), one of 76 does not.
bool roomForSockets(const QString& folder) { return QFile::encodeName(folder).size() + kSocketNameRoom <= kSocketPathMax; }
} // namespace

namespace TestEnv {

QString root() { return tmp().path(); }
QString configDir() { return root() + QStringLiteral("/config"); }
QString dataDir() { return root() + QStringLiteral("/data"); }
QString runtimeDir() { return root() + QStringLiteral("/run"); }
QString programDir() { return qEnvironmentVariable("TARVEK_PROGRAM_DIR"); }

// Whatever an earlier call left under the same name is removed, so the folder starts empty; asking
// twice for one name discards the first one's contents.
QString makeDir(const QString& name)
{
    const QString p = root() + QLatin1Char('/') + name;
    removeTree(p);
    QDir().mkpath(p);
    return p;
}

// Prefers a folder below the root and turns to a second one under /tmp only when the path would be
// too long. That one is made once and shared by later calls. Its path takes 23 bytes, and with the
// slash 24, which leaves 51 for `name`. An empty string means that no fitting folder could be
// made.
QString shortDir(const QString& name)
{
    if (const QString below = root() + QLatin1Char('/') + name; roomForSockets(below))
        return makeDir(name);
    TestRoot& r = testRoot();
    if (r.sockets.isEmpty()) {
        QByteArray made = "/tmp/tarvek-test-XXXXXX";
        // mkdtemp replaces the X's in this buffer, so `made` holds the real path afterwards.
        if (!::mkdtemp(made.data()))
            return {};
        r.sockets = QFile::decodeName(made);
        alsoTakeAway(r.sockets);
    }
    const QString folder = r.sockets + QLatin1Char('/') + name;
    if (!roomForSockets(folder))
        return {};
    removeTree(folder);
    return QDir().mkpath(folder)
                   && QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)
               ? folder
               : QString();
}

void keepBusServicesPrivate()
{
    // The call below changes the environment of whatever session bus is in use, so it is made only
    // where the bus is declared to be the test's own.
    if (qEnvironmentVariable("TARVEK_TEST_BUS") != QLatin1String("private"))
        return;
    const QString runtime = shortDir(QStringLiteral("bus-runtime"));
    if (runtime.isEmpty()) {
        std::fprintf(stderr, "no folder for the test's bus services' sockets: they keep the runtime folder they have\n");
        return;
    }
    QFile(runtime).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcess send;
    send.start(QStringLiteral("dbus-send"),
               {QStringLiteral("--session"), QStringLiteral("--print-reply"), QStringLiteral("--dest=org.freedesktop.DBus"),
                QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus.UpdateActivationEnvironment"),
                QStringLiteral("dict:string:string:XDG_RUNTIME_DIR,") + runtime});
    // waitForFinished() also gives false when dbus-send could not be started. Either way the
    // failure is only reported, and the tests go on.
    if (!send.waitForFinished(60000) || send.exitStatus() != QProcess::NormalExit || send.exitCode() != 0)
        std::fprintf(stderr, "the test's session bus kept its services' environment: %s\n",
                     send.readAllStandardError().constData());
}

// Empties the settings and the data only; the runtime folder keeps what it holds.
void resetStore()
{
    QDir(configDir()).removeRecursively();
    QDir(dataDir()).removeRecursively();
    QDir().mkpath(configDir());
    QDir().mkpath(dataDir());
}

// The bounding set limits what a program gains when it is executed, so this reaches programs
// started from here on, while the process keeps the capabilities it already has. A dropped entry
// cannot be put back.
void withoutRootFileAccess()
{
    ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
    ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
}

bool startedToOutliveItsStarter()
{
    const auto ignored = [](int s) {
        struct sigaction now {};
        return ::sigaction(s, nullptr, &now) == 0 && now.sa_handler == SIG_IGN;
    };
    // Kept from the first call, since passQuitSignalsToChildren() later replaces the ignored state
    // this reads. An ignored SIGHUP is what nohup leaves; an ignored SIGINT is what a shell
    // without job control gives a background command.
    static const bool outlive = ignored(SIGHUP) || ignored(SIGINT);
    return outlive;
}

// An ignored signal stays ignored across exec, while a caught one returns to its default. Swapping
// SIG_IGN for an empty handler therefore keeps this process running through the signal and still
// lets it end the programs started. The signal mask is inherited too, hence the unblocking at the
// end.
void passQuitSignalsToChildren()
{
    startedToOutliveItsStarter(); // read before the handlers below replace what it reads
    sigset_t quit;
    sigemptyset(&quit);
    for (const int s : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) {
        sigaddset(&quit, s);
        struct sigaction now {};
        // A signal that was not ignored keeps its present action, so it still ends this process
        // where that is the default.
        if (::sigaction(s, nullptr, &now) != 0 || now.sa_handler != SIG_IGN)
            continue;
        struct sigaction outlive {};
        outlive.sa_handler = [](int) {};
        sigemptyset(&outlive.sa_mask);
        // Without it, a slow system call interrupted by the empty handler would fail with EINTR,
        // which an ignored signal does not cause.
        outlive.sa_flags = SA_RESTART;
        ::sigaction(s, &outlive, nullptr);
    }
    ::pthread_sigmask(SIG_UNBLOCK, &quit, nullptr);
}

void leaveNothingBehind()
{
    // root() is made here at the latest, before TMPDIR is pointed inside it; the other way round,
    // the root would be looked for within itself.
    Leftovers::watchFromOutside(QFile::encodeName(root()).toStdString(), !startedToOutliveItsStarter(),
                                Leftovers::startersFolder());
    // Every temporary file and folder made from now on lies below the watched folder: the test's
    // own, its libraries' (the toolkit's runtime folder and the sound library's where
    // XDG_RUNTIME_DIR is unset) and those of the programs it starts.
    const QString temporary = root() + QStringLiteral("/tmp");
    // TMPDIR changes only once the folder exists with owner-only access; otherwise the inherited
    // one stays in force.
    if (QDir().mkpath(temporary)
        && QFile::setPermissions(temporary, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        qputenv("TMPDIR", QFile::encodeName(temporary));
}

void alsoTakeAway(const QString& folder)
{
    Leftovers::alsoTakeAway(QFile::encodeName(root()).toStdString(), QFile::encodeName(folder).toStdString());
}

void alsoClearDisplay(int display, qint64 serverPid)
{
    Leftovers::alsoClearDisplay(QFile::encodeName(root()).toStdString(), display, int(serverPid));
}

void endBeforeTheBound()
{
    const int bound = qEnvironmentVariableIntValue("TARVEK_TEST_BOUND");
    // An unset variable, or one that is not a number, reads as 0 and leaves the binary without
    // this guard.
    if (bound <= 0)
        return;
    // The case that runs, kept by the framework's thread and read by the guard's.
    static std::mutex lock;
    static std::string running = "no case (the binary's start)";
    struct Running final : ::testing::EmptyTestEventListener {
        void OnTestStart(const ::testing::TestInfo& t) override
        {
            const std::lock_guard<std::mutex> hold(lock);
            running = std::string("the case ") + t.test_suite_name() + "." + t.name();
        }
        void OnTestEnd(const ::testing::TestInfo& t) override
        {
            const std::lock_guard<std::mutex> hold(lock);
            // Names the last case finished, so that a hang between cases, as in a suite's
            // teardown, can still be placed.
            running = std::string("no case (after ") + t.test_suite_name() + "." + t.name() + ")";
        }
    };
    ::testing::UnitTest::GetInstance()->listeners().Append(new Running);
    static const HangGuard guard(
        [bound] {
            const std::lock_guard<std::mutex> hold(lock);
            return running + " still running a minute before the binary's bound of " + std::to_string(bound)
                + " s: a hang no guard of its own told, or the binary now runs longer than the RUN_TIME its"
                  " CMakeLists.txt gives (see cmake/Tarvek.cmake)";
        },
        std::chrono::seconds(std::max(bound - 60, bound / 2)));
}

// Reads the mask of caught signals the kernel shows in hexadecimal, where signal n is bit n - 1:
// for SIGTERM (15) a mask of 4000 shifted right by 14 gives 1. A process that is gone gives false.
bool catches(qint64 pid, int signal)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

// Runs a program until it ends, `enough` holds or `hangMs` passes. `ended` is set only when it
// stopped by itself, and `exitCode` only after a normal exit, so other outcomes show in the
// output's bracketed notes.
Watched watch(const QString& program, const QStringList& args, const QProcessEnvironment& env,
              const std::function<bool()>& enough, int hangMs)
{
    Watched r;
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted(hangMs)) {
        r.output = "\n[" + QFile::encodeName(program) + " did not start: " + p.errorString().toLocal8Bit() + "]\n";
        return r;
    }
    // With `enough`, the wait also processes this thread's events, so the condition may depend on
    // them; a program that ends early stops the wait too.
    const bool reached = enough ? QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning || enough(); }, hangMs)
                                : p.waitForFinished(hangMs);
    // Asks the state, not `reached`: a program that `enough` was satisfied with may still run and
    // must be killed, without the note of a timeout.
    if (p.state() != QProcess::NotRunning) {
        r.output = p.readAll();
        p.kill();
        p.waitForFinished(hangMs);
        r.output += p.readAll();
        if (!reached)
            r.output += "\n[still running after " + QByteArray::number(hangMs / 1000.0) + " s: killed]\n";
        return r;
    }
    r.ended = true;
    r.output = p.readAll();
    if (p.exitStatus() == QProcess::NormalExit)
        r.exitCode = p.exitCode();
    else
        r.output += "\n[crashed or killed by a signal]\n";
    return r;
}

int run(const QString& program, const QStringList& args, int timeoutMs, const QStringList& extraEnv,
        QByteArray* output)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& kv : extraEnv) {
        // Splits at the first '=', so a value may hold more of them: A=b=c sets A to b=c. Each
        // entry needs one.
        const int eq = kv.indexOf(QLatin1Char('='));
        env.insert(kv.left(eq), kv.mid(eq + 1));
    }
    const Watched r = watch(program, args, env, {}, timeoutMs);
    if (output)
        *output = r.output;
    return r.exitCode;
}

FreshUser::FreshUser(const QString& base)
    : root(base), home(base + QStringLiteral("/home")), config(base + QStringLiteral("/config")),
      data(base + QStringLiteral("/data")), runtime(base + QStringLiteral("/run")),
      programs(base + QStringLiteral("/programs"))
{
    for (const QString& d : {home, config, data, runtime, programs})
        QDir().mkpath(d);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A second user of the same name starts afresh, as makeDir() clears the first one's folders.
FreshUser FreshUser::named(const QString& name) { return FreshUser(makeDir(QStringLiteral("user-") + name)); }

QStringList FreshUser::variables() const
{
    return {QStringLiteral("HOME=") + home, QStringLiteral("TARVEK_CONFIG_DIR=") + config,
            QStringLiteral("TARVEK_DATA_DIR=") + data, QStringLiteral("TARVEK_RUNTIME_DIR=") + runtime,
            QStringLiteral("TARVEK_PROGRAM_DIR=") + programs};
}

void FreshUser::inSettings(const std::function<void()>& work) const
{
    // Changes this process's own environment. The named object lives until `work` has returned; an
    // unnamed one would be gone before the call.
    const EnvOverride store("TARVEK_CONFIG_DIR", config.toLocal8Bit());
    work();
}

// Later steps win: the inherited environment, the removals and silent audio, the user's own
// folders, then `changes`, which can therefore override any of them. There, HOME= sets an empty
// value, while a bare HOME removes the variable.
QProcessEnvironment FreshUser::environment(const QStringList& changes) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* own : {"TARVEK_SHOW", "TARVEK_SCREENSHOTS", "TARVEK_CLOSE_AFTER"})
        env.remove(QString::fromLatin1(own));
    env.insert(QStringLiteral("TARVEK_AUDIO_OUTPUT"), QStringLiteral("null"));
    for (const QStringList& list : {variables(), changes})
        for (const QString& kv : list) {
            const int eq = kv.indexOf(QLatin1Char('='));
            if (eq < 0)
                env.remove(kv);
            else
                env.insert(kv.left(eq), kv.mid(eq + 1));
        }
    return env;
}

} // namespace TestEnv
