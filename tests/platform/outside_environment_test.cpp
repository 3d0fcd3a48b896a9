// What the outside programs the suite starts get: the environment the user started the suite with,
// whichever program of the suite starts them (a companion a program started too), with none of the
// variables a program sets for itself; and, where no session bus ran, word that none runs, so that
// a real opener asks for none and launches none for the display, which would stay after every
// program of the suite. A session bus the desktop has is passed on as it is.
#include "tests/platform/ProcessWatch.h"
#include "tests/support/Leftovers.h"
#include "tests/support/OutsidePrograms.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>

namespace {

using ProcessWatch::ends;
using ProcessWatch::kHangMs;
using ProcessWatch::said;

// The desktop's file handler for folders in the user's own data: the platform tool, writing the
// environment it got to `dump`.
bool installFolderHandler(const TestEnv::FreshUser& user, const QString& dump)
{
    const QString applications = user.home + QStringLiteral("/.local/share/applications");
    const QString config = user.home + QStringLiteral("/.config");
    QFile entry(applications + QStringLiteral("/tarvek-envall.desktop"));
    QFile defaults(config + QStringLiteral("/mimeapps.list"));
    return QDir().mkpath(applications) && QDir().mkpath(config) && entry.open(QIODevice::WriteOnly)
           && entry.write("[Desktop Entry]\nType=Application\nName=Environment\nExec="
                          + QFile::encodeName(TestEnv::programDir()) + "/tarvek_platform_tool envall "
                          + QFile::encodeName(dump) + " %f\nMimeType=inode/directory;\n") > 0
           && defaults.open(QIODevice::WriteOnly)
           && defaults.write("[Default Applications]\ninode/directory=tarvek-envall.desktop\n") > 0;
}

// An environment as NAME -> value, read from what the handler wrote.
QMap<QString, QString> readEnvironment(const QString& path)
{
    QFile f(path);
    QMap<QString, QString> env;
    if (!f.open(QIODevice::ReadOnly))
        return env;
    for (const QByteArray& entry : f.readAll().split('\0')) {
        const qsizetype eq = entry.indexOf('=');
        if (eq > 0)
            env.insert(QString::fromLocal8Bit(entry.left(eq)), QString::fromLocal8Bit(entry.mid(eq + 1)));
    }
    return env;
}

QMap<QString, QString> asMap(const QProcessEnvironment& e)
{
    QMap<QString, QString> env;
    for (const QString& name : e.keys())
        env.insert(name, e.value(name));
    return env;
}

// What differs between two environments, a line each.
std::string differences(const QMap<QString, QString>& want, const QMap<QString, QString>& got)
{
    std::string out;
    for (auto it = want.begin(); it != want.end(); ++it)
        if (got.value(it.key(), QStringLiteral("<unset>")) != it.value())
            out += "\n  " + it.key().toStdString() + ": wanted \"" + it.value().toStdString() + "\", got \""
                   + got.value(it.key(), QStringLiteral("<unset>")).toStdString() + "\"";
    for (auto it = got.begin(); it != got.end(); ++it)
        if (!want.contains(it.key()))
            out += "\n  " + it.key().toStdString() + "=" + it.value().toStdString() + " added";
    return out;
}

} // namespace

