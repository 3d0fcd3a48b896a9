#include "tests/platform/ProcessWatch.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

namespace {
const char* const kPrograms[] = {"tarvekon", "tarvekviewer", "cinvor", "tarvekassistant", "lupeon", "brevant", "navello"};

using ProcessWatch::kHangMs;

struct Outcome {
    int code = -1;        // -1: crashed, or still running at the hang bound (the output says which)
    qint64 ms = 0;
    QByteArray output;
};

// Starts a program in `env` and waits for its end.
Outcome run(const QString& program, const QProcessEnvironment& env)
{
    QElapsedTimer t;
    t.start();
    const TestEnv::Watched w = TestEnv::watch(TestEnv::programDir() + QLatin1Char('/') + program, {}, env, {}, kHangMs);
    return {w.exitCode, w.ended ? t.elapsed() : 0, w.output};
}

// A new user's fresh folders for one run, offscreen, then `changes` (NAME=value sets, NAME removes).
QProcessEnvironment newUser(const QString& name, const QStringList& changes = {})
{
    return TestEnv::FreshUser::named(name).environment(QStringList{QStringLiteral("QT_QPA_PLATFORM=offscreen")} + changes);
}
} // namespace

// Each program starts offscreen, renders its windows and ends by itself with status 0.
TEST(Suite, EveryProgramStartsRendersAndEndsCleanly)
{
    for (const char* name : kPrograms) {
        const QString program = QString::fromLatin1(name);
        const QString shots = TestEnv::makeDir(QStringLiteral("shots-") + program);
        QByteArray out;
        const int code = TestEnv::run(TestEnv::programDir() + QLatin1Char('/') + program, {}, kHangMs,
                                      {QStringLiteral("TARVEK_SCREENSHOTS=") + shots}, &out);
        EXPECT_EQ(code, 0) << name << ": " << out.constData();
        const QStringList pngs = QDir(shots).entryList({QStringLiteral("*.png")});
        EXPECT_FALSE(pngs.isEmpty()) << name;
    }
}

// As a user runs it: the program starts, shows its window, stays until the window is closed,
// then ends with status 0. TARVEK_SCREENSHOTS set but empty is such an ordinary start too, in
// every program.
TEST(Suite, EveryProgramEndsWhenItsWindowIsClosed)
{
    for (const bool emptyScreenshots : {false, true}) {
        for (const char* name : kPrograms) {
            SCOPED_TRACE(std::string(name) + (emptyScreenshots ? " with TARVEK_SCREENSHOTS set but empty" : ""));
            QStringList changes = {QStringLiteral("TARVEK_CLOSE_AFTER=1500")};
            if (emptyScreenshots)
                changes << QStringLiteral("TARVEK_SCREENSHOTS=");
            const Outcome r = run(QString::fromLatin1(name),
                                  newUser(QString::fromLatin1(name) + (emptyScreenshots ? QStringLiteral("-empty") : QString()),
                                          changes));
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
            const Outcome r = run(QString::fromLatin1(name),
                                  TestEnv::FreshUser::named(QString::fromLatin1(name)).environment(allDisplays + c.set));
            EXPECT_EQ(r.code, 1) << r.output.constData();
            EXPECT_EQ(r.output.count('\n'), 1) << r.output.constData();
            EXPECT_TRUE(r.output.contains(c.says)) << r.output.constData();
            if (c.says.endsWith("cannot be opened")) {
                EXPECT_TRUE(r.output.contains(c.says + noSuchFile)) << r.output.constData();
            }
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
        const Outcome r = run(QString::fromLatin1(name),
                              newUser(QString::fromLatin1(name), {QStringLiteral("TARVEK_RUNTIME_DIR=/proc/no-such-tarvek")}));
        EXPECT_EQ(r.code, 1) << r.output.constData();
        EXPECT_TRUE(r.output.contains("/proc/no-such-tarvek")) << r.output.constData();
    }
}
