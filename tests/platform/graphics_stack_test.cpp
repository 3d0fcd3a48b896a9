// The graphics stack each program starts with, on a real X display (run under xvfb-run): the
// programs that draw no OpenGL start without the windowing layer's OpenGL integration and its
// driver; the main program's start-up keeps it, and its browser pane shows a page.
//
// This binary starts as the main program does (AppStart, program name "tarvekon"), so the
// browser pane below runs on the main program's own graphics stack.
#include "platform/AppStart.h"
#include "platform/BrowserView.h"
#include "platform/DirectRendering.h"
#include "platform/XDisplay.h"
#include "tests/engines/media/MediaFixtures.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/OutsidePrograms.h"
#include "tests/support/TestEnv.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <xcb/xcb.h>

namespace {

// Only a hang reaches it: the main program waits ten seconds before its window, far below it on
// a busy machine.
constexpr int kHangMs = 120000;

QString programDir() { return qEnvironmentVariable("TARVEK_PROGRAM_DIR"); }

bool waitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// What of the OpenGL stack a process has mapped: the windowing layer's integration plugin and
// the driver it starts (the dispatch libraries the toolkit links are there in every program).
QStringList openGlParts(const QByteArray& maps)
{
    QStringList found;
    for (const char* part : {"xcbglintegrations", "libqxcb-glx-integration", "libqxcb-egl-integration",
                             "libGLX_mesa", "libEGL_mesa", "_dri.so", "libgallium", "libLLVM"})
        if (maps.contains(part))
            found << QString::fromLatin1(part);
    return found;
}

// The WM_CLASS instance of the media library's video window on this display (the output's
// name): the library makes it once its output is set up. Empty while there is none.
QByteArray videoOutputOnDisplay()
{
    xcb_connection_t* c = applicationXConnection();
    if (!c)
        return {};
    std::vector<xcb_window_t> windows{xcb_setup_roots_iterator(xcb_get_setup(c)).data->root};
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
            xcb_query_tree_reply(c, xcb_query_tree(c, windows[i]), nullptr), &std::free);
        if (!tree)
            continue;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        windows.insert(windows.end(), children, children + xcb_query_tree_children_length(tree.get()));
    }
    for (const xcb_window_t w : windows) {
        const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> r(
            xcb_get_property_reply(c, xcb_get_property(c, 0, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64), nullptr),
            &std::free);
        if (!r)
            continue;
        const QList<QByteArray> parts = QByteArray(static_cast<const char*>(xcb_get_property_value(r.get())),
                                                   xcb_get_property_value_length(r.get())).split('\0');
        if (parts.size() >= 2 && parts[1] == "mpv")
            return parts[0];
    }
    return {};
}

struct Started {
    bool painted = false;
    QByteArray maps;
    QByteArray output;
    QByteArray videoOutput;   // the name of the media library's video window's output, when waited for
};

