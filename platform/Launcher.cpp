#include "platform/Launcher.h"
#include "platform/Paths.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <optional>

namespace {
ProcessLauncher g_real;
Launcher* g_launcher = nullptr;
std::optional<QProcessEnvironment> g_startEnvironment;

QString resolve(const QString& program)
{
    if (program.contains(QLatin1Char('/'))) {
        const QFileInfo fi(program);
        return fi.isFile() && fi.isExecutable() ? fi.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(program);
}

bool startDetached(const QString& path, const QStringList& args, const QProcessEnvironment& env)
{
    QProcess p;
    p.setProgram(path);
    p.setArguments(args);
    p.setProcessEnvironment(env);
    p.setStandardInputFile(QProcess::nullDevice());
    return p.startDetached();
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
    // Each program chooses its own graphics stack at start (AppStart): only the user's choice
    // is passed on, never the one this program made for itself.
    const QString gl = QStringLiteral("QT_XCB_GL_INTEGRATION");
    env.remove(gl);
    if (startEnvironment().contains(gl))
        env.insert(gl, startEnvironment().value(gl));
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
