#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <linux/capability.h>
#include <sys/prctl.h>

namespace {
QTemporaryDir& tmp()
{
    static QTemporaryDir d;
    return d;
}
} // namespace

namespace TestEnv {

QString root() { return tmp().path(); }
QString configDir() { return root() + QStringLiteral("/config"); }
QString dataDir() { return root() + QStringLiteral("/data"); }
QString runtimeDir() { return root() + QStringLiteral("/run"); }
QString programDir() { return qEnvironmentVariable("TARVEK_PROGRAM_DIR"); }

QString makeDir(const QString& name)
{
    const QString p = root() + QLatin1Char('/') + name;
    QDir(p).removeRecursively();
    QDir().mkpath(p);
    return p;
}

void resetStore()
{
    QDir(configDir()).removeRecursively();
    QDir(dataDir()).removeRecursively();
    QDir().mkpath(configDir());
    QDir().mkpath(dataDir());
}

void withoutRootFileAccess()
{
    ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
    ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
}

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

int run(const QString& program, const QStringList& args, int timeoutMs, const QStringList& extraEnv,
        QByteArray* output)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& kv : extraEnv) {
        const int eq = kv.indexOf(QLatin1Char('='));
        env.insert(kv.left(eq), kv.mid(eq + 1));
    }
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    QByteArray said;
    int code = -1;
    if (!p.waitForStarted(60000)) {
        said = "\n[" + QFile::encodeName(program) + " did not start: " + p.errorString().toLocal8Bit() + "]\n";
    } else if (!p.waitForFinished(timeoutMs)) {
        said = p.readAll();
        p.kill();
        p.waitForFinished(60000);
        said += p.readAll() + "\n[still running after " + QByteArray::number(timeoutMs / 1000.0) + " s: killed]\n";
    } else {
        said = p.readAll();
        if (p.exitStatus() == QProcess::NormalExit)
            code = p.exitCode();
        else
            said += "\n[crashed or killed by a signal]\n";
    }
    if (output)
        *output = said;
    return code;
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

FreshUser FreshUser::named(const QString& name) { return FreshUser(makeDir(QStringLiteral("user-") + name)); }

QStringList FreshUser::variables() const
{
    return {QStringLiteral("HOME=") + home, QStringLiteral("TARVEK_CONFIG_DIR=") + config,
            QStringLiteral("TARVEK_DATA_DIR=") + data, QStringLiteral("TARVEK_RUNTIME_DIR=") + runtime,
            QStringLiteral("TARVEK_PROGRAM_DIR=") + programs};
}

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
