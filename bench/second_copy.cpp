// A second copy of each program that runs once, started while the first holds the lock: the
// time from its start to its end (goal: under 300 ms on an idle machine), beside a small
// program of ours that takes the same lock and ends (the cost of starting a process that
// loads the toolkit's core), as a ratio.
//
// The copies start on a real X display, as a user's do, so the check of the display that a
// start makes before it looks at the lock is part of the time: DISPLAY as given, or an Xvfb of
// the benchmark's own when DISPLAY is not set. Each start is confirmed to be the scene timed: the
// copy ends by itself with status 0, having painted nothing and said nothing on its error output,
// and the lock tool ends with its status for "another copy runs". A start that does otherwise
// fails the benchmark.
#include "bench/Xvfb.h"
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace {
constexpr int kRuns = 9;
constexpr double kGoalMs = 300;
constexpr int kHangMs = 60000;
constexpr int kAnotherRuns = 3; // the lock tool's status when the lock is held

// Median wall time of `runs` starts of `program` with `args`, in ms; nothing when one did not
// end by itself with `status`, said something on its error output or painted a window (its
// first-paint mark `mark` written). What went wrong is printed.
std::optional<double> medianMs(const QString& program, const QStringList& args, int status,
                               const QProcessEnvironment& env, const QString& mark)
{
    std::vector<double> ms;
    for (int i = 0; i < kRuns; ++i) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer t;
        t.start();
        p.start(program, args);
        const bool ended = p.waitForFinished(kHangMs);
        const double elapsed = t.nsecsElapsed() / 1e6;
        const QByteArray errors = p.readAllStandardError();
        if (!ended) {
            p.kill();
            p.waitForFinished(5000);
        }
        const char* what = !ended ? "did not end"
            : p.exitStatus() != QProcess::NormalExit || p.exitCode() != status ? "ended with another status"
            : QFileInfo::exists(mark) ? "painted a window"
            : !errors.isEmpty() ? "wrote on its error output"
            : nullptr;
        if (what) {
            const QString started = (QStringList{QFileInfo(program).fileName()} + args).join(QLatin1Char(' '));
            std::printf("  %s: %s (status %d)%s%s\n", qPrintable(started), what, p.exitCode(), errors.isEmpty() ? "" : ":\n",
                        errors.constData());
            return std::nullopt;
        }
        ms.push_back(elapsed);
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
    std::unique_ptr<Xvfb> ownDisplay;
    QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty()) {
        ownDisplay = std::make_unique<Xvfb>();
        display = ownDisplay->display();
        if (display.isEmpty()) {
            std::printf("bench_second_copy: DISPLAY is not set and no Xvfb display could be started "
                        "(scripts/deps installs xvfb)\n");
            return 1;
        }
    }
    const QString mark = runtime.filePath(QStringLiteral("first-paint"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // As a user starts them: the toolkit's platform chosen by the program from the display.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("TARVEK_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("TARVEK_FIRST_PAINT_FILE"), mark);
    std::printf("second copies on the X display %s%s\n", qPrintable(display), ownDisplay ? " (Xvfb of our own)" : "");

    int status = 0;
    for (const char* name : {"tarvekon", "cinvor", "tarvekassistant", "lupeon"}) {
        const QString program = QString::fromLatin1(name);
        SingleInstance first(program);
        if (!first.acquire()) {
            std::printf("second copy %s: the lock cannot be taken (%s)\n", name, qPrintable(first.problem()));
            status = 1;
            continue;
        }
        const auto ours = medianMs(bin + QLatin1Char('/') + program, {}, 0, env, mark);
        const auto reference = medianMs(bin + QStringLiteral("/tarvek_platform_tool"),
                                        {QStringLiteral("lock"), program, QStringLiteral("0")}, kAnotherRuns, env, mark);
        if (!ours) {
            std::printf("second copy %-16s FAILED: it did not end at once as a second copy (goal under %.0f ms: MISSED)\n",
                        name, kGoalMs);
            status = 1;
            continue;
        }
        const bool met = *ours < kGoalMs;
        if (reference)
            std::printf("second copy %-16s %6.1f ms, lock tool %5.1f ms, ratio %.2f (median of %d; goal under %.0f ms: %s)\n",
                        name, *ours, *reference, *ours / *reference, kRuns, kGoalMs, met ? "met" : "MISSED");
        else
            std::printf("second copy %-16s %6.1f ms (median of %d; goal under %.0f ms: %s; the lock tool failed: no ratio)\n",
                        name, *ours, kRuns, kGoalMs, met ? "met" : "MISSED");
        if (!met || !reference)
            status = 1;
    }
    return status;
}
