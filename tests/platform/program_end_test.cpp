// Nothing of a program outlives it: the two programs that hold the browser engine, ended by a
// quit signal or by closing their window in each state a user meets them in, leave none of the
// engine's helper processes (nor any other of theirs) running, also while the programs of the
// suite they started as programs of their own run on (the getting-started assistant opened from
// the Help menu, the movie player a download run hands its movies to). The real programs as a
// user runs them: on a private X display with a window manager and a session bus, pages from a
// loopback server, addresses typed and menus opened with xdotool.
#include "tests/engines/media/MediaFixtures.h"
#include "tests/platform/ProcessWatch.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/ProcessTree.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UserInput.h"
#include "tests/support/WindowManager.h"
#include "tests/support/XWindows.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>
#include <algorithm>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <set>

namespace {

// However busy the machine, a program has long started, reached its state and ended by then:
// one bound for each case as a whole.
constexpr int kCaseMs = 3 * ProcessWatch::kHangMs;

int msLeft(const QDeadlineTimer& bound) { return int(std::max<qint64>(bound.remainingTime(), 0)); }

const QStringList kSuite = {QStringLiteral("tarvekon"), QStringLiteral("tarvekviewer"), QStringLiteral("cinvor"),
                            QStringLiteral("tarvekassistant"), QStringLiteral("lupeon"), QStringLiteral("brevant"),
                            QStringLiteral("navello")};
const QString kMainTitle = QStringLiteral("Web Picture Tarvek Revize");

// Where the program stands when it is ended.
enum class State {
    Idle,        // the main program's search over, its pictures listed, the assistant opened
    Searching,   // the main program's search of a page that does not answer, the assistant opened
    Downloading, // the download window's run over its movies and pictures, the player playing
                 // the movies, the pictures on show
    PageShown,   // the small browser showing a page
};
enum class End { Signal, Close };

struct Case {
    const char* name;
    const char* program;
    State state;
    End end;
    int signal;
};

// A picture of `colour`, as a server sends it.
QByteArray picture(Qt::GlobalColor colour)
{
    QImage image(48, 48, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

class ProgramEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) << "no session bus: run under dbus-run-session";
        ASSERT_TRUE(ProcessTree::adoptOrphans()) << std::strerror(errno);
        const QString wm = TestX::startWindowManager();
        ASSERT_TRUE(wm.isEmpty()) << wm.toStdString();
        for (const QString& name : kSuite)
            m_suite.insert(QFileInfo(TestEnv::programDir() + QLatin1Char('/') + name).canonicalFilePath());
        // A page of two pictures and two movies, and one that is never answered.
        m_server.serve(QStringLiteral("/page.html"),
                       LoopbackServer::bytes("<html><head><title>Pictures</title></head><body>"
                                             "<a href=\"p1.jpg\"><img src=\"t1.jpg\"></a>"
                                             "<a href=\"p2.jpg\"><img src=\"t2.jpg\"></a>"
                                             "<a href=\"m1.mpg\">one</a> <a href=\"m2.mpg\">two</a></body></html>",
                                             "text/html"));
        const Qt::GlobalColor colours[] = {Qt::gray, Qt::darkGray, Qt::red, Qt::blue};
        for (int i = 0; i < 4; ++i)
            m_server.serve(QStringLiteral("/%1%2.jpg").arg(i < 2 ? QLatin1Char('t') : QLatin1Char('p')).arg(i % 2 + 1),
                           LoopbackServer::bytes(picture(colours[i]), "image/jpeg"));
        const QString movies = TestEnv::makeDir(QStringLiteral("movies"));
        for (const char* movie : {"m1.mpg", "m2.mpg"}) {
            const QString made = MediaFixtures::make(movies, QLatin1String(movie), 2.0);
            ASSERT_FALSE(made.isEmpty()) << "ffmpeg made no movie";
            m_server.serve(QLatin1Char('/') + QLatin1String(movie), LoopbackServer::file(made, "video/mpeg"));
        }
        m_server.serve(QStringLiteral("/unanswered.html"), LoopbackServer::silent());
    }