// The environment of a new user's session on this display, with fresh folders below `root` (and
// a runtime folder of the session's own, as a desktop session has), without the settings this
// test run made for itself, changed by `extraEnv`.
QProcessEnvironment sessionEnvironment(const QTemporaryDir& root, const QStringList& extraEnv)
{
    const TestEnv::FreshUser user(root.path());
    const QString session = user.path(QStringLiteral("session"));
    QDir().mkpath(session);
    QFile::setPermissions(session, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return user.environment(QStringList{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("QT_XCB_GL_INTEGRATION"),
                                        QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"),
                                        QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"),
                                        QStringLiteral("XDG_RUNTIME_DIR=") + session}
                            + extraEnv);
}

// Starts a program of the suite on this display with fresh folders (the player with `movie` as
// its movie list), waits until its first window is painted (and for the player, until the
// movie's video output is on the display), reads its memory map, and ends it.
Started startAndMap(const QString& program, const QStringList& extraEnv = {}, const QString& movie = {})
{
    QTemporaryDir root;
    const QString mark = root.filePath(QStringLiteral("first-paint"));
    const QProcessEnvironment env = sessionEnvironment(root, extraEnv + QStringList{QStringLiteral("TARVEK_FIRST_PAINT_FILE=") + mark});
    if (!movie.isEmpty()) {
        QFile list(root.filePath(QStringLiteral("data/mplayer.txt")));
        if (!list.open(QIODevice::WriteOnly) || list.write(QFile::encodeName(movie) + "\r\n") < 0)
            return {};
    }
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programDir() + QLatin1Char('/') + program, {});
    Started s;
    QByteArray said;
    if (!p.waitForStarted(kHangMs)) {
        said = "[did not start: " + p.errorString().toLocal8Bit() + "]\n";
    } else {
        const bool over = waitFor([&] { return QFileInfo(mark).size() > 0 || p.state() == QProcess::NotRunning; }, kHangMs);
        s.painted = over && p.state() == QProcess::Running;
        if (s.painted && !movie.isEmpty()) {
            const bool shown = waitFor([&] {
                s.videoOutput = videoOutputOnDisplay();
                return !s.videoOutput.isEmpty() || p.state() == QProcess::NotRunning;
            }, kHangMs);
            if (!shown)
                said = "[no video output after " + QByteArray::number(kHangMs / 1000) + " s]\n";
        }
        QFile maps(QStringLiteral("/proc/%1/maps").arg(p.processId()));
        if (s.painted && maps.open(QIODevice::ReadOnly))
            s.maps = maps.readAll();
        if (!over)
            said = "[no window painted after " + QByteArray::number(kHangMs / 1000) + " s]\n";
        else if (!s.painted)
            said = "[ended before its first paint]\n";
    }
    p.terminate();
    if (!p.waitForFinished(kHangMs)) {
        p.kill();
        p.waitForFinished(kHangMs);
    }
    s.output = p.readAll() + said;
    return s;
}

struct Session {
    bool ended = false;         // by itself, before the hang guard
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1;
    QByteArray errors;          // its error output
};

// Runs a program as a user does until it ends by itself: its windows are closed as a user would
// close them once `closeAfterMs` have passed with a window shown.
Session runAsAUser(const QString& program, const QStringList& args, const QStringList& extraEnv, int closeAfterMs)
{
    QTemporaryDir root;
    QProcess p;
    p.setProcessEnvironment(sessionEnvironment(
        root, extraEnv + QStringList{QStringLiteral("TARVEK_CLOSE_AFTER=%1").arg(closeAfterMs)}));
    p.start(programDir() + QLatin1Char('/') + program, args);
    Session r;
    if (!p.waitForStarted(kHangMs)) {
        r.errors = "[did not start: " + p.errorString().toLocal8Bit() + "]\n";
        return r;
    }
    // Only a guard against a program that never ends: generous for a busy machine.
    constexpr int guardMs = 2 * kHangMs;
    r.ended = waitFor([&] { return p.state() == QProcess::NotRunning; }, guardMs);
    if (!r.ended) {
        p.kill();
        p.waitForFinished(kHangMs);
    }
    r.status = p.exitStatus();
    r.code = p.exitCode();
    r.errors = p.readAllStandardError();
    if (!r.ended)
        r.errors += "[still running after " + QByteArray::number(guardMs / 1000) + " s: killed]\n";
    return r;
}

// What the last xdotool that failed was asked and said.
QByteArray g_xdotoolFailure;

// Runs `args` of xdotool, the X test tool that types and clicks as a user does, to its end:
// whether it did its part; `out` gets what it printed.
bool xdotool(const QStringList& args, QByteArray* out = nullptr)
{
    QProcess p;
    p.start(OutsidePrograms::path(QStringLiteral("xdotool")), args);
    const bool done = p.waitForFinished(kHangMs) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!done) {
        p.kill();
        p.waitForFinished(kHangMs);
        g_xdotoolFailure = "xdotool " + args.join(QLatin1Char(' ')).toUtf8() + ": " + p.readAllStandardError();
    }
    if (out)
        *out = p.readAllStandardOutput().trimmed();
    return done;
}

