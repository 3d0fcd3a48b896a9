#pragma once
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>

// Test environment: every test binary gets temporary config, data and runtime folders.
namespace TestEnv {
QString root();                 // the binary's temporary folder
QString configDir();
QString dataDir();
QString runtimeDir();
QString programDir();           // where the built programs are
// A new empty folder below root().
QString makeDir(const QString& name);
// A new empty folder, private to the user, whose path is short whatever TMPDIR is: for sockets
// and the folders that hold them (a runtime folder, a bus's address), whose path has room for 107
// bytes, and for the temporary folders of programs whose paths show in their windows. Below
// root() where the name of a socket (and a folder or two a service makes for it) still fits below
// it, else below a private folder of the binary's in /tmp, which goes with root() however the
// binary ends. Empty where no such folder can be made: the test then says why it cannot run.
QString shortDir(const QString& name);

// Where the session bus is the test's own (TARVEK_TEST_BUS=private: dbus-run-session started it
// for this binary), the services it starts get a runtime folder below root(): the accessibility
// bus would otherwise put its socket at the same place ($HOME/.cache/at-spi/bus) for every test
// run beside this one, and take it from them. Before anything asks the bus for a service.
void keepBusServicesPrivate();
// Empties the settings store and the data folder (between tests that need a clean slate).
void resetStore();
// For a child's modifier (QProcess::setChildProcessModifier): the program started runs as an
// ordinary user would as to files; as root, without the capabilities that open and write any
// file whatever its mode (dropped from the bounding set, so the program does not get them back).
void withoutRootFileAccess();
// Lets the programs the tests start meet the quit signals (SIGHUP, SIGINT, SIGQUIT, SIGTERM) as
// a user's programs do, however the test binary was started: under nohup, or as a background
// job of a script, one of them is ignored, and a started program would keep it ignored (as the
// suite's programs rightly do). Such a signal is caught instead by a handler that does nothing:
// the binary still outlives it, and a program it starts gets the system's handling, since a
// handler ends at exec. A blocked one is let through. Called first in main(), before any thread.
void passQuitSignalsToChildren();
// Whether the binary was started to outlive the shell that started it: under nohup (the hang-up
// ignored) or as a background job of a script (the interrupt ignored). As it was at the start,
// whatever passQuitSignalsToChildren changed since.
bool startedToOutliveItsStarter();
// Starts the watcher that takes away what the binary leaves behind when it ends, however it ends:
// the programs it started, its mounts, loop devices and temporary folder (tests/support/Leftovers.h),
// the folder xvfb-run made for it, and what an X server of the binary's or of xvfb-run's leaves
// where it was killed outright. The temporary folder (TMPDIR) of the binary and of the
// programs it starts is then one below root(), so every temporary folder made later goes with it.
// The binary ends with the process that started it, unless it was started to outlive it.
// Called first in main(), before any thread.
void leaveNothingBehind();
// A folder a test needs outside root() (where another user can reach it): the watcher removes it
// too where the binary does not end by itself; the test removes it otherwise.
void alsoTakeAway(const QString& folder);
// An X server the binary started, of display `display`: where it is killed outright, the lock and
// socket it leaves are taken away after it (Leftovers::alsoClearDisplay).
void alsoClearDisplay(int display, qint64 serverPid);
// Ends the binary a minute before the bound CTest gives it (TARVEK_TEST_BOUND, set by
// cmake/Tarvek.cmake), naming the case that ran: a bound is never told by a bare "Timeout".
// Called in main() once the test framework is set up.
void endBeforeTheBound();
// True once the process `pid` has a handler of its own for `signal` (its own words in /proc).
bool catches(qint64 pid, int signal);
// A program started and watched: it runs until it ends by itself or until `enough` holds (what the
// test waits for; the event loop runs meanwhile), and is then killed. `hangMs` only catches a hang.
struct Watched {
    bool ended = false; // it ended by itself
    int exitCode = -1;  // its status when it ended normally, else -1
    QByteArray output;  // both channels, with a line saying when it did not start, crashed or hung
};
Watched watch(const QString& program, const QStringList& args, const QProcessEnvironment& env,
              const std::function<bool()>& enough, int hangMs);
// Runs a built program or helper to its end; returns its exit code, -1 on time-out, crash or start
// failure. `output` gets what it wrote on both channels, followed by a line that says so when it
// was killed at the time-out, crashed or could not start.
int run(const QString& program, const QStringList& args, int timeoutMs, const QStringList& extraEnv = {},
        QByteArray* output = nullptr);

// Sets an environment variable (unsets it for a null value) for the life of the object.
struct EnvOverride {
    QByteArray name, saved;
    bool wasSet;
    EnvOverride(const char* n, const QByteArray& v) : name(n), saved(qgetenv(n)), wasSet(qEnvironmentVariableIsSet(n))
    {
        if (v.isNull())
            qunsetenv(n);
        else
            qputenv(n, v);
    }
    ~EnvOverride()
    {
        if (wasSet)
            qputenv(name.constData(), saved);
        else
            qunsetenv(name.constData());
    }
    EnvOverride(const EnvOverride&) = delete;
    EnvOverride& operator=(const EnvOverride&) = delete;
};

// Fresh folders as a new user has them, below `base`: home, config, data, run (private to the
// user), and an empty programs folder, so that no companion can be started.
struct FreshUser {
    explicit FreshUser(const QString& base);
    // Below root(), under a new folder `user-<name>`.
    static FreshUser named(const QString& name);
    QString path(const QString& relative) const { return root + QLatin1Char('/') + relative; }
    // This process's environment with the folders set, without the variables a test run sets for
    // itself (TARVEK_SHOW, TARVEK_SCREENSHOTS, TARVEK_CLOSE_AFTER), sound going nowhere; then
    // `changes` ("NAME=value" sets, a bare "NAME" removes).
    QProcessEnvironment environment(const QStringList& changes = {}) const;
    // Runs `work` on the user's settings store: what the settings layer reads and writes meanwhile
    // is the user's.
    void inSettings(const std::function<void()>& work) const;
    // The folders' variables as "NAME=value", for run().
    QStringList variables() const;
    QString root, home, config, data, runtime, programs;
};
}
