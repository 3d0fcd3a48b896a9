// What the system does to a program from outside, for each of the seven programs: a file-size
// limit, the quit signals, a display without the screen named, a display without a session bus, a
// stale instance lock.
#include "tests/platform/ProcessWatch.h"
#include "tests/support/Leftovers.h"
#include "tests/support/OutsidePrograms.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <sys/resource.h>
#include <type_traits>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {
const char* const kPrograms[] = {"tarvekon", "tarvekviewer", "cinvor", "tarvekassistant", "lupeon", "brevant", "navello"};
const char* const kSingle[] = {"tarvekon", "cinvor", "tarvekassistant", "lupeon"};

bool runsOnce(const QString& program)
{
    for (const char* p : kSingle)
        if (program == QLatin1String(p))
            return true;
    return false;
}

using ProcessWatch::ends;
using ProcessWatch::kHangMs;
using ProcessWatch::said;

// A new user's environment, offscreen, then `changes` (NAME=value sets, NAME removes).
QProcessEnvironment offscreen(const TestEnv::FreshUser& user, const QStringList& changes = {})
{
    return user.environment(QStringList{QStringLiteral("QT_QPA_PLATFORM=offscreen")} + changes);
}

// The instance lock of `program` in the user's run folder.
QString lockOf(const TestEnv::FreshUser& user, const QString& program)
{
    return user.runtime + QLatin1Char('/') + program + QStringLiteral(".lock");
}

void start(QProcess& p, const QString& program, const QProcessEnvironment& env, const QStringList& args = {})
{
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(TestEnv::programDir() + QLatin1Char('/') + program, args);
}

// Whether a window titled `title` is on the screen of `display` (one without a window manager,
// where every window of a program is a child of the root).
bool showsWindowTitled(xcb_connection_t* display, const QByteArray& title)
{
    const auto reply = [](auto* r) { return std::unique_ptr<std::remove_pointer_t<decltype(r)>, decltype(&std::free)>(r, &std::free); };
    const QByteArray atomName = "_NET_WM_NAME";
    const auto name = reply(xcb_intern_atom_reply(
        display, xcb_intern_atom(display, 0, uint16_t(atomName.size()), atomName.constData()), nullptr));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(display)).data->root;
    const auto tree = reply(xcb_query_tree_reply(display, xcb_query_tree(display, root), nullptr));
    if (!name || !tree)
        return false;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        const auto attributes = reply(xcb_get_window_attributes_reply(
            display, xcb_get_window_attributes(display, children[i]), nullptr));
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        const auto text = reply(xcb_get_property_reply(
            display, xcb_get_property(display, 0, children[i], name->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr));
        if (text && QByteArray(static_cast<const char*>(xcb_get_property_value(text.get())),
                               xcb_get_property_value_length(text.get())) == title)
            return true;
    }
    return false;
}
} // namespace

// Each signal that asks a program to quit ends it as its own quit does: status 0, its lock
// let go; the player stores its place as its close does.
TEST(Suite, QuitSignalsEndEveryProgramAsItsOwnQuitDoes)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        struct Run {
            QString program;
            TestEnv::FreshUser user;
            std::unique_ptr<QProcess> process;
        };
        std::vector<Run> runs;
        for (const char* name : kPrograms) {
            const QString program = QString::fromLatin1(name);
            Run r{program, TestEnv::FreshUser::named(program + QString::number(signal)), std::make_unique<QProcess>()};
            start(*r.process, program, offscreen(r.user));
            runs.push_back(std::move(r));
        }
        for (Run& r : runs) {
            SCOPED_TRACE(std::string(strsignal(signal)) + ": " + r.program.toStdString());
            QProcess& p = *r.process;
            ASSERT_TRUE(p.waitForStarted(kHangMs)) << said(p);
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return p.state() != QProcess::Running || TestEnv::catches(p.processId(), signal); }, kHangMs))
                << said(p);
            ASSERT_EQ(p.state(), QProcess::Running) << said(p);
            // The single-instance programs have their lock by now; the player its window.
            if (runsOnce(r.program)) {
                EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(lockOf(r.user, r.program)); }, kHangMs));
            }
            ::kill(pid_t(p.processId()), signal);
        }
        for (Run& r : runs) {
            SCOPED_TRACE(std::string(strsignal(signal)) + ": " + r.program.toStdString());
            QProcess& p = *r.process;
            ASSERT_TRUE(ends(p));
            EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << said(p);
            EXPECT_EQ(p.exitCode(), 0) << said(p);
            EXPECT_FALSE(QFileInfo::exists(lockOf(r.user, r.program)));
            if (r.program == QLatin1String("cinvor")) {
                QFile ini(r.user.config + QStringLiteral("/Tarvek32.ini"));
                ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
                const QByteArray text = ini.readAll();
                EXPECT_TRUE(text.contains("[MoviePlayerSettings]") && text.contains("Top=")) << text.constData();
            }
        }
    }
}