// How a run that loaded a page is ended.
enum class Quit { FileExit, Signal };

// A program of the suite that loads a loopback page, run as a user does and ended `how`
// (`signal` for Quit::Signal) once the page was asked for: the main program gets the address
// typed into its address box, the small browser gets it handed over as the main program hands it.
Session loadAPageAndQuit(const QString& program, Quit how, int signal, LoopbackServer& server)
{
    QTemporaryDir root;
    const QString address = server.url(QStringLiteral("/page.html")).toString();
    const QProcessEnvironment env = sessionEnvironment(root, {});
    const QString config = env.value(QStringLiteral("TARVEK_CONFIG_DIR"));
    const QString data = env.value(QStringLiteral("TARVEK_DATA_DIR"));
    {
        // No getting-started assistant: its place in the programs folder is empty.
        QFile settings(config + QStringLiteral("/Tarvek32.ini"));
        QFile prefs(data + QStringLiteral("/prefs.txt"));
        if (!settings.open(QIODevice::WriteOnly) || settings.write("[Settings]\r\nTips=1\r\n") < 0
            || !prefs.open(QIODevice::WriteOnly) || prefs.write(address.toUtf8() + "\r\n") < 0)
            return {};
    }
    // The page is there once its picture is asked for.
    const int before = server.requests().count(QStringLiteral("/a.jpg"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(programDir() + QLatin1Char('/') + program, {});
    Session r;
    if (!p.waitForStarted(kHangMs)) {
        r.errors = "[did not start: " + p.errorString().toLocal8Bit() + "]\n";
        return r;
    }
    QByteArray said;
    // The main window, as xdotool names it.
    QByteArray window;
    const auto findWindow = [&](const QString& title) {
        return xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), title}, &window)
               && !(window = window.split('\n').first()).isEmpty();
    };
    const auto click = [&](int x, int y) {
        return xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), QString::fromLatin1(window),
                        QString::number(x), QString::number(y), QStringLiteral("click"), QStringLiteral("1")});
    };
    // The window grows in from the left: the address box is there once it is as wide as it.
    // While the window comes and goes on the way there, a step may miss it: it is tried again.
    const auto wideEnough = [&] {
        QByteArray geometry;
        return xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), QString::fromLatin1(window)},
                       &geometry)
               && geometry.contains("\nWIDTH=")
               && geometry.mid(geometry.indexOf("\nWIDTH=") + 7).split('\n').first().toInt() >= 600;
    };
    // The address box, at its place in the window's design; Enter searches the page.
    if (program == QLatin1String("tarvekon")
        && !(waitFor([&] { return findWindow(QStringLiteral("Web Picture Tarvek")) && wideEnough() && click(100, 33); }, kHangMs)
             && xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), address})
             && xdotool({QStringLiteral("key"), QStringLiteral("Return")})))
        said += "[xdotool could not type the address: " + g_xdotoolFailure + "]\n";
    const bool loaded = waitFor([&] {
        return server.requests().count(QStringLiteral("/a.jpg")) > before || p.state() == QProcess::NotRunning;
    }, kHangMs) && p.state() == QProcess::Running;
    if (!loaded)
        said += "[the page was never asked for]\n";
    if (loaded && how == Quit::Signal)
        ::kill(pid_t(p.processId()), signal);
    // File, then its last item, Exit, once the search has ended (its count is in the title): a
    // menu the click did not open is opened again.
    if (loaded && how == Quit::FileExit
        && !waitFor([&] {
               return p.state() == QProcess::NotRunning
                      || (findWindow(QStringLiteral("Pictures Found")) && click(12, 8)
                          && xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("300"),
                                      QStringLiteral("Up"), QStringLiteral("Return")})
                          && waitFor([&] { return p.state() == QProcess::NotRunning; }, 10000));
           }, kHangMs))
        said += "[File > Exit did not end it: " + g_xdotoolFailure + "]\n";
    r.ended = loaded && waitFor([&] { return p.state() == QProcess::NotRunning; }, 2 * kHangMs);
    if (!r.ended) {
        p.kill();
        p.waitForFinished(kHangMs);
        said += "[still running: killed]\n";
    }
    r.status = p.exitStatus();
    r.code = p.exitCode();
    r.errors = p.readAllStandardError() + said;
    return r;
}

} // namespace

