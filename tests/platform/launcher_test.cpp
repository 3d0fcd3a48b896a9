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

TEST(Launcher, FakeRecordsAndAnswers)
{
    FakeLauncher fake;
    fake.answers.insert(QStringLiteral("brevant"), false);
    EXPECT_FALSE(Launcher::instance().start(QStringLiteral("brevant"), {}, Launcher::Show::Minimized));
    EXPECT_TRUE(Launcher::instance().start(QStringLiteral("navello")));
    ASSERT_EQ(fake.calls.size(), 2);
    EXPECT_EQ(fake.calls[0].show, Launcher::Show::Minimized);
    EXPECT_EQ(fake.count(QStringLiteral("navello")), 1);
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
