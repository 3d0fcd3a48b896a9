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
    if (!p.waitForStarted(10000))
        return -1;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(2000);
        return -1;
    }
    if (output)
        *output = p.readAll();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace TestEnv