// An ordinary start of each program, as a user starts it on an X display, to the close of its
// window: nothing on its error output.
TEST(GraphicsStack, AnOrdinaryStartWritesNothingOnTheErrorOutput)
{
    for (const char* name : {"tarvekon", "tarvekviewer", "cinvor", "tarvekassistant", "lupeon", "brevant", "navello"}) {
        SCOPED_TRACE(name);
        const Session r = runAsAUser(QString::fromLatin1(name), {}, {}, 4000);
        ASSERT_TRUE(r.ended) << "it did not end when its window was closed: " << r.errors.constData();
        EXPECT_EQ(r.status, QProcess::NormalExit) << r.errors.constData();
        EXPECT_EQ(r.code, 0) << r.errors.constData();
        EXPECT_EQ(r.errors, QByteArray());
    }
}

// A window asked for far larger than the screens (the toolkit's own -qwindowgeometry) neither
// crashes nor keeps the program drawing in vain: the small browser opens within the screens, on
// the X display and offscreen, and ends when its window is closed. The main program's window
// has a fixed size, so the option cannot enlarge it or its browser pane.
TEST(GraphicsStack, AWindowAskedForFarLargerThanTheScreensIsDrawnWithinThem)
{
    const QStringList huge = {QStringLiteral("-qwindowgeometry"), QStringLiteral("99999999x99999999+0+0")};
    struct Case {
        const char* program;
        const char* platform;
    };
    for (const Case c : {Case{"navello", "xcb"}, Case{"navello", "offscreen"}, Case{"tarvekon", "xcb"}}) {
        SCOPED_TRACE(std::string(c.program) + " on " + c.platform);
        const Session r = runAsAUser(QString::fromLatin1(c.program), huge,
                                 {QStringLiteral("QT_QPA_PLATFORM=") + QLatin1String(c.platform)}, 2000);
        ASSERT_TRUE(r.ended) << "it never ended: " << r.errors.constData();
        EXPECT_EQ(r.status, QProcess::NormalExit) << r.errors.constData();
        EXPECT_EQ(r.code, 0) << r.errors.constData();
        if (QByteArrayView(c.platform) == "xcb") {
            EXPECT_EQ(r.errors, QByteArray());
        }
    }
}

// The five programs that draw no OpenGL: no integration plugin and no driver once their first
// window is painted; a user's own choice of integration is kept; the two programs with the
// browser engine load it (which also shows the check can see it).
TEST(GraphicsStack, ProgramsThatDrawNoOpenGlStartWithoutIt)
{
    for (const char* name : {"tarvekviewer", "tarvekassistant", "lupeon", "brevant", "cinvor"}) {
        SCOPED_TRACE(name);
        const Started s = startAndMap(QString::fromLatin1(name));
        ASSERT_TRUE(s.painted) << s.output.constData();
        EXPECT_EQ(openGlParts(s.maps), QStringList()) << s.output.constData();
    }
    {
        SCOPED_TRACE("tarvekviewer with the user's QT_XCB_GL_INTEGRATION=xcb_glx");
        const Started s = startAndMap(QStringLiteral("tarvekviewer"), {QStringLiteral("QT_XCB_GL_INTEGRATION=xcb_glx")});
        ASSERT_TRUE(s.painted) << s.output.constData();
        EXPECT_TRUE(openGlParts(s.maps).contains(QStringLiteral("libqxcb-glx-integration")));
    }
    for (const char* name : {"navello", "tarvekon"}) {
        SCOPED_TRACE(name);
        const Started s = startAndMap(QString::fromLatin1(name));
        ASSERT_TRUE(s.painted) << s.output.constData();
        EXPECT_TRUE(openGlParts(s.maps).contains(QStringLiteral("xcbglintegrations"))) << s.maps.constData();
    }
}

