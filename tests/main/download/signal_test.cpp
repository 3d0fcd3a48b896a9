// The main program ended by the system while it saves a file: a quit signal ends it as its own
// quit does, and the part file a run that was killed outright leaves is removed by the next
// run that saves into that folder. The program runs as a process of its own (tarvekon_run_tool).
#include "tests/main/download/Pictures.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestEnv.h"

#include "platform/Settings.h"
#include "platform/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>

namespace {

QStringList everything(const QString& folder)
{
    QStringList all = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    all.sort();
    return all;
}

QStringList partFiles(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral(".tarvek-*.part")}, QDir::Files | QDir::Hidden | QDir::System);
}

// A fresh save folder and a store as the program finds it after its first run, with nothing
// that asks or starts anything besides the run.
QString prepare(const QString& name)
{
    TestEnv::resetStore();
    const QString folder = TestEnv::makeDir(name);
    for (const auto& [key, value] : {std::pair{"Destination", folder}, std::pair{"Tips", QStringLiteral("1")},
                                     std::pair{"DisableIELP", QStringLiteral("1")}, std::pair{"SaveLog", QStringLiteral("0")},
                                     std::pair{"Loop", QStringLiteral("0")}, std::pair{"FirstSize", QStringLiteral("2")}})
        Settings::set(QString::fromLatin1(key), value);
    return folder;
}

constexpr int kHangMs = 120000;

// The main program's run over `addresses`, with this test's folders (its store and its lock);
// no companion can be started.
void start(QProcess& p, const QList<QUrl>& addresses)
{
    p.setProcessEnvironment(TestEnv::FreshUser(TestEnv::root()).environment());
    p.setProcessChannelMode(QProcess::MergedChannels);
    QStringList args;
    for (const QUrl& a : addresses)
        args << a.toString();
    p.start(TestEnv::programDir() + QStringLiteral("/tarvekon_run_tool"), args);
}

// Until the transfer has written into its part file (or the program has ended).
bool partFileGrows(const QString& folder, QProcess& p)
{
    return p.waitForStarted(kHangMs) && QTest::qWaitFor([&] {
        const QStringList parts = partFiles(folder);
        return p.state() != QProcess::Running
            || (!parts.isEmpty() && QFileInfo(folder + QLatin1Char('/') + parts[0]).size() > 0);
    }, kHangMs) && p.state() == QProcess::Running;
}

const QString kLock = QStringLiteral("tarvekon");

} // namespace

// SIGTERM, SIGINT or SIGHUP while a picture arrives slowly: the transfer is cancelled, its part
// file removed, the next file never asked for; the main window's unload runs (Running "0"), the
// program ends with status 0 and lets go of its lock.
TEST(MainProgramSignals, AQuitSignalDuringASlowTransferEndsTheProgramAsItsQuitDoes)
{
    LoopbackServer server;
    // 20 bytes every 50 ms: far longer than the test waits, unless something stops it.
    server.serve("/slow.png", LoopbackServer::slow(png(Qt::red) + QByteArray(2000000, 'x'), 20, 50));
    server.serve("/next.png", LoopbackServer::bytes(png(Qt::blue), "image/png"));
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        const QString folder = prepare(QStringLiteral("saves-%1").arg(signal));
        QProcess program;
        start(program, {server.url("/slow.png"), server.url("/next.png")});
        ASSERT_TRUE(partFileGrows(folder, program)) << program.readAll().constData();
        ASSERT_EQ(::kill(pid_t(program.processId()), signal), 0);
        const bool ended = program.waitForFinished(kHangMs);
        const QByteArray out = program.readAll();
        ASSERT_TRUE(ended) << out.constData();
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << out.constData();
        EXPECT_EQ(program.exitCode(), 0) << out.constData();
        EXPECT_EQ(everything(folder), QStringList());
        EXPECT_FALSE(server.requests().contains("/next.png"));
        EXPECT_EQ(Settings::get(QStringLiteral("Running")), QStringLiteral("0"));
        EXPECT_FALSE(QFileInfo::exists(SingleInstance(kLock).lockPath()));
    }
}

// A run killed outright leaves its part file (and its lock). The next run that saves into the
// folder removes that part file, and only it; the lock is taken over.
TEST(MainProgramSignals, APartFileAKilledRunLeftGoesWhenTheNextRunSavesThere)
{
    LoopbackServer server;
    server.serve("/slow.png", LoopbackServer::slow(png(Qt::red) + QByteArray(20000, 'x'), 20, 50));
    server.serve("/fast.png", LoopbackServer::bytes(png(Qt::blue), "image/png"));
    const QString folder = prepare(QStringLiteral("killed"));
    {
        QProcess killed;
        start(killed, {server.url("/slow.png")});
        ASSERT_TRUE(partFileGrows(folder, killed)) << killed.readAll().constData();
        killed.kill();
        ASSERT_TRUE(killed.waitForFinished(kHangMs)) << "the killed run did not end";
    }
    const QStringList left = partFiles(folder);
    ASSERT_EQ(left.size(), 1) << "what a kill leaves";
    EXPECT_TRUE(QFileInfo::exists(SingleInstance(kLock).lockPath()));
    const QStringList others = {QStringLiteral(".tarvek-Zz9abc.keep"), QStringLiteral(".tarvek-abc.part"),
                                QStringLiteral("holiday.part")};
    for (const QString& name : others) {
        QFile f(folder + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the user's");
    }

    QProcess next;
    start(next, {server.url("/fast.png")});
    const bool ended = next.waitForFinished(kHangMs);
    const QByteArray out = next.readAll();
    ASSERT_TRUE(ended) << out.constData();
    EXPECT_EQ(next.exitStatus(), QProcess::NormalExit) << out.constData();
    EXPECT_EQ(next.exitCode(), 0) << out.constData();
    QStringList found = everything(folder);
    for (const QString& name : others)
        EXPECT_TRUE(found.removeOne(name)) << name.toStdString();
    ASSERT_EQ(found.size(), 1) << found.join(' ').toStdString();
    QFile saved(folder + QLatin1Char('/') + found[0]);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), png(Qt::blue));
    EXPECT_FALSE(QFileInfo::exists(SingleInstance(kLock).lockPath()));
}