// A quit signal taken while a box of the start-up waits (the viewer asked to show a folder of
// one picture) ends the program too: the start-up goes on past the box, and no main loop follows.
// The viewer runs on a display of the test's own, where the test sees the box.
TEST(Suite, AQuitSignalDuringAStartUpBoxEndsTheProgram)
{
    const PrivateDisplay display(QStringLiteral("1024x768x24"));
    ASSERT_EQ(display.problem(), QString());
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> watcher(
        xcb_connect(display.name().toLatin1().constData(), nullptr), &xcb_disconnect);
    ASSERT_EQ(xcb_connection_has_error(watcher.get()), 0);
    const TestEnv::FreshUser user = TestEnv::FreshUser::named(QStringLiteral("startup-box"));
    const QString folder = TestEnv::makeDir(QStringLiteral("one-picture"));
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(folder + QStringLiteral("/only.jpg")));
    QProcess p;
    start(p, QStringLiteral("tarvekviewer"),
          user.environment({QStringLiteral("QT_QPA_PLATFORM=xcb"), QStringLiteral("WAYLAND_DISPLAY"),
                            QStringLiteral("DISPLAY=") + display.name()}),
          {folder});
    ASSERT_TRUE(p.waitForStarted(kHangMs)) << said(p);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return p.state() != QProcess::Running
                || showsWindowTitled(watcher.get(), "Slide Show Error! (More than 1 image needed)");
        },
        kHangMs))
        << "no box: " << said(p);
    ASSERT_EQ(p.state(), QProcess::Running) << said(p);
    ::kill(pid_t(p.processId()), SIGTERM);
    ASSERT_TRUE(ends(p)) << "the viewer went on after the signal";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << said(p);
    EXPECT_EQ(p.exitCode(), 0) << said(p);
}

// Under a file-size limit smaller than the settings file, no program is ended by SIGXFSZ: each
// write fails, says so, and leaves neither a temporary copy nor a lock; the settings file stays
// as it was.
TEST(Suite, AFileSizeLimitEndsNoProgramAndLeavesNothingBehind)
{
    QByteArray settings = "[Settings]\r\nTips=1\r\nDisableIELP=1\r\n";
    for (int n = 0; settings.size() < 2700; ++n)
        settings += "Category" + QByteArray::number(n % 10 + 1) + "Note" + QByteArray::number(n) + "=" + QByteArray(40, 'c') + "\r\n";
    for (const char* name : kPrograms) {
        const QString program = QString::fromLatin1(name);
        SCOPED_TRACE(name);
        const TestEnv::FreshUser user = TestEnv::FreshUser::named(QStringLiteral("fsize-") + program);
        const QString ini = user.config + QStringLiteral("/Tarvek32.ini");
        {
            QFile f(ini);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(settings);
        }
        QProcess p;
        // The limit and the system's default for SIGXFSZ (which this test binary may ignore,
        // and which a child would keep), set in the child before the program starts.
        p.setChildProcessModifier([] {
            std::signal(SIGXFSZ, SIG_DFL);
            rlimit small{1024, 1024};
            ::setrlimit(RLIMIT_FSIZE, &small);
        });
        start(p, program, offscreen(user, {QStringLiteral("TARVEK_CLOSE_AFTER=1500")}));
        ASSERT_TRUE(ends(p));
        const QString told = QString::fromStdString(said(p));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << told.toStdString();
        EXPECT_EQ(p.exitCode(), 0) << told.toStdString();
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), settings);
        for (const QString& folder : {user.config, user.runtime}) {
            const QStringList left = QDir(folder).entryList({QStringLiteral(".*"), QStringLiteral("*.lock")},
                                                            QDir::Files | QDir::Hidden | QDir::System);
            EXPECT_EQ(left, QStringList()) << folder.toStdString();
        }
        // The programs that store something at the start or the close say that it failed.
        if (program == QLatin1String("tarvekon") || program == QLatin1String("cinvor")) {
            EXPECT_TRUE(told.contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << told.toStdString();
        }
    }
}

