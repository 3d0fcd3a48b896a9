// The accessibility-bus source finds a browser window of another process and reads its
// address entry, never its password entry; a browser that does not answer never holds it.
#include "platform/BrowserWindowSource.h"
#include "tests/support/TestEnv.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/types.h>

namespace {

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

    QProcess fixture;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    fixture.setProcessEnvironment(env);
    fixture.start(TestEnv::programDir() + QStringLiteral("/atspi_fixture"), {app, title, address});
    ASSERT_TRUE(fixture.waitForStarted(10000));

    // Another program's windows are not read, nor any window of an unlisted application.
    AtspiWindowSource others(QStringList{QStringLiteral("no-such-browser")});
    AtspiWindowSource source(QStringList{app});
    QVector<BrowserWindow> found;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 60000) {
        found = source.windows();
        if (!found.isEmpty() && !found[0].boxes.isEmpty())
            break;
        QCoreApplication::processEvents();
        QThread::msleep(200);
    }
    EXPECT_TRUE(source.connected());
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].title, title);
    EXPECT_EQ(found[0].application, app);
    ASSERT_EQ(found[0].boxes.size(), 1);
    EXPECT_EQ(found[0].boxes[0].text, address);
    EXPECT_TRUE(found[0].boxes[0].confirmed); // the focus is on the button
    EXPECT_TRUE(others.windows().isEmpty());

    fixture.kill();
    fixture.waitForFinished(5000);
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
    qint64 longest = 0;
    // Polls as the locator does, timing every call, until `done` holds (at most 60 s).
    auto pollUntil = [&](const std::function<bool(const QVector<BrowserWindow>&)>& done) {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 60000) {
            QElapsedTimer call;
            call.start();
            const QVector<BrowserWindow> found = source.windows();
            longest = std::max(longest, call.elapsed());
            if (done(found))
                return true;
            QCoreApplication::processEvents();
            QThread::msleep(100);
        }
        return false;
    };

    auto first = startFixture(stopped, QStringLiteral("Stopped Page"), QStringLiteral("http://127.0.0.1/stopped/"));
    ASSERT_TRUE(first->waitForStarted(10000));
    ASSERT_TRUE(pollUntil([&](const auto& found) { return holds(found, stopped); }));
    ASSERT_EQ(::kill(pid_t(first->processId()), SIGSTOP), 0);
    longest = 0;

    auto second = startFixture(live, QStringLiteral("Live Page"), QStringLiteral("http://127.0.0.1/live/"));
    ASSERT_TRUE(second->waitForStarted(10000));
    EXPECT_TRUE(pollUntil([&](const auto& found) { return holds(found, live) && !holds(found, stopped); }));
    // A reading costs the caller at most its short wait; a generous bound for a loaded machine
    // (the stopped browser cost 400 ms to 2 s per call when the caller read the bus itself).
    EXPECT_LT(longest, 250);

    ASSERT_EQ(::kill(pid_t(first->processId()), SIGCONT), 0);
    EXPECT_TRUE(pollUntil([&](const auto& found) { return holds(found, stopped) && holds(found, live); }));
    EXPECT_LT(longest, 250);

    for (QProcess* p : {first.get(), second.get()}) {
        p->kill();
        p->waitForFinished(5000);
    }
}
