#pragma once
// Waiting for the processes a test starts by hand: bounds that only a hang reaches, and failure
// messages that say how the process stands and what it wrote.
#include "tests/support/TestEnv.h"

#include <QByteArray>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>
#include <string>

namespace ProcessWatch {

// However busy the machine, a program has long started, done its part or ended by then.
constexpr int kHangMs = 120000;

// How the process stands, after what it wrote (taken from it): for a failure message.
inline std::string said(QProcess& p)
{
    QByteArray s = p.readAll();
    if (p.state() != QProcess::NotRunning)
        s += "\n[still running]";
    else if (p.exitStatus() == QProcess::CrashExit)
        s += "\n[crashed or killed by a signal]";
    else
        s += "\n[ended with status " + QByteArray::number(p.exitCode()) + "]";
    return s.toStdString();
}

// Success once the process has ended (it may have ended already). A process still running at
// the hang bound is killed, and the failure says so, naming it, with what it wrote.
inline ::testing::AssertionResult ends(QProcess& p)
{
    if (p.state() == QProcess::NotRunning || p.waitForFinished(kHangMs))
        return ::testing::AssertionSuccess();
    QByteArray wrote = p.readAll();
    p.kill();
    p.waitForFinished(kHangMs);
    wrote += p.readAll();
    return ::testing::AssertionFailure() << QFileInfo(p.program()).fileName().toStdString() << " "
                                         << p.arguments().join(QLatin1Char(' ')).toStdString() << " still running after "
                                         << kHangMs / 1000 << " s: killed; it wrote:\n"
                                         << wrote.constData();
}

// The platform's test tool (tarvek_platform_tool), and a run of it to its end: `out` gets what it
// wrote, and says so when it hung.
inline QString tool() { return TestEnv::programDir() + QStringLiteral("/tarvek_platform_tool"); }
inline int runTool(const QStringList& args, QByteArray* out, const QStringList& extraEnv = {})
{
    return TestEnv::run(tool(), args, kHangMs, extraEnv, out);
}

} // namespace ProcessWatch
