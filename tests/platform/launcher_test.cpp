#include "platform/Launcher.h"
#include "platform/Paths.h"
#include "platform/SingleInstance.h"
#include "tests/support/TestEnv.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

namespace {
QStringList waitForLines(const QString& path)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 10000) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray all = f.readAll();
            if (all.endsWith('\n'))
                return QString::fromUtf8(all).split(QLatin1Char('\n'));
        }
        QThread::msleep(20);
    }
    return {};
}
} // namespace

TEST(Launcher, ArgumentsArriveWholeAndShowStateTravels)
{
    const QString out = TestEnv::root() + QStringLiteral("/args.txt");
    const QString tricky = QStringLiteral("/tmp/a folder/it's \"quoted\" $(rm -rf x);.jpg");
    ASSERT_TRUE(Launcher::instance().start(QStringLiteral("tarvek_platform_tool"),
                                           {QStringLiteral("argdump"), out, tricky, QStringLiteral("two words")},
                                           Launcher::Show::Minimized));
    const QStringList lines = waitForLines(out);
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("minimized"));
    EXPECT_EQ(lines[1], tricky);
    EXPECT_EQ(lines[2], QStringLiteral("two words"));
}

TEST(Launcher, MissingOrNotExecutableIsAFailedStart)
{
    EXPECT_FALSE(Launcher::instance().start(QStringLiteral("no-such-program")));
    const QString dir = TestEnv::makeDir(QStringLiteral("progs"));
    QFile f(dir + QStringLiteral("/plain"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n");
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray saved = qgetenv("TARVEK_PROGRAM_DIR");
    qputenv("TARVEK_PROGRAM_DIR", dir.toLocal8Bit());
    EXPECT_FALSE(Launcher::instance().start(QStringLiteral("plain")));
    qputenv("TARVEK_PROGRAM_DIR", saved);
    EXPECT_FALSE(Launcher::instance().startExternal(QStringLiteral("no-such-outside-program"), {}));
}

// What a program adds to its own environment (display platform, engine flags) reaches the
// suite's programs, never outside ones, which get the environment the program started with.
TEST(Launcher, OutsideProgramsGetTheStartEnvironment)
{
    const QByteArray saved = qgetenv("QT_QPA_PLATFORM");
    Launcher::keepStartEnvironment();
    qputenv("QT_QPA_PLATFORM", "added-by-the-program");
    const QString outside = TestEnv::root() + QStringLiteral("/outside.txt");
    const QString suite = TestEnv::root() + QStringLiteral("/suite.txt");
    const bool startedOutside = Launcher::instance().startExternal(
        TestEnv::programDir() + QStringLiteral("/tarvek_platform_tool"),
        {QStringLiteral("envdump"), outside, QStringLiteral("QT_QPA_PLATFORM")});
    const bool startedSuite = Launcher::instance().start(QStringLiteral("tarvek_platform_tool"),
                                                         {QStringLiteral("envdump"), suite, QStringLiteral("QT_QPA_PLATFORM")});
    qputenv("QT_QPA_PLATFORM", saved);
    ASSERT_TRUE(startedOutside);
    ASSERT_TRUE(startedSuite);
    EXPECT_EQ(waitForLines(outside).value(0), QString::fromLocal8Bit(saved));
    EXPECT_EQ(waitForLines(suite).value(0), QStringLiteral("added-by-the-program"));
}

// The graphics stack a program chose for itself at start is not passed on to the suite's
// programs it starts: each chooses its own, and only a user's choice reaches them.
TEST(Launcher, AProgramsOwnGraphicsStackChoiceIsNotPassedOn)
{
    const QString name = QStringLiteral("QT_XCB_GL_INTEGRATION");
    const bool userSet = Launcher::startEnvironment().contains(name);
    const QString userValue = Launcher::startEnvironment().value(name);
    const QByteArray saved = qgetenv("QT_XCB_GL_INTEGRATION");
    Launcher::keepStartEnvironment();
    qputenv("QT_XCB_GL_INTEGRATION", "chosen-by-the-program");
    const QString suite = TestEnv::root() + QStringLiteral("/suite-gl.txt");
    const bool started = Launcher::instance().start(QStringLiteral("tarvek_platform_tool"),
                                                    {QStringLiteral("envdump"), suite, name});
    if (userSet)
        qputenv("QT_XCB_GL_INTEGRATION", saved);
    else
        qunsetenv("QT_XCB_GL_INTEGRATION");
    ASSERT_TRUE(started);
    EXPECT_EQ(waitForLines(suite).value(0), userSet ? userValue : QString());
}

TEST(SingleInstance, SecondInstanceIsRefusedUntilTheFirstEnds)
{
    const QString tool = TestEnv::programDir() + QStringLiteral("/tarvek_platform_tool");
    QProcess first;
    first.start(tool, {QStringLiteral("lock"), QStringLiteral("probe"), QStringLiteral("1500")});
    ASSERT_TRUE(first.waitForReadyRead(10000));
    EXPECT_EQ(first.readAll().trimmed(), "locked");
    SingleInstance here(QStringLiteral("probe"));
    EXPECT_FALSE(here.acquire());
    EXPECT_EQ(TestEnv::run(tool, {QStringLiteral("lock"), QStringLiteral("probe"), QStringLiteral("0")}, 10000), 3);
    ASSERT_TRUE(first.waitForFinished(10000));
    EXPECT_TRUE(here.acquire());
    EXPECT_TRUE(here.held());
}

// "Another copy runs" and "cannot lock" are told apart; a lock folder others control is refused.
TEST(SingleInstance, UnusableLockFolderIsNoSecondCopy)
{
    const QString tool = TestEnv::programDir() + QStringLiteral("/tarvek_platform_tool");
    const QString open = TestEnv::makeDir(QStringLiteral("open-run"));
    QFile::setPermissions(open, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                    | QFileDevice::WriteOther | QFileDevice::ReadOther | QFileDevice::ExeOther);
    const struct { const char* name; QString folder; } cases[] = {
        {"cannot be created", QStringLiteral("/proc/no-such-tarvek")},
        {"writable by others", open},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray out;
        EXPECT_EQ(TestEnv::run(tool, {QStringLiteral("lock"), QStringLiteral("probe"), QStringLiteral("0")}, 10000,
                               {QStringLiteral("TARVEK_RUNTIME_DIR=") + c.folder}, &out),
                  4);
        EXPECT_TRUE(out.contains(c.folder.toLocal8Bit())) << out.constData();
        EXPECT_FALSE(QFile::exists(c.folder + QStringLiteral("/probe.lock")));
    }
}