// The player sets up its video output with its first movie. On this display (no direct
// rendering) it draws through plain X11, without loading a GL driver that would draw in
// software; an output the user names is kept.
TEST(GraphicsStack, ThePlayerDrawsWithoutAGlDriverWhereTheDisplayCannotDrawOnTheHardware)
{
    EXPECT_FALSE(displayHasDirectRendering()) << "the X server under test offers DRI";
    QTemporaryDir media;
    const QString movie = MediaFixtures::make(media.path(), QStringLiteral("movie.mpg"), 4.0, true,
                                              QStringLiteral("320x240"));
    ASSERT_FALSE(movie.isEmpty());
    {
        const Started s = startAndMap(QStringLiteral("cinvor"), {}, movie);
        ASSERT_TRUE(s.painted) << s.output.constData();
        ASSERT_FALSE(s.videoOutput.isEmpty()) << s.output.constData();
        const QStringList parts = openGlParts(s.maps);
        EXPECT_TRUE(parts.isEmpty()) << qPrintable(parts.join(QLatin1Char(' '))) << s.output.constData();
    }
    {
        SCOPED_TRACE("TARVEK_VIDEO_OUTPUT=gpu");
        const Started s = startAndMap(QStringLiteral("cinvor"), {QStringLiteral("TARVEK_VIDEO_OUTPUT=gpu")}, movie);
        ASSERT_TRUE(s.painted) << s.output.constData();
        ASSERT_FALSE(s.videoOutput.isEmpty()) << s.output.constData();
        const QStringList parts = openGlParts(s.maps);
        EXPECT_TRUE(parts.contains(QStringLiteral("libLLVM")) || parts.contains(QStringLiteral("_dri.so"))
                    || parts.contains(QStringLiteral("libgallium")))
            << qPrintable(parts.join(QLatin1Char(' '))) << s.output.constData();
    }
}

// With the main program's start-up, the browser pane shows a page on the X display: its
// pixels on screen are the page's colour.
TEST(GraphicsStack, TheMainProgramsBrowserPaneShowsAPage)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    EXPECT_TRUE(openGlParts(maps.readAll()).contains(QStringLiteral("xcbglintegrations")));

    LoopbackServer server;
    server.serve(QStringLiteral("/red.html"),
                 LoopbackServer::bytes("<html><body style=\"margin:0;background:#d01818\"></body></html>", "text/html"));
    QWidget window;
    window.resize(480, 360);
    BrowserView* pane = BrowserView::create(&window);
    pane->setGeometry(0, 0, 480, 360);
    bool complete = false;
    QObject::connect(pane, &BrowserView::documentComplete, &window, [&] { complete = true; });
    window.show();
    pane->navigate(server.url(QStringLiteral("/red.html")).toString());
    ASSERT_TRUE(waitFor([&] { return complete; }, kHangMs)) << "the page never completed";
    const auto redOnScreen = [&] {
        const QImage shot = window.screen()->grabWindow(window.winId()).toImage();
        const QColor c = shot.pixelColor(shot.width() / 2, shot.height() / 2);
        return c.red() > 180 && c.green() < 60 && c.blue() < 60;
    };
    EXPECT_TRUE(waitFor(redOnScreen, kHangMs)) << "the page's colour never reached the screen";
}

