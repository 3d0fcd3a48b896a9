#include "platform/Launcher.h"
#include "engines/show/LocalNames.h"
#include "platform/Paths.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {
ProcessLauncher g_real;
Launcher* g_launcher = nullptr;
std::optional<QProcessEnvironment> g_startEnvironment;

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

QString resolve(const QString& program)
{
    if (program.contains(QLatin1Char('/'))) {
        const QFileInfo fi(program);
        return fi.isFile() && fi.isExecutable() ? fi.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(program);
}

// Starts `path` as a process of its own (its own session, not our child, its input from
// /dev/null), with the start's signals. The toolkit's detached start does not let a child be
// changed before its exec, so it is done here as the toolkit does it: a child that starts the
// program from a child of its own and ends; the grandchild tells through a pipe why its exec
// failed. Everything the children use is made before the fork: after it, in a process with
// threads, only calls that are safe there are made.
bool startDetached(const QString& path, const QStringList& args, const QProcessEnvironment& env)
{
    std::vector<QByteArray> argBytes{LocalNames::encode(path)};
    for (const QString& a : args)
        argBytes.push_back(LocalNames::encode(a));
    std::vector<QByteArray> envBytes;
    for (const QString& e : env.toStringList())
        envBytes.push_back(e.toLocal8Bit());
    std::vector<char*> argv, envp;
    for (QByteArray& a : argBytes)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (QByteArray& e : envBytes)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;
    const int input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t child = input < 0 ? -1 : ::fork();
    if (child == 0) {
        restoreStartSignals();
        ::setsid();
        const pid_t program = ::fork();
        if (program == 0) {
            ::dup2(input, STDIN_FILENO);
            ::execve(argv[0], argv.data(), envp.data());
            const int error = errno;
            [[maybe_unused]] const ssize_t n = ::write(report[1], &error, sizeof error);
            ::_exit(127);
        }
        ::_exit(program < 0 ? 1 : 0);
    }
    ::close(report[1]);
    if (input >= 0)
        ::close(input);
    int status = 0;
    bool ok = child > 0;
    if (ok) {
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    // The pipe closes without a word when the exec succeeds.
    int error = 0;
    ssize_t n = 0;
    while (ok && (n = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    return ok && n == 0;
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

void Launcher::giveStartSignals(QProcess& process) { process.setChildProcessModifier(&restoreStartSignals); }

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
    const QFileInfo fi(Paths::program(name));
    if (!fi.isFile() || !fi.isExecutable())
        return false;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("TARVEK_SHOW"));
    // Each program chooses its own graphics stack and browser engine switches at start
    // (AppStart): only the user's choice is passed on, never the one this program made for itself.
    for (const char* own : {"QT_XCB_GL_INTEGRATION", "QTWEBENGINE_CHROMIUM_FLAGS", "QTWEBENGINE_DISABLE_SANDBOX"}) {
        const QString name = QString::fromLatin1(own);
        env.remove(name);
        if (startEnvironment().contains(name))
            env.insert(name, startEnvironment().value(name));
    }
    if (show != Show::Default)
        env.insert(QStringLiteral("TARVEK_SHOW"), showName(show));
    return startDetached(fi.absoluteFilePath(), args, env);
}

bool ProcessLauncher::startExternal(const QString& program, const QStringList& args)
{
    const QString path = resolve(program);
    if (path.isEmpty())
        return false;
    QProcessEnvironment env = startEnvironment();
    env.remove(QStringLiteral("TARVEK_SHOW"));
    return startDetached(path, args, env);
}

bool ProcessLauncher::available(const QString& program) const { return !resolve(program).isEmpty(); }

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
