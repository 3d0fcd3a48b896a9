#include "platform/Launcher.h"
#include "engines/show/LocalNames.h"
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {
ProcessLauncher g_real;
Launcher* g_launcher = nullptr;
std::optional<QProcessEnvironment> g_startEnvironment;
bool g_noSessionBus = false;

// Plain data, read in the child between fork and exec, where only such calls are safe.
struct StartSignals {
    bool kept = false;
    bool ignored[NSIG] = {};
    sigset_t mask{};
};
StartSignals g_startSignals;

void restoreStartSignals()
{
    if (!g_startSignals.kept)
        return;
    for (int s = 1; s < NSIG; ++s) {
        if (s == SIGKILL || s == SIGSTOP)
            continue;
        struct sigaction sa {};
        sa.sa_handler = g_startSignals.ignored[s] ? SIG_IGN : SIG_DFL;
        sigemptyset(&sa.sa_mask);
        ::sigaction(s, &sa, nullptr); // the C library's own signals refuse it; they keep theirs
    }
    ::sigprocmask(SIG_SETMASK, &g_startSignals.mask, nullptr);
}

// The descriptors from `first` to `last` closed at once (`now`), or when the process's next exec
// succeeds. System calls only: safe between a fork and an exec.
void letGo(unsigned first, unsigned last, bool now)
{
    if (first > last || ::close_range(first, last, now ? 0 : CLOSE_RANGE_CLOEXEC) == 0)
        return;
    // A kernel without the call: one descriptor at a time, up to the highest one allowed.
    rlimit limit {};
    const unsigned top = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
        ? unsigned(std::min<rlim_t>(limit.rlim_cur, 1u << 20)) : 1u << 16;
    for (unsigned fd = first; fd <= last && fd < top; ++fd)
        now ? ::close(int(fd)) : ::fcntl(int(fd), F_SETFD, FD_CLOEXEC);
}

// What a process the suite starts gets between its fork and its exec: the signals the program
// was started with, and none of its descriptors but the standard three. The browser engine's
// sockets, for one, are not marked to close at an exec; a program that held one would keep the
// engine's helper processes alive after the program that holds the engine has ended.
void asStarted()
{
    restoreStartSignals();
    letGo(STDERR_FILENO + 1, ~0U, false);
}

// A program's argument and environment lists as execve takes them, made before a fork.
struct ExecLists {
    std::vector<QByteArray> argBytes, envBytes;
    std::vector<char*> argv, envp;
    ExecLists(const QString& path, const QStringList& args, const QProcessEnvironment& env)
    {
        argBytes.push_back(LocalNames::encode(path));
        for (const QString& a : args)
            argBytes.push_back(LocalNames::encode(a));
        for (const QString& e : env.toStringList()) {
            // A value the toolkit read from this process's own variable goes on as that
            // variable's bytes: one that is not UTF-8 (a home folder, say) would otherwise reach
            // the program as a lookalike with replacement characters.
            const qsizetype eq = e.indexOf(QLatin1Char('='));
            const QByteArray name = e.left(eq).toLocal8Bit();
            const QByteArray own = eq > 0 ? qgetenv(name.constData()) : QByteArray();
            envBytes.push_back(!own.isNull() && QString::fromLocal8Bit(own) == e.mid(eq + 1) ? name + '=' + own
                                                                                          : e.toLocal8Bit());
        }
        for (QByteArray& a : argBytes)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        for (QByteArray& e : envBytes)
            envp.push_back(e.data());
        envp.push_back(nullptr);
    }
};

// Reads one errno from the grandchild's pipe: 0 when it closed without a word (the exec
// succeeded), -1 when the read failed.
int execError(int fd)
{
    int error = 0;
    ssize_t n = 0;
    while ((n = ::read(fd, &error, sizeof error)) < 0 && errno == EINTR) {
    }
    return n == 0 ? 0 : n == ssize_t(sizeof error) ? error : -1;
}

// Waits for a child and gives its wait status; safe between fork and exec.
int waitStatus(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// Starts `path` as a process of its own (its own session, not our child, its input from
// /dev/null), with the start's signals. The toolkit's detached start does not let a child be
// changed before its exec, so it is done here as the toolkit does it: a child that starts the
// program from a child of its own and ends; the grandchild tells through a pipe why its exec
// failed. Everything the children use is made before the fork: after it, in a process with
// threads, only calls that are safe there are made.

bool startDetached(const QString& path, const QStringList& args, const QProcessEnvironment& env)
{
    ExecLists lists(path, args, env);

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;
    const int input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t child = input < 0 ? -1 : ::fork();
    if (child == 0) {
        asStarted();
        ::setsid();
        const pid_t program = ::fork();
        if (program == 0) {
            ::dup2(input, STDIN_FILENO);
            ::execve(lists.argv[0], lists.argv.data(), lists.envp.data());
            const int error = errno;
            [[maybe_unused]] const ssize_t n = ::write(report[1], &error, sizeof error);
            ::_exit(127);
        }
        ::_exit(program < 0 ? 1 : 0);
    }
    ::close(report[1]);
    if (input >= 0)
        ::close(input);
    bool ok = child > 0;
    if (ok) {
        const int status = waitStatus(child);
        ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    // The pipe closes without a word when the exec succeeds.
    ok = ok && execError(report[0]) == 0;
    ::close(report[0]);
    return ok;
}

// One watched program: the watcher's status pipe, read when the watcher writes how the program
// ended; the program's error output is read from the anonymous file it was written to.
class Watch final : public QObject {
public:
    Watch(pid_t watcher, int status, int errors, std::function<void(const Launcher::Ending&)> ended)
        : QObject(QCoreApplication::instance()), m_watcher(watcher), m_status(status), m_errors(errors),
          m_ended(std::move(ended)), m_notifier(status, QSocketNotifier::Read, this)
    {
        connect(&m_notifier, &QSocketNotifier::activated, this, &Watch::finish);
    }
    ~Watch() override
    {
        if (m_status >= 0)
            ::close(m_status);
        if (m_errors >= 0)
            ::close(m_errors);
    }

private:
    void finish()
    {
        m_notifier.setEnabled(false);
        Launcher::Ending ending{-1, {}};
        int code = 0;
        ssize_t n = 0;
        while ((n = ::read(m_status, &code, sizeof code)) < 0 && errno == EINTR) {
        }
        if (n == ssize_t(sizeof code))
            ending.status = code;
        waitStatus(m_watcher); // it ends right after it wrote (or died without a word)
        struct stat info {};
        if (::fstat(m_errors, &info) == 0 && info.st_size > 0) {
            const off_t from = std::max<off_t>(0, info.st_size - Launcher::kKeptErrorBytes);
            QByteArray kept(int(info.st_size - from), '\0');
            const ssize_t got = ::pread(m_errors, kept.data(), kept.size(), from);
            kept.resize(int(std::max<ssize_t>(got, 0)));
            ending.errorOutput = kept;
            // Whatever a program it started writes later takes no memory for what was read.
            [[maybe_unused]] const int t = ::ftruncate(m_errors, 0);
        }
        const auto ended = std::move(m_ended);
        deleteLater();
        if (ended)
            ended(ending);
    }

    pid_t m_watcher;
    int m_status;
    int m_errors;
    std::function<void(const Launcher::Ending&)> m_ended;
    QSocketNotifier m_notifier;
};

// Starts `path` as startDetached does, with a watcher in between that stays: it waits for the
// program and writes its exit status to a pipe this process reads. The program's error output
// goes to an anonymous file (a program it starts and that outlives it writes there too, never
// into a pipe nobody reads); its standard output goes nowhere: a browser it starts may print the
// address it was given there, login and all.
bool startWatchedDetached(const QString& path, const QStringList& args, const QProcessEnvironment& env,
                          std::function<void(const Launcher::Ending&)> ended)
{
    ExecLists lists(path, args, env);
    int report[2], status[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;
    if (::pipe2(status, O_CLOEXEC) != 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    const int errors = ::memfd_create("tarvek-errors", MFD_CLOEXEC);
    const int input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int output = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const pid_t watcher = input < 0 || output < 0 || errors < 0 ? -1 : ::fork();
    if (watcher == 0) {
        asStarted();
        ::setsid();
        const pid_t program = ::fork();
        if (program == 0) {
            ::dup2(input, STDIN_FILENO);
            ::dup2(output, STDOUT_FILENO);
            ::dup2(errors, STDERR_FILENO);
            ::execve(lists.argv[0], lists.argv.data(), lists.envp.data());
            const int error = errno;
            [[maybe_unused]] const ssize_t n = ::write(report[1], &error, sizeof error);
            ::_exit(127);
        }
        // The exec's word comes from the program alone; the watcher stays, holding nothing of
        // this program's but the pipe it tells the program's end through.
        letGo(STDERR_FILENO + 1, unsigned(status[1]) - 1, true);
        letGo(unsigned(status[1]) + 1, ~0U, true);
        // Its reader may be gone: the write then fails instead of ending the watcher.
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGPIPE, &ignore, nullptr);
        int code = -1;
        if (program > 0) {
            const int st = waitStatus(program);
            code = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        }
        [[maybe_unused]] const ssize_t n = ::write(status[1], &code, sizeof code);
        ::_exit(0);
    }
    ::close(report[1]);
    ::close(status[1]);
    if (input >= 0)
        ::close(input);
    if (output >= 0)
        ::close(output);
    const bool started = watcher > 0 && execError(report[0]) == 0;
    ::close(report[0]);
    if (!started) {
        if (watcher > 0)
            waitStatus(watcher);
        ::close(status[0]);
        if (errors >= 0)
            ::close(errors);
        return false;
    }
    new Watch(watcher, status[0], errors, std::move(ended));
    return true;
}

} // namespace

Launcher& Launcher::instance() { return g_launcher ? *g_launcher : g_real; }

void Launcher::setInstance(Launcher* l) { g_launcher = l; }

void Launcher::keepStartEnvironment()
{
    if (!g_startEnvironment)
        g_startEnvironment = QProcessEnvironment::systemEnvironment();
}

QProcessEnvironment Launcher::startEnvironment()
{
    return g_startEnvironment ? *g_startEnvironment : QProcessEnvironment::systemEnvironment();
}

void Launcher::keepNoSessionBus() { g_noSessionBus = true; }

QProcessEnvironment Launcher::outsideEnvironment()
{
    QProcessEnvironment env = startEnvironment();
    env.remove(QStringLiteral("TARVEK_SHOW"));
    if (g_noSessionBus)
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QLatin1String(kNoSessionBus));
    return env;
}

void Launcher::keepStartSignals()
{
    if (g_startSignals.kept)
        return;
    for (int s = 1; s < NSIG; ++s) {
        struct sigaction now {};
        g_startSignals.ignored[s] = ::sigaction(s, nullptr, &now) == 0 && now.sa_handler == SIG_IGN;
    }
    ::sigprocmask(SIG_BLOCK, nullptr, &g_startSignals.mask);
    g_startSignals.kept = true;
}

void Launcher::setUpByBytes(QProcess& process, const QString& path, const QStringList& args,
                            const QProcessEnvironment& env)
{
    process.setProgram(path);
    process.setArguments(args);
    process.setProcessEnvironment(env);
    // The toolkit's own start, after the channels are set up, would run a lookalike: the child
    // starts the program itself, by the bytes made here before the fork.
    const auto lists = std::make_shared<const ExecLists>(path, args, env);
    process.setChildProcessModifier([lists] {
        asStarted();
        ::execve(lists->argv[0], lists->argv.data(), lists->envp.data());
    });
}

QString Launcher::showName(Show s)
{
    switch (s) {
    case Show::Normal: return QStringLiteral("normal");
    case Show::Minimized: return QStringLiteral("minimized");
    case Show::Maximized: return QStringLiteral("maximized");
    case Show::Hidden: return QStringLiteral("hidden");
    default: return QString();
    }
}

Launcher::Show Launcher::requestedShow()
{
    const QString v = qEnvironmentVariable("TARVEK_SHOW").trimmed().toLower();
    if (v == QLatin1String("normal")) return Show::Normal;
    if (v == QLatin1String("minimized")) return Show::Minimized;
    if (v == QLatin1String("maximized")) return Show::Maximized;
    if (v == QLatin1String("hidden")) return Show::Hidden;
    return Show::Default;
}

bool ProcessLauncher::start(const QString& name, const QStringList& args, Show show)
{
    const QString path = Paths::findProgram(Paths::program(name));
    if (path.isEmpty())
        return false;
    // Each program makes its own choices at start (AppStart: display platform, graphics stack,
    // browser engine switches, whether a session bus runs), from what the user started the suite
    // with: only that is passed on, and the window state asked of it.
    QProcessEnvironment env = startEnvironment();
    env.remove(QStringLiteral("TARVEK_SHOW"));
    if (show != Show::Default)
        env.insert(QStringLiteral("TARVEK_SHOW"), showName(show));
    return startDetached(path, args, env);
}

bool ProcessLauncher::startExternal(const QString& program, const QStringList& args)
{
    const QString path = Paths::findProgram(program);
    if (path.isEmpty())
        return false;
    return startDetached(path, args, outsideEnvironment());
}

bool ProcessLauncher::available(const QString& program) const { return !Paths::findProgram(program).isEmpty(); }

bool Launcher::startWatched(const QString& program, const QStringList& args, std::function<void(const Ending&)>)
{
    return startExternal(program, args);
}

bool ProcessLauncher::startWatched(const QString& program, const QStringList& args,
                                   std::function<void(const Ending&)> ended)
{
    const QString path = Paths::findProgram(program);
    if (path.isEmpty())
        return false;
    // Without an event loop to hear of its end, a plain start.
    if (!QCoreApplication::instance())
        return startExternal(program, args);
    return startWatchedDetached(path, args, outsideEnvironment(), std::move(ended));
}

bool FakeLauncher::start(const QString& name, const QStringList& args, Show show)
{
    calls.push_back({name, args, show, false});
    return answers.value(name, true);
}

bool FakeLauncher::startExternal(const QString& program, const QStringList& args)
{
    calls.push_back({program, args, Show::Default, true});
    return answers.value(program, onPath.value(program, false));
}

bool FakeLauncher::available(const QString& program) const { return onPath.value(program, false); }

int FakeLauncher::count(const QString& program) const
{
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.program == program; }));
}