// A run that loaded a page ends without a word on its error output, by File > Exit as by a quit
// signal: the engine's pages go before the engine itself.
TEST(GraphicsStack, AQuitAfterAPageLoadWritesNothingOnTheErrorOutput)
{
    // xdotool types into the main program as a user does.
    ASSERT_FALSE(OutsidePrograms::path(QStringLiteral("xdotool")).isEmpty());
    LoopbackServer server;
    // A page with a picture: the main program's search finds it, and no box waits for the user.
    server.serve(QStringLiteral("/page.html"),
                 LoopbackServer::bytes("<html><head><title>A page</title></head>"
                                       "<body><a href=\"big.jpg\"><img src=\"a.jpg\"></a></body></html>",
                                       "text/html"));
    server.serve(QStringLiteral("/a.jpg"), LoopbackServer::bytes(QByteArray(64, 'x')));
    const struct { const char* program; Quit how; int signal; const char* name; } cases[] = {
        {"tarvekon", Quit::FileExit, 0, "File > Exit"},
        {"tarvekon", Quit::Signal, SIGTERM, "SIGTERM"},
        {"navello", Quit::Signal, SIGHUP, "SIGHUP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program) + ", " + c.name);
        const Session r = loadAPageAndQuit(QString::fromLatin1(c.program), c.how, c.signal, server);
        ASSERT_TRUE(r.ended) << r.errors.constData();
        EXPECT_EQ(r.status, QProcess::NormalExit) << r.errors.constData();
        EXPECT_EQ(r.code, 0) << r.errors.constData();
        EXPECT_EQ(r.errors.toStdString(), std::string());
    }
}

// An ordinary run that meets a certificate nobody trusts writes nothing on the error output: the
// engine's own lines about it stay off.
TEST(GraphicsStack, AnUntrustedCertificateWritesNothingOnTheErrorOutput)
{
    LoopbackServer https(LoopbackServer::Tls::SelfSigned);
    ASSERT_TRUE(https.listening());
    QTemporaryDir root;
    const QProcessEnvironment env = sessionEnvironment(root, {});
    {
        QFile prefs(env.value(QStringLiteral("TARVEK_DATA_DIR")) + QStringLiteral("/prefs.txt"));
        ASSERT_TRUE(prefs.open(QIODevice::WriteOnly));
        ASSERT_GT(prefs.write(https.url(QStringLiteral("/page.html")).toEncoded() + "\r\n"), 0);
    }
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(programDir() + QStringLiteral("/navello"), {});
    ASSERT_TRUE(p.waitForStarted(kHangMs));
    EXPECT_TRUE(waitFor([&] { return https.handshakesRefused() > 0 || p.state() == QProcess::NotRunning; }, kHangMs))
        << "the page was never asked for";
    EXPECT_EQ(p.state(), QProcess::Running);
    ::kill(pid_t(p.processId()), SIGHUP);
    if (!waitFor([&] { return p.state() == QProcess::NotRunning; }, kHangMs)) {
        p.kill();
        p.waitForFinished(kHangMs);
        ADD_FAILURE() << "still running after the quit signal";
    }
    EXPECT_EQ(p.readAllStandardError().toStdString(), std::string());
    EXPECT_EQ(https.requests(), QStringList());
}

int main(int argc, char** argv)
{
    TestEnv::passQuitSignalsToChildren();
    TestEnv::leaveNothingBehind();
    ::testing::InitGoogleTest(&argc, argv);
    TestEnv::endBeforeTheBound();
    qunsetenv("QT_QPA_PLATFORM");
    qunsetenv("QT_XCB_GL_INTEGRATION");
    QTemporaryDir home;
    const TestEnv::FreshUser user(home.path());
    qputenv("TARVEK_CONFIG_DIR", QFile::encodeName(user.config));
    qputenv("TARVEK_DATA_DIR", QFile::encodeName(user.data));
    qputenv("TARVEK_RUNTIME_DIR", QFile::encodeName(user.runtime));
    auto app = AppStart::create(argc, argv, QStringLiteral("tarvekon"));
    return RUN_ALL_TESTS();
}