    // The processes below the test that a case left running: what the program started, apart from
    // what was there before it and from the suite's programs with what they started.
    std::vector<ProcessTree::Process> left(const std::set<pid_t>& before) const
    {
        return ProcessTree::running(::getpid(), [&](const ProcessTree::Process& p) {
            return before.count(p.pid) || m_suite.count(p.exe);
        });
    }

    // Ends whatever a case left below the test, the suite's programs included.
    void endAll(const std::set<pid_t>& before) const
    {
        const auto rest = [&] {
            return ProcessTree::running(::getpid(), [&](const ProcessTree::Process& p) { return before.count(p.pid) > 0; });
        };
        EXPECT_TRUE(QTest::qWaitFor([&] {
            for (const ProcessTree::Process& p : rest())
                ::kill(p.pid, SIGKILL);
            return rest().empty();
        }, ProcessWatch::kHangMs)) << "not ended by SIGKILL:\n" << ProcessTree::describe(rest());
    }

    // A fresh user whose programs folder holds the suite's programs and the bus reader, who has
    // seen the getting-started tips and the download window's start picture, and whose settings
    // save into `saves` and, for the download, let Auto Tarvek take what a search finds.
    QProcessEnvironment user(const QString& name, const QString& saves, bool autoTarvek) const
    {
        const TestEnv::FreshUser u = TestEnv::FreshUser::named(name);
        for (const QString& program : kSuite + QStringList{QStringLiteral("tarvek-atspi-reader")})
            QFile::link(TestEnv::programDir() + QLatin1Char('/') + program, u.programs + QLatin1Char('/') + program);
        QFile settings(u.config + QStringLiteral("/Tarvek32.ini"));
        if (settings.open(QIODevice::WriteOnly))
            settings.write("[Settings]\r\nTips=1\r\nFirstSize=2\r\nAutoTarvek=" + QByteArray(autoTarvek ? "1" : "0")
                           + "\r\nDestination=" + QFile::encodeName(saves) + "\r\n");
        QFile prefs(u.data + QStringLiteral("/prefs.txt"));
        if (prefs.open(QIODevice::WriteOnly))
            prefs.write(m_server.url(QStringLiteral("/page.html")).toEncoded() + "\r\n");
        // As a user starts them: each program picks its own graphics stack and engine switches.
        return u.environment({QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("QT_XCB_GL_INTEGRATION"),
                              QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX")});
    }

    // The main program's window once it has grown to its full width, where its address box is.
    static xcb_window_t grownMainWindow()
    {
        const xcb_window_t w = TestX::shownWindowTitled(kMainTitle);
        return w != XCB_WINDOW_NONE && TestX::rectOnRoot(w).width() >= 600 ? w : xcb_window_t(XCB_WINDOW_NONE);
    }

    // Types `address` into the main program's address box and presses Enter, as a user does.
    static bool search(xcb_window_t window, const QString& address)
    {
        const QString id = QString::number(window);
        return TestX::xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), id})
               && TestX::xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), id, QStringLiteral("100"),
                                  QStringLiteral("33"), QStringLiteral("click"), QStringLiteral("1")})
               && TestX::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), address})
               && TestX::xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    }

    // Help, New User Assistant in the main program's window, by the keyboard as a user may.
    static bool openAssistant(xcb_window_t window)
    {
        return TestX::xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window)})
               && TestX::xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("300"),
                                  QStringLiteral("alt+h"), QStringLiteral("Down"), QStringLiteral("Down"),
                                  QStringLiteral("Return")});
    }

    // Whether a process of the suite's program `name` runs below the test.
    bool runs(const QString& name) const
    {
        const QString exe = QFileInfo(TestEnv::programDir() + QLatin1Char('/') + name).canonicalFilePath();
        const std::vector<ProcessTree::Process> all = ProcessTree::running(::getpid());
        return std::any_of(all.begin(), all.end(), [&](const ProcessTree::Process& p) { return p.exe == exe; });
    }

    // Brings the program to `state`, the server having had `before` requests at its start; why it
    // could not, else "".
    std::string reach(State state, QProcess& program, const QDeadlineTimer& bound, qsizetype before, xcb_window_t* main)
    {
        const auto until = [&](const std::function<bool()>& done) {
            return QTest::qWaitFor([&] { return done() || program.state() != QProcess::Running; }, msLeft(bound))
                   && program.state() == QProcess::Running;
        };
        const auto asked = [&](const char* path) { return m_server.requests().mid(before).contains(QLatin1String(path)); };
        if (state == State::PageShown)
            return until([&] { return asked("/t2.jpg"); }) ? "" : "the page was never shown";
        if (!until([&] { return (*main = grownMainWindow()) != XCB_WINDOW_NONE; }))
            return "the main window never grew in";
        const char* path = state == State::Searching ? "/unanswered.html" : "/page.html";
        if (!search(*main, m_server.url(QLatin1String(path)).toString()))
            return "the address could not be typed";
        if (state == State::Downloading)
            return until([&] { return runs(QStringLiteral("cinvor")) && asked("/p2.jpg") && asked("/m2.mpg"); })
                       ? "" : "the download run never handed its movies to the player";
        if (state == State::Searching && !until([&] { return asked("/unanswered.html"); }))
            return "the search never asked for its page";
        if (state == State::Idle && !until([&] { return TestX::titleOf(*main).contains(QLatin1String("Found")); }))
            return "the search never ended";
        // Opened with the engine running: the assistant gets none of the engine's connections.
        if (!openAssistant(*main)
            || !until([] { return TestX::shownWindowTitled(QStringLiteral("Getting Started Assistant")) != XCB_WINDOW_NONE; }))
            return "the getting-started assistant never opened";
        return "";
    }

    LoopbackServer m_server;
    std::set<QString> m_suite; // the suite's programs, as the system names the file a process runs
};

} // namespace

