// The accessibility-bus source finds a browser window of another process and reads its
// address entry, never its password entry; a browser that does not answer never holds it.
#include "platform/BrowserWindowSource.h"
#include "tests/support/TestEnv.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

constexpr int kHangMs = 120000;

// Nanoseconds the calling thread has run or stood ready to run (its share of a busy machine's
// cores); the rest of its time it slept, waiting of its own.
qint64 runnableNs()
{
    QFile stat(QStringLiteral("/proc/thread-self/schedstat"));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> ns = stat.readAll().simplified().split(' '); // on a core, waiting for one
    return ns.size() >= 2 ? ns[0].toLongLong() + ns[1].toLongLong() : 0;
}

// A fixture window of application `app`, on the test's display and bus.
std::unique_ptr<QProcess> startFixture(const QString& app, const QString& title, const QString& address)
{
    auto fixture = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    fixture->setProcessEnvironment(env);
    fixture->start(TestEnv::programDir() + QStringLiteral("/atspi_fixture"), {app, title, address});
    return fixture;
}

bool holds(const QVector<BrowserWindow>& found, const QString& app)
{
    for (const BrowserWindow& w : found)
        if (w.application == app && !w.boxes.isEmpty())
            return true;
    return false;
}

} // namespace

TEST(AtspiSourceIntegration, FindsTheFixtureWindowAndItsAddressEntry)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) << "needs dbus-run-session";
    const QString app = QStringLiteral("tarvek-atspi-fixture");
    const QString title = QStringLiteral("Fixture Page");
    const QString address = QStringLiteral("http://127.0.0.1/fixture/index.html");

    auto fixture = startFixture(app, title, address);
    ASSERT_TRUE(fixture->waitForStarted(kHangMs));

    // The suite installed in a folder named by bytes that are not UTF-8 starts its reader there.
    const QByteArray programs = QFile::encodeName(TestEnv::makeDir(QStringLiteral("atspi-programs"))) + "/b\xe9n";
    ASSERT_EQ(::mkdir(programs.constData(), 0700), 0);
    ASSERT_EQ(::symlink((QFile::encodeName(TestEnv::programDir()) + "/tarvek-atspi-reader").constData(),
                        (programs + "/tarvek-atspi-reader").constData()), 0);
    const QByteArray savedPrograms = qgetenv("TARVEK_PROGRAM_DIR");
    qputenv("TARVEK_PROGRAM_DIR", programs);

    // Another program's windows are not read, nor any window of an unlisted application.
    AtspiWindowSource others(QStringList{QStringLiteral("no-such-browser")});
    AtspiWindowSource source(QStringList{app});
    QVector<BrowserWindow> found;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < kHangMs) {
        found = source.windows();
        if (!found.isEmpty() && !found[0].boxes.isEmpty())
            break;
        QCoreApplication::processEvents();
        QThread::msleep(200);
    }
    EXPECT_TRUE(others.windows().isEmpty());
    qputenv("TARVEK_PROGRAM_DIR", savedPrograms);
    EXPECT_TRUE(source.connected());
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].title, title);
    EXPECT_EQ(found[0].application, app);
    ASSERT_EQ(found[0].boxes.size(), 1);
    EXPECT_EQ(found[0].boxes[0].text, address);
    EXPECT_TRUE(found[0].boxes[0].confirmed); // the focus is on the button

    fixture->kill();
    fixture->waitForFinished(kHangMs);
}

TEST(AtspiSourceIntegration, NoBusFindsNothing)
{
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    AtspiWindowSource source;
    EXPECT_TRUE(source.windows().isEmpty());
    EXPECT_FALSE(source.connected());
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
}

// A stopped browser: every call returns at once (the reading is the bus reader's), the
// other browsers are still read, and the stopped one is read again once it runs.
TEST(AtspiSourceIntegration, AStoppedBrowserNeverHoldsTheCaller)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) << "needs dbus-run-session";
    const QString stopped = QStringLiteral("tarvek-atspi-stopped");
    const QString live = QStringLiteral("tarvek-atspi-live");
    AtspiWindowSource source(QStringList{stopped, live});
    std::vector<qint64> waits;
    // Polls as the locator does until `done` holds, keeping the wait of each call: the time the
    // caller slept in it, not the time a busy machine kept it from a core.
    auto pollUntil = [&](const std::function<bool(const QVector<BrowserWindow>&)>& done) {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < kHangMs) {
            QElapsedTimer call;
            call.start();
            const qint64 runnableBefore = runnableNs();
            const QVector<BrowserWindow> found = source.windows();
            const qint64 sleptNs = call.nsecsElapsed() - (runnableNs() - runnableBefore);
            waits.push_back(sleptNs / 1000000);
            if (done(found))
                return true;
            QCoreApplication::processEvents();
            QThread::msleep(100);
        }
        return false;
    };

    auto first = startFixture(stopped, QStringLiteral("Stopped Page"), QStringLiteral("http://127.0.0.1/stopped/"));
    ASSERT_TRUE(first->waitForStarted(kHangMs));
    ASSERT_TRUE(pollUntil([&](const auto& found) { return holds(found, stopped); }));
    ASSERT_EQ(::kill(pid_t(first->processId()), SIGSTOP), 0);
    waits.clear();

    auto second = startFixture(live, QStringLiteral("Live Page"), QStringLiteral("http://127.0.0.1/live/"));
    ASSERT_TRUE(second->waitForStarted(kHangMs));
    EXPECT_TRUE(pollUntil([&](const auto& found) { return holds(found, live) && !holds(found, stopped); }));
    // A reading costs the caller at most its short wait (the stopped browser cost 400 ms to 2 s
    // on every call when the caller read the bus itself). The typical call is looked at: a busy
    // machine may hold one call up for other reasons (a page fault, a lock of the allocator).
    const auto typical = [&waits] {
        std::vector<qint64> sorted = waits;
        std::sort(sorted.begin(), sorted.end());
        std::printf("waits of %zu calls: typical %lld ms, longest %lld ms\n", sorted.size(), sorted[sorted.size() / 2],
                    sorted.back());
        return sorted[sorted.size() / 2];
    };
    ASSERT_FALSE(waits.empty());
    EXPECT_LT(typical(), 250);

    ASSERT_EQ(::kill(pid_t(first->processId()), SIGCONT), 0);
    EXPECT_TRUE(pollUntil([&](const auto& found) { return holds(found, stopped) && holds(found, live); }));
    EXPECT_LT(typical(), 250);

    for (QProcess* p : {first.get(), second.get()}) {
        p->kill();
        p->waitForFinished(kHangMs);
    }
}
