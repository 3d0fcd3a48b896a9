#include "tests/support/TestEnv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

namespace {
const char* const kPrograms[] = {"tarvekon", "tarvekviewer", "cinvor", "tarvekassistant", "lupeon", "brevant", "navello"};

struct Outcome {
    int code = -1;        // -1: did not end in time, or crashed
    qint64 ms = 0;
    QByteArray output;
};

// Starts a program with the test's environment changed by `set` (NAME=VALUE) and `unset`.
Outcome run(const QString& program, const QStringList& set, const QStringList& unset, int timeoutMs)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name : unset)
        env.remove(name);
    for (const QString& kv : set)
        env.insert(kv.section(QLatin1Char('='), 0, 0), kv.section(QLatin1Char('='), 1));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer t;
    t.start();
    p.start(TestEnv::programDir() + QLatin1Char('/') + program, {});
    Outcome r;
    if (!p.waitForStarted(10000))
        return r;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(2000);
        r.output = p.readAll();
        return r;
    }
    r.ms = t.elapsed();
    r.output = p.readAll();
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return r;
}

// Fresh private folders, as a new user has them; no companion can be started from them.
QStringList scratch(const QString& name)
{
    const QString root = TestEnv::makeDir(QStringLiteral("user-") + name);
    return {QStringLiteral("HOME=") + root + QStringLiteral("/home"),
            QStringLiteral("TARVEK_CONFIG_DIR=") + root + QStringLiteral("/config"),
            QStringLiteral("TARVEK_DATA_DIR=") + root + QStringLiteral("/data"),
            QStringLiteral("TARVEK_RUNTIME_DIR=") + root + QStringLiteral("/run"),
            QStringLiteral("TARVEK_PROGRAM_DIR=") + TestEnv::makeDir(QStringLiteral("no-programs")),
            QStringLiteral("QT_QPA_PLATFORM=offscreen")};
}
} // namespace

// Each program starts offscreen, renders its windows and ends by itself with status 0.
TEST(Suite, EveryProgramStartsRendersAndEndsCleanly)
{
    for (const char* name : kPrograms) {
        const QString program = QString::fromLatin1(name);
        const QString shots = TestEnv::makeDir(QStringLiteral("shots-") + program);
        QByteArray out;
        const int code = TestEnv::run(TestEnv::programDir() + QLatin1Char('/') + program, {}, 90000,
                                      {QStringLiteral("TARVEK_SCREENSHOTS=") + shots}, &out);
        EXPECT_EQ(code, 0) << name << ": " << out.constData();
        const QStringList pngs = QDir(shots).entryList({QStringLiteral("*.png")});
        EXPECT_FALSE(pngs.isEmpty()) << name;
    }
}

// As a user runs it: the program starts, shows its window, stays until the window is closed,
// then ends with status 0. The main program shows its window after its ten-second start-up
// wait; the limits leave room for a busy machine. TARVEK_SCREENSHOTS set but empty is such an
// ordinary start too, in every program.
TEST(Suite, EveryProgramEndsWhenItsWindowIsClosed)
{
    for (const bool emptyScreenshots : {false, true}) {
        for (const char* name : kPrograms) {
            SCOPED_TRACE(std::string(name) + (emptyScreenshots ? " with TARVEK_SCREENSHOTS set but empty" : ""));
            const bool main = QByteArrayView(name) == "tarvekon";
            QStringList env = scratch(QString::fromLatin1(name) + (emptyScreenshots ? QStringLiteral("-empty") : QString()));
            env << QStringLiteral("TARVEK_CLOSE_AFTER=1500");
            if (emptyScreenshots)
                env << QStringLiteral("TARVEK_SCREENSHOTS=");
            const Outcome r = run(QString::fromLatin1(name), env, {QStringLiteral("TARVEK_SCREENSHOTS")},
                                  main ? 60000 : 40000);
            EXPECT_EQ(r.code, 0) << r.output.constData();
            EXPECT_GE(r.ms, 1500) << "ended before its window was closed";
            EXPECT_FALSE(r.output.contains("qt.webenginecontext")) << "the engine's start-up report reached the console";
        }
    }
}

// Without a display, or with one that cannot be opened, a program says so in one line, and
// how to run without a screen, instead of aborting inside the platform plugin.
TEST(Suite, NoDisplayIsOneClearLineAndStatusOne)
{
    const QStringList allDisplays = {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("DISPLAY"),
                                     QStringLiteral("WAYLAND_DISPLAY")};
    struct Case { const char* what; QStringList set; QByteArray says; };
    const Case cases[] = {
        {"no display at all", {}, "no display"},
        {"an X display nobody serves", {QStringLiteral("DISPLAY=:7771")}, "the display \":7771\" cannot be opened"},
        {"a Wayland socket that is not there",
         {QStringLiteral("WAYLAND_DISPLAY=tarvek-no-such-socket")}, "\"tarvek-no-such-socket\" cannot be opened"},
    };
    // The system's reason comes with it.
    const QByteArray noSuchFile = QByteArray(": ") + std::strerror(ENOENT);
    for (const Case& c : cases) {
        for (const char* name : kPrograms) {
            SCOPED_TRACE(std::string(c.what) + ": " + name);
            const Outcome r = run(QString::fromLatin1(name), scratch(QString::fromLatin1(name)).mid(0, 5) + c.set,
                                  allDisplays, 15000);
            EXPECT_EQ(r.code, 1) << r.output.constData();
            EXPECT_EQ(r.output.count('\n'), 1) << r.output.constData();
            EXPECT_TRUE(r.output.contains(c.says)) << r.output.constData();
            if (c.says.endsWith("cannot be opened"))
                EXPECT_TRUE(r.output.contains(c.says + noSuchFile)) << r.output.constData();
            EXPECT_TRUE(r.output.contains("QT_QPA_PLATFORM=offscreen")) << r.output.constData();
            // Only the main program has a run script of its own.
            EXPECT_EQ(r.output.contains("scripts/run"), QByteArrayView(name) == "tarvekon") << r.output.constData();
        }
    }
}

// A lock that cannot be taken is no "another copy runs": the program says why and fails.
TEST(Suite, ProgramsThatCannotLockSayWhyAndFail)
{
    for (const char* name : {"tarvekon", "tarvekassistant", "lupeon", "cinvor"}) {
        SCOPED_TRACE(name);
        QStringList env = scratch(QString::fromLatin1(name));
        env << QStringLiteral("TARVEK_RUNTIME_DIR=/proc/no-such-tarvek");
        const Outcome r = run(QString::fromLatin1(name), env, {}, 15000);
        EXPECT_EQ(r.code, 1) << r.output.constData();
        EXPECT_TRUE(r.output.contains("/proc/no-such-tarvek")) << r.output.constData();
    }
}
