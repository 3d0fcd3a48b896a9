// A second copy of each program that runs once, started while the first holds the lock: the
// time from its start to its end (goal: under 300 ms on an idle machine), beside a small
// program of ours that takes the same lock and ends (the cost of starting a process that
// loads the toolkit's core), as a ratio.
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr int kRuns = 9;
constexpr double kGoalMs = 300;

// Median wall time of `runs` starts of `program` with `args`, in ms; -1 when one did not end
// with `status`.
double medianMs(const QString& program, const QStringList& args, int status, const QProcessEnvironment& env)
{
    std::vector<double> ms;
    for (int i = 0; i < kRuns; ++i) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer t;
        t.start();
        p.start(program, args);
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != status)
            return -1;
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}
} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir runtime;
    qputenv("TARVEK_RUNTIME_DIR", runtime.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    const QString bin = QCoreApplication::applicationDirPath();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TARVEK_RUNTIME_DIR"), runtime.path());

    int status = 0;
    for (const char* name : {"tarvekon", "cinvor", "tarvekassistant", "lupeon"}) {
        const QString program = QString::fromLatin1(name);
        SingleInstance first(program);
        if (!first.acquire()) {
            std::printf("second copy %s: the lock cannot be taken (%s)\n", name, qPrintable(first.problem()));
            status = 1;
            continue;
        }
        const double ours = medianMs(bin + QLatin1Char('/') + program, {}, 0, env);
        const double reference = medianMs(bin + QStringLiteral("/tarvek_platform_tool"),
                                          {QStringLiteral("lock"), program, QStringLiteral("0")}, 3, env);
        if (ours < 0) {
            std::printf("second copy %s: FAILED (did not end at once with status 0)\n", name);
            status = 1;
            continue;
        }
        const bool ok = ours < kGoalMs;
        if (reference > 0)
            std::printf("second copy %-16s %6.1f ms, lock tool %5.1f ms, ratio %.2f (median of %d; goal under %.0f ms: %s)\n",
                        name, ours, reference, ours / reference, kRuns, kGoalMs, ok ? "ok" : "too slow");
        else
            std::printf("second copy %-16s %6.1f ms (median of %d; goal under %.0f ms: %s; no lock tool for a ratio)\n",
                        name, ours, kRuns, kGoalMs, ok ? "ok" : "too slow");
        if (!ok)
            status = 1;
    }
    return status;
}