// A program started on an X display (so that it chooses the display platform, and its graphics
// stack and browser engine switches, for itself) starts a companion, which hands a folder to the
// real xdg-open, as a folder button does; the desktop's handler of folders that xdg-open starts
// gets the environment the first program was started with. Where no bus runs, it is told so, and
// nothing is left running once the programs and the opener have ended: no bus was launched for the
// display (xdg-open asks the bus which desktop runs). A bus named in the environment, and one at the
// user's runtime folder, reach the handler as they are, and are the only bus there is.
TEST(OutsidePrograms, GetTheStartEnvironmentAndLaunchNoSessionBusWhereNoneRuns)
{
    enum class Bus { None, Named, AtRuntimeFolder };
    const struct {
        const char* name;
        Bus bus;
    } cases[] = {{"no session bus", Bus::None}, {"a bus named", Bus::Named}, {"a bus at the runtime folder", Bus::AtRuntimeFolder}};
    const PrivateDisplay display(QStringLiteral("800x600x24"));
    ASSERT_EQ(display.problem(), QString());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The user's folders hold the desktop's bus socket: where its path has room for it.
        const QString base = TestEnv::shortDir(QStringLiteral("outside-%1").arg(int(c.bus)));
        if (base.isEmpty())
            GTEST_SKIP() << "no folder where a socket's path fits (107 bytes), below TMPDIR nor in /tmp";
        const TestEnv::FreshUser user(base);
        const std::string mark = QFile::encodeName(user.root).toStdString();
        const auto left = [&](int except) {
            std::string s;
            for (const Leftovers::Process& p : Leftovers::processes(mark))
                if (p.pid != except)
                    s += "\n  " + std::to_string(p.pid) + " (" + p.name + ")";
            return s;
        };
        const auto endLeft = qScopeGuard([&] {
            for (const Leftovers::Process& p : Leftovers::processes(mark))
                ::kill(p.pid, SIGKILL);
        });
        const QString folder = TestEnv::makeDir(QStringLiteral("to-open-%1").arg(int(c.bus)));
        const QString dump = user.root + QStringLiteral("/handler.env");
        ASSERT_TRUE(installFolderHandler(user, dump));
        QStringList changes{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("WAYLAND_DISPLAY"),
                            QStringLiteral("DISPLAY=") + display.name(), QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                            QStringLiteral("AT_SPI_BUS_ADDRESS"), QStringLiteral("XDG_RUNTIME_DIR=") + user.runtime,
                            QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("XDG_DATA_HOME"),
                            QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("QT_XCB_GL_INTEGRATION"),
                            QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"),
                            QStringLiteral("TARVEK_PROGRAM_DIR=") + TestEnv::programDir(),
                            QLatin1String(Leftovers::kMark) + QLatin1Char('=') + user.root};
        // The desktop's bus, where it has one.
        QProcess bus;
        const QString socket = c.bus == Bus::AtRuntimeFolder ? user.runtime + QStringLiteral("/bus")
                                                             : user.root + QStringLiteral("/desktop-bus");
        const QString address = QStringLiteral("unix:path=") + socket;
        if (c.bus != Bus::None) {
            bus.setProcessEnvironment(user.environment({QLatin1String(Leftovers::kMark) + QLatin1Char('=') + user.root}));
            bus.start(OutsidePrograms::path(QStringLiteral("dbus-daemon")),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                       QStringLiteral("--address=") + address});
            ASSERT_TRUE(bus.waitForStarted(kHangMs));
            ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(socket) || bus.state() != QProcess::Running; }, kHangMs));
            ASSERT_EQ(bus.state(), QProcess::Running) << bus.readAllStandardError().constData();
            if (c.bus == Bus::Named)
                changes << QStringLiteral("DBUS_SESSION_BUS_ADDRESS=") + address;
        }
        const auto endBus = qScopeGuard([&] {
            bus.terminate();
            bus.waitForFinished(kHangMs);
        });
        const QProcessEnvironment start = user.environment(changes);

        QProcess program;
        program.setProcessEnvironment(start);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(TestEnv::programDir() + QStringLiteral("/tarvek_platform_tool"),
                      {QStringLiteral("open"), folder, QStringLiteral("companion")});
        ASSERT_TRUE(ends(program));
        EXPECT_EQ(program.exitCode(), 0) << said(program);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(dump); }, kHangMs)) << "the folder's handler never ran";

        QMap<QString, QString> want = asMap(start);
        if (c.bus == Bus::None)
            want.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
        QMap<QString, QString> got = readEnvironment(dump);
        for (QMap<QString, QString>* env : {&want, &got})
            env->remove(QStringLiteral("PWD"));   // the opener's shell says where it runs
        EXPECT_EQ(differences(want, got), "");
        // Once the programs and the opener have ended, nothing of theirs runs on: the desktop's bus
        // is all there is.
        const int desktopBus = c.bus == Bus::None ? -1 : int(bus.processId());
        EXPECT_TRUE(QTest::qWaitFor([&] { return left(desktopBus).empty(); }, kHangMs))
            << "still running after the programs' end:" << left(desktopBus);
    }
}
