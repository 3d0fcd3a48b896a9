#pragma once
#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTest>
#include <functional>

// A built program started by hand and watched: it runs until it ends by itself or until
// `enough` holds (what the test waits for), and is then ended. `hangMs` only catches a hang.
struct WatchedRun {
    bool ended = false;   // it ended by itself
    int exitCode = -1;    // its status when it ended normally, else -1
    QByteArray output;    // both channels, with a line saying when it did not start, crashed or hung
};

inline WatchedRun runWatched(const QString& program, const QStringList& args, const QProcessEnvironment& env,
                             const std::function<bool()>& enough, int hangMs)
{
    WatchedRun r;
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted(hangMs)) {
        r.output = "[" + QFile::encodeName(program) + " did not start: " + p.errorString().toLocal8Bit() + "]\n";
        return r;
    }
    const bool reached = QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning || enough(); }, hangMs);
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(hangMs);
        r.output = p.readAll();
        if (!reached)
            r.output += "\n[still running after " + QByteArray::number(hangMs / 1000) + " s: killed]\n";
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