TEST_F(ProgramEndTest, NoHelperOfAProgramWithTheBrowserEngineOutlivesIt)
{
    const Case cases[] = {
        {"the main program idle, SIGHUP", "tarvekon", State::Idle, End::Signal, SIGHUP},
        {"the main program idle, its window closed", "tarvekon", State::Idle, End::Close, 0},
        {"the main program searching, SIGINT", "tarvekon", State::Searching, End::Signal, SIGINT},
        {"the main program's download window with the player and its show, SIGTERM", "tarvekon", State::Downloading,
         End::Signal, SIGTERM},
        {"the small browser showing a page, SIGTERM", "navello", State::PageShown, End::Signal, SIGTERM},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::set<pid_t> before;
        for (const ProcessTree::Process& p : ProcessTree::below(::getpid()))
            before.insert(p.pid);
        const auto cleanup = qScopeGuard([&] { endAll(before); });
        const QDeadlineTimer bound(kCaseMs);
        const QString saves = TestEnv::makeDir(QStringLiteral("saves-%1").arg(++n));
        QProcess program;
        program.setProcessEnvironment(user(QString::number(n), saves, c.state == State::Downloading));
        program.setProcessChannelMode(QProcess::MergedChannels);
        const qsizetype requests = m_server.requests().size();
        program.start(TestEnv::programDir() + QLatin1Char('/') + QLatin1String(c.program), {});
        ASSERT_TRUE(program.waitForStarted(msLeft(bound))) << ProcessWatch::said(program);

        xcb_window_t main = XCB_WINDOW_NONE;
        const std::string missed = reach(c.state, program, bound, requests, &main);
        ASSERT_EQ(missed, "") << ProcessWatch::said(program);
        const std::vector<ProcessTree::Process> running = ProcessTree::below(pid_t(program.processId()));
        ASSERT_TRUE(std::any_of(running.begin(), running.end(), [](const ProcessTree::Process& p) {
            return p.command.contains("QtWebEngineProcess");
        })) << "the engine's helpers are not running:\n" << ProcessTree::describe(running);

        if (c.end == End::Signal)
            ASSERT_EQ(::kill(pid_t(program.processId()), c.signal), 0);
        else
            TestX::askToClose(main);
        ASSERT_TRUE(program.waitForFinished(msLeft(bound))) << "it did not end: " << ProcessWatch::said(program);
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << ProcessWatch::said(program);
        EXPECT_EQ(program.exitCode(), 0) << ProcessWatch::said(program);
        EXPECT_TRUE(QTest::qWaitFor([&] { return left(before).empty(); }, msLeft(bound)))
            << "still running after the program ended:\n" << ProcessTree::describe(left(before));
    }
}
