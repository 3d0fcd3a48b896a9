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

// The main program's run over `addresses`, with this test's folders (its store and its lock)
// and the variables `changes`; no companion can be started.
void start(QProcess& p, const QList<QUrl>& addresses, const QStringList& changes = {})
{
    p.setProcessEnvironment(TestEnv::FreshUser(TestEnv::root()).environment(changes));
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

// Until the program has written the line `line` (or has ended); what it wrote goes to `said`.
bool writes(QProcess& p, const QByteArray& line, QByteArray& said)
{
    return p.waitForStarted(kHangMs) && QTest::qWaitFor([&] {
        while (p.canReadLine()) {
            const QByteArray l = p.readLine();
            said += l;
            if (l.trimmed() == line)
                return true;
        }
        return p.state() != QProcess::Running;
    }, kHangMs) && p.state() == QProcess::Running;
}

QStringList saved(const QString& folder) { return QDir(folder).entryList(QDir::Files, QDir::Name); }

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

// A quit signal while the second of three files comes: the first is saved, and it alone is
// counted in what the program leaves (the Pictures and Movies counters); the second leaves no
// file, the third is never asked for.
TEST(MainProgramSignals, AFileAQuitSignalEndsIsNotCounted)
{
    LoopbackServer server;
    server.serve("/orange.jpg", LoopbackServer::bytes(png(QColor(255, 165, 0)), "image/png"));
    server.serve("/slow.jpg", LoopbackServer::slow(png(Qt::red) + QByteArray(3000000, 'x'), 1000, 50));
    server.serve("/yellow.jpg", LoopbackServer::bytes(png(Qt::yellow), "image/png"));
    const QString folder = prepare(QStringLiteral("quit-counted"));
    QProcess program;
    start(program, {server.url("/orange.jpg"), server.url("/slow.jpg"), server.url("/yellow.jpg")});
    const auto saved = [&] { return everything(folder).filter(QStringLiteral("orange.jpg")); };
    // Once orange is saved, a part file that holds bytes is the second file's.
    ASSERT_TRUE(program.waitForStarted(kHangMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.state() != QProcess::Running || !saved().isEmpty(); }, kHangMs))
        << "orange.jpg was never saved";
    ASSERT_TRUE(partFileGrows(folder, program)) << program.readAll().constData();
    ASSERT_EQ(::kill(pid_t(program.processId()), SIGTERM), 0);
    const bool ended = program.waitForFinished(kHangMs);
    const QByteArray out = program.readAll();
    ASSERT_TRUE(ended) << out.constData();
    EXPECT_EQ(program.exitCode(), 0) << out.constData();
    EXPECT_EQ(everything(folder), saved());
    EXPECT_EQ(saved().size(), 1);
    EXPECT_FALSE(server.requests().contains("/yellow.jpg"));
    EXPECT_EQ(Settings::get(QStringLiteral("Pictures")), QStringLiteral("1"));
    EXPECT_EQ(Settings::get(QStringLiteral("Movies")), QStringLiteral("0"));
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

// A run paused while "Saving 2 Of 4" shows ends at a quit signal as a running one does: the file
// on its way at the pause (if any) is saved whole, no later file is asked for, the settings are
// saved, the lock let go, and the program ends with status 0 instead of sleeping on in the pause.
TEST(MainProgramSignals, AQuitSignalEndsAPausedRunAsARunningOne)
{
    LoopbackServer server;
    QList<QUrl> pictures;
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    for (int i = 0; i < 4; ++i) {
        const QString path = QStringLiteral("/p%1.png").arg(i);
        server.serve(path, LoopbackServer::bytes(png(colours[i]), "image/png"));
        pictures << server.url(path);
    }
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        const QString folder = prepare(QStringLiteral("paused-%1").arg(signal));
        const qsizetype before = server.requests().size();
        const auto asked = [&] { return server.requests().mid(before); };
        QProcess program;
        start(program, pictures, {QStringLiteral("TARVEK_TEST_PAUSE_AT=Saving 2 Of 4")});
        QByteArray said;
        ASSERT_TRUE(writes(program, "paused", said)) << said.constData() << program.readAll().constData();
        // Every file asked for is saved: the run is through with its last step and holds.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return (!asked().isEmpty() && saved(folder).size() == asked().size() && partFiles(folder).isEmpty())
                || program.state() != QProcess::Running;
        }, kHangMs)) << "the files asked for before the pause, saved";
        ASSERT_EQ(program.state(), QProcess::Running) << said.constData() << program.readAll().constData();
        ASSERT_EQ(::kill(pid_t(program.processId()), signal), 0);
        const bool ended = program.waitForFinished(kHangMs);
        said += program.readAll();
        ASSERT_TRUE(ended) << "still in the pause after the signal:\n" << said.constData();
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << said.constData();
        EXPECT_EQ(program.exitCode(), 0) << said.constData();
        QStringList expected;
        for (const QString& path : asked())
            expected << QStringLiteral("1_") + path.mid(1);
        EXPECT_EQ(everything(folder), expected);
        EXPECT_LE(asked().size(), 2) << asked().join(' ').toStdString();
        EXPECT_EQ(Settings::get(QStringLiteral("Running")), QStringLiteral("0"));
        EXPECT_FALSE(QFileInfo::exists(SingleInstance(kLock).lockPath()));
    }
}
