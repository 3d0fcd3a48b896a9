// The accessibility-bus source finds a browser window of another process and reads its
// address entry, never its password entry.
#include "platform/BrowserWindowSource.h"
#include "tests/support/TestEnv.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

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