// A display that exists without the screen named ends every program with one line and
// status 1, as a display that cannot be opened does.
TEST(Suite, ADisplayWithoutTheScreenNamedIsOneClearLineAndStatusOne)
{
    const PrivateDisplay server(QStringLiteral("320x240x24"));
    ASSERT_EQ(server.problem(), QString());
    const QString display = server.name() + QStringLiteral(".7");
    for (const char* name : kPrograms) {
        SCOPED_TRACE(name);
        const TestEnv::FreshUser user = TestEnv::FreshUser::named(QStringLiteral("screen-") + QString::fromLatin1(name));
        QProcess p;
        start(p, QString::fromLatin1(name),
              user.environment({QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("WAYLAND_DISPLAY"),
                                QStringLiteral("DISPLAY=") + display}));
        ASSERT_TRUE(ends(p));
        const QByteArray out = p.readAll();
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << out.constData();
        EXPECT_EQ(p.exitCode(), 1) << out.constData();
        EXPECT_EQ(out.count('\n'), 1) << out.constData();
        EXPECT_TRUE(out.contains("\"" + display.toLatin1() + "\" has no screen 7")) << out.constData();
        EXPECT_TRUE(out.contains("QT_QPA_PLATFORM=offscreen")) << out.constData();
    }
}

// On a display without a session bus (none named, none in the runtime folder), each program,
// the first on its display, leaves nothing running after its end: no bus launched for the
// display. What it started carries a mark of its own in its environment.
TEST(Suite, AProgramOnADisplayWithoutASessionBusLeavesNoBusBehind)
{
    for (const char* name : kPrograms) {
        const QString program = QString::fromLatin1(name);
        SCOPED_TRACE(name);
        const PrivateDisplay display(QStringLiteral("1024x768x24"));
        ASSERT_EQ(display.problem(), QString());
        const TestEnv::FreshUser user = TestEnv::FreshUser::named(QStringLiteral("no-bus-") + program);
        const std::string mark = QFile::encodeName(user.root).toStdString();
        const auto left = [&] {
            std::string s;
            for (const Leftovers::Process& p : Leftovers::processes(mark))
                s += "\n  " + std::to_string(p.pid) + " (" + p.name + ")";
            return s;
        };
        const auto endLeft = qScopeGuard([&] {
            for (const Leftovers::Process& p : Leftovers::processes(mark))
                ::kill(p.pid, SIGKILL);
        });
        QProcess p;
        start(p, program,
              user.environment({QStringLiteral("QT_QPA_PLATFORM=xcb"), QStringLiteral("WAYLAND_DISPLAY"),
                                QStringLiteral("DISPLAY=") + display.name(), QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                                QStringLiteral("AT_SPI_BUS_ADDRESS"), QStringLiteral("XDG_RUNTIME_DIR=") + user.runtime,
                                QLatin1String(Leftovers::kMark) + QLatin1Char('=') + user.root,
                                QStringLiteral("TARVEK_CLOSE_AFTER=1500")}));
        ASSERT_TRUE(ends(p));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << said(p);
        EXPECT_EQ(p.exitCode(), 0) << said(p);
        EXPECT_TRUE(QTest::qWaitFor([&] { return left().empty(); }, kHangMs)) << "still running after its end:" << left();
    }
}

// A lock file nobody holds (empty, or a link to a user's file) does not keep a program from
// starting: the player starts, runs until its window is closed and stores its place; the
// user's file stays as it was.
TEST(Suite, AStaleLockDoesNotKeepAProgramFromStarting)
{
    const QString user = TestEnv::makeDir(QStringLiteral("user-files")) + QStringLiteral("/diary.txt");
    const QByteArray words = "dear diary\n";
    for (const bool link : {false, true}) {
        SCOPED_TRACE(link ? "a link to a user file" : "an empty file");
        const TestEnv::FreshUser fresh = TestEnv::FreshUser::named(QStringLiteral("stale-%1").arg(link));
        const QString lock = lockOf(fresh, QStringLiteral("cinvor"));
        if (link) {
            QFile u(user);
            ASSERT_TRUE(u.open(QIODevice::WriteOnly | QIODevice::Truncate));
            u.write(words);
            u.close();
            ASSERT_TRUE(QFile::link(user, lock));
        } else {
            QFile empty(lock);
            ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
        }
        QProcess p;
        start(p, QStringLiteral("cinvor"), offscreen(fresh, {QStringLiteral("TARVEK_CLOSE_AFTER=1000")}));
        ASSERT_TRUE(ends(p));
        const QString told = QString::fromStdString(said(p));
        EXPECT_EQ(p.exitCode(), 0) << told.toStdString();
        QFile ini(fresh.config + QStringLiteral("/Tarvek32.ini"));
        ASSERT_TRUE(ini.open(QIODevice::ReadOnly)) << "the player never ran: " << told.toStdString();
        EXPECT_TRUE(ini.readAll().contains("Top=")) << told.toStdString();
        EXPECT_FALSE(QFileInfo::exists(lock) || QFileInfo(lock).isSymLink());
        if (link) {
            QFile u(user);
            ASSERT_TRUE(u.open(QIODevice::ReadOnly));
            EXPECT_EQ(u.readAll(), words);
        }
    }
}
