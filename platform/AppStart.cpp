#include "platform/AppStart.h"
#include "engines/files/SystemFacts.h"
#include "engines/show/LocalNames.h"
#include "platform/CaptionFit.h"
#include "platform/Dialogs.h"
#include "platform/DirectRendering.h"
#include "platform/Geometry.h"
#include "platform/Launcher.h"
#include "platform/MainWindow.h"
#include "platform/Paths.h"
#include "platform/ProgramEnd.h"
#include "platform/Settings.h"
#include "platform/SingleInstance.h"
#include "platform/Themes.h"
#include "platform/Window.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <vector>
#include <dbus/dbus.h>
#include <fcntl.h>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {
struct Scene { QString name; std::function<QWidget*()> prepare; };
QVector<Scene>& scenes()
{
    static QVector<Scene> s;
    return s;
}
QString g_program;
std::unique_ptr<SingleInstance> g_instance;
std::function<void()> g_otherStart;
std::function<void()> g_quit;
bool g_quitBySignal = false; // a quit signal was taken: the main loop never starts after it

// ---- Quit signals ------------------------------------------------------------------------
// The handler only writes the signal's number into a pipe; the event loop reads it there and
// runs the program's quit, so the quit runs as any other handler does, never inside a signal.
// The handler is used once: the moment it runs it sets every quit signal it was installed for
// back to the system's own handling, so a second quit signal of any kind ends the program the
// system's way even while the window thread is stuck and never reads the pipe.

constexpr int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP};
int g_quitPipe[2] = {-1, -1};
volatile sig_atomic_t g_caught[std::size(kQuitSignals)] = {}; // the handler is installed for it

extern "C" void onQuitSignal(int signal)
{
    const int saved = errno;
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    for (size_t i = 0; i < std::size(kQuitSignals); ++i)
        if (g_caught[i])
            ::sigaction(kQuitSignals[i], &byDefault, nullptr);
    const char byte = char(signal);
    [[maybe_unused]] const ssize_t n = ::write(g_quitPipe[1], &byte, 1);
    errno = saved;
}

void catchQuitSignals()
{
    if (g_quitPipe[0] >= 0 || ::pipe2(g_quitPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    // While the handler runs, the other quit signals wait; they then meet the system's handling.
    sigset_t quitSignals;
    sigemptyset(&quitSignals);
    for (const int s : kQuitSignals)
        sigaddset(&quitSignals, s);
    for (size_t i = 0; i < std::size(kQuitSignals); ++i) {
        const int s = kQuitSignals[i];
        struct sigaction now {};
        // A signal the program was started with ignored (nohup, a background job) stays so.
        if (::sigaction(s, nullptr, &now) == 0 && now.sa_handler == SIG_IGN)
            continue;
        struct sigaction sa {};
        sa.sa_handler = onQuitSignal;
        sa.sa_mask = quitSignals;
        sa.sa_flags = SA_RESTART | SA_RESETHAND;
        g_caught[i] = 1;
        if (::sigaction(s, &sa, nullptr) != 0)
            g_caught[i] = 0;
    }
}

// Once the application exists: the pipe's reader, which runs the quit once.
void watchQuitSignals(QCoreApplication* app)
{
    if (g_quitPipe[0] < 0)
        return;
    auto* reader = new QSocketNotifier(g_quitPipe[0], QSocketNotifier::Read, app);
    QObject::connect(reader, &QSocketNotifier::activated, reader, [reader] {
        char bytes[16];
        while (::read(g_quitPipe[0], bytes, sizeof bytes) > 0) {
        }
        reader->setEnabled(false);
        g_quitBySignal = true;
        if (g_quit)
            g_quit();
        // Whatever the quit did, the program ends: a signal is not a question.
        ProgramEnd::endProgram();
    });
}

// ---- Starts kept out ---------------------------------------------------------------------
// Only a copy that hangs leaves a start it keeps out waiting this long for its answer.
constexpr int kAnswerBoundMs = 30000;

// A start kept out by a copy that is told of it tells that copy. Where the copy ended before it
// heard (it was quitting), its lock goes with its process at about the time its listener did, and
// this start goes on as the copy that runs. AnotherRuns: the program ends.
SingleInstance::Claim tellTheRunningCopy(SingleInstance& instance)
{
    SingleInstance::Claim claim = SingleInstance::Claim::AnotherRuns;
    for (int tries = 0; claim == SingleInstance::Claim::AnotherRuns && tries < 5; ++tries) {
        if (instance.tellHolder(kAnswerBoundMs) != SingleInstance::Told::Ended)
            break;
        QElapsedTimer gone;
        gone.start();
        while ((claim = instance.claim()) == SingleInstance::Claim::AnotherRuns && gone.elapsed() < 2000)
            ::usleep(20000);
    }
    return claim;
}

// Once the application exists: the starts kept out are answered as they come, and the program
// is told of them once it has set what it does then.
void watchOtherStarts(QCoreApplication* app)
{
    if (!g_instance || g_instance->listener() < 0)
        return;
    auto* notifier = new QSocketNotifier(g_instance->listener(), QSocketNotifier::Read, app);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        if (g_instance && g_instance->takeWaiting() > 0 && g_otherStart)
            g_otherStart();
    });
}

// ---- Session bus -------------------------------------------------------------------------
// With no session bus (none named, none at the runtime folder's "bus", where the bus library looks
// for one), the bus library starts one for the display the first time the toolkit (its
// accessibility bridge, its menu bar) or the browser engine asks for the session bus: a
// dbus-launch and its bus, which outlive the program. The library reads where the session bus is
// once for the process: it is told here that there is none, before anything asks, and the
// environment is put back, so that what the program reads of it says what it was started with.
// The outside programs it starts are told the same (Launcher): an opener that asks for the bus
// would launch one as well. The suite's own programs find what it found.

bool sessionBusAtRuntimeFolder()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    struct stat st {};
    return !runtime.isEmpty() && ::stat((runtime + "/bus").constData(), &st) == 0 && S_ISSOCK(st.st_mode)
           && st.st_uid == ::getuid();
}

void launchNoSessionBus()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") || sessionBusAtRuntimeFolder())
        return;
    const bool wasSet = qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS");
    // An address of no transport: no connection, no launch.
    qputenv("DBUS_SESSION_BUS_ADDRESS", Launcher::kNoSessionBus);
    DBusError error;
    dbus_error_init(&error);
    if (DBusConnection* none = dbus_bus_get_private(DBUS_BUS_SESSION, &error)) {
        dbus_connection_close(none);
        dbus_connection_unref(none);
    }
    dbus_error_free(&error);
    Launcher::keepNoSessionBus();
    if (wasSet)
        qputenv("DBUS_SESSION_BUS_ADDRESS", "");
    else
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
}

// ---- Display ----------------------------------------------------------------------------

enum class XDisplay { Opens, CannotOpen, NoSuchScreen };

// 0 when a stream socket connects to `addr`, else the system's error. A connection that does
// not come about within seconds counts as timed out.
int connectsTo(const sockaddr* addr, socklen_t length, int family)
{
    const int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return errno;
    const timeval bound{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof bound);
    const int error = ::connect(fd, addr, length) == 0 ? 0 : errno;
    ::close(fd);
    return error == EINPROGRESS || error == EAGAIN ? ETIMEDOUT : error;
}

// 0 when a local socket at `path` takes a connection, else the system's error.
int connectsToLocal(const QByteArray& path, bool abstract = false)
{
    sockaddr_un addr{};
    const size_t offset = abstract ? 1 : 0;
    if (size_t(path.size()) + offset >= sizeof addr.sun_path)
        return ENAMETOOLONG;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path + offset, path.constData(), size_t(path.size()));
    const socklen_t length = abstract ? socklen_t(offsetof(sockaddr_un, sun_path) + offset + size_t(path.size()))
                                      : socklen_t(sizeof addr);
    return connectsTo(reinterpret_cast<const sockaddr*>(&addr), length, AF_UNIX);
}

// Why the X display named cannot be opened, from the library's error and, for a connection that
// failed, the system's error on the display's own socket.
QString whyNotX(const QByteArray& display, int error)
{
    switch (error) {
    case XCB_CONN_CLOSED_PARSE_ERR:
        return QStringLiteral("it is not the name of a display");
    case XCB_CONN_CLOSED_MEM_INSUFFICIENT:
        return systemReason(ENOMEM);
    case XCB_CONN_ERROR:
        break;
    default:
        return QStringLiteral("the X server broke off the connection");
    }
    char* hostText = nullptr;
    int number = 0;
    if (!xcb_parse_display(display.constData(), &hostText, &number, nullptr))
        return QStringLiteral("it is not the name of a display");
    const QByteArray host(hostText ? hostText : "");
    std::free(hostText);
    int failure = 0;
    if (host.isEmpty() || host == "unix") {
        const QByteArray path = "/tmp/.X11-unix/X" + QByteArray::number(number);
        failure = connectsToLocal(path, true) == 0 ? 0 : connectsToLocal(path);
    } else {
        addrinfo hints{};
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        const QByteArray port = QByteArray::number(6000 + number);
        if (const int e = ::getaddrinfo(host.constData(), port.constData(), &hints, &found); e != 0)
            return QString::fromLocal8Bit(::gai_strerror(e));
        failure = EHOSTUNREACH;
        for (const addrinfo* a = found; a && failure != 0; a = a->ai_next)
            failure = connectsTo(a->ai_addr, a->ai_addrlen, a->ai_family);
        ::freeaddrinfo(found);
    }
    return failure == 0 ? QStringLiteral("the X server refused the connection") : systemReason(failure);
}

struct XOpen {
    XDisplay state = XDisplay::CannotOpen;
    QString reason; // CannotOpen: why
};

// Connects and disconnects: a display that refuses us (not running, no permission) or has no
// screen of the number named would otherwise end the program inside the platform plugin
// with an abort.
XOpen openX(const QByteArray& display, int* screen)
{
    xcb_connection_t* c = xcb_connect(display.constData(), screen);
    XOpen r;
    const int error = c ? xcb_connection_has_error(c) : XCB_CONN_ERROR;
    if (error == XCB_CONN_CLOSED_INVALID_SCREEN) {
        r.state = XDisplay::NoSuchScreen;
    } else if (error == 0) {
        const xcb_setup_t* setup = xcb_get_setup(c);
        r.state = setup && *screen >= 0 && *screen < xcb_setup_roots_length(setup) ? XDisplay::Opens : XDisplay::NoSuchScreen;
    }
    if (c)
        xcb_disconnect(c);
    if (r.state == XDisplay::CannotOpen)
        r.reason = whyNotX(display, error);
    return r;
}

// 0 when the Wayland display named takes a connection, else the system's error.
int openWayland(const QByteArray& name)
{
    QByteArray path = name;
    if (!path.startsWith('/')) {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (runtime.isEmpty())
            return ENOENT;
        path = runtime + '/' + name;
    }
    return connectsToLocal(path);
}

// Ends the program when the window it watches is closed.
class EndOnClose final : public QObject {
public:
    using QObject::QObject;
protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // The window decides in its own close handler; it ends the program once it is shut.
        if (e->type() == QEvent::Close)
            if (auto* w = qobject_cast<QWidget*>(watched))
                QTimer::singleShot(0, w, [w] {
                    if (w->isHidden())
                        ProgramEnd::endProgram();
                });
        return QObject::eventFilter(watched, e);
    }
};

// Only the programs holding the browser engine draw with OpenGL. The others start without the
// windowing layer's OpenGL integration, which loads and starts a GL driver (tens of MB) that
// they would never use; a user's own choice of integration stands. The contexts the engine
// shares with the toolkit are asked for only where an integration is there to give them: asked
// of none, the toolkit says on the console that it cannot make them.
void chooseOpenGl(const QString& programName)
{
    const bool drawsOpenGl = programName == QLatin1String("tarvekon") || programName == QLatin1String("navello");
    if (!drawsOpenGl && !qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    if (qgetenv("QT_XCB_GL_INTEGRATION") != "none")
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

// The browser engine's helper processes that the program started itself (its zygotes, which start
// and reap its page processes) end only once they find the program gone; orphaned so, they are left
// to the system to reap, which a busy machine does seconds later. Run as the process ends, after the
// application and the engine's teardown with it (which ends the page processes), this ends them and
// reaps them: nothing of the program outlives it. They hold nothing of the program's: its engine
// keeps its pages in memory only.
void endEngineHelpers()
{
    std::vector<pid_t> helpers;
    // The children of each of the program's threads: the engine starts them from a thread of its own.
    const QString tasks = QStringLiteral("/proc/self/task");
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(tasks + QLatin1Char('/') + task + QStringLiteral("/children"));
        if (!children.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& child : children.readAll().split(' ')) {
            const pid_t pid = pid_t(child.trimmed().toInt());
            if (pid > 0
                && QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget().endsWith(QLatin1String("/QtWebEngineProcess")))
                helpers.push_back(pid);
        }
    }
    for (const pid_t pid : helpers)
        ::kill(pid, SIGTERM);
    // Bounded: one that does not end by itself within a second is killed.
    QElapsedTimer waited;
    waited.start();
    for (const pid_t pid : helpers) {
        while (::waitpid(pid, nullptr, WNOHANG) == 0) {
            if (waited.elapsed() > 1000) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
                break;
            }
            ::usleep(1000);
        }
    }
}

// Benchmarks: with TARVEK_FIRST_PAINT_FILE set, the monotonic clock's reading in nanoseconds
// is written to that file once the program's first paint has reached the screen.
class FirstPaintReport final : public QObject {
public:
    explicit FirstPaintReport(QString file, QObject* parent) : QObject(parent), m_file(std::move(file)) {}
protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && watched->isWidgetType()) {
            QCoreApplication::instance()->removeEventFilter(this);
            // After the paint that is running has been flushed.
            QTimer::singleShot(0, this, [this] {
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                QFile f(m_file);
                if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray::number(qint64(now.tv_sec) * 1000000000 + now.tv_nsec)) < 0)
                    qWarning("The first paint's time cannot be written to %s: %s", qPrintable(m_file),
                             qPrintable(f.errorString()));
                deleteLater();
            });
        }
        return QObject::eventFilter(watched, e);
    }
private:
    QString m_file;
};

bool canShowBoxes()
{
    if (!qApp)
        return false;
    const QString p = QGuiApplication::platformName();
    return p != QLatin1String("offscreen") && p != QLatin1String("minimal");
}

// The tests' way of closing a program's windows as a user would.
void closeWindowsLater(int delayMs)
{
    QTimer::singleShot(delayMs, [] {
        auto* poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, poll, [poll] {
            QVector<QWidget*> shown;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible())
                    shown.push_back(w);
            if (shown.isEmpty())
                return;
            poll->stop();
            poll->deleteLater();
            for (QWidget* w : shown)
                w->close();
        });
        poll->start(100);
    });
}

void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

int renderScenes(const QString& folder)
{
    QDir().mkpath(folder);
    int failures = 0;
    QStringList cut;
    QVector<Scene> list = scenes();
    if (list.isEmpty()) {
        // No scenes: every shown top-level window.
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!w->isHidden())
                list.push_back({QStringLiteral("window%1").arg(++n), [w] { return w; }});
    }
    for (const Scene& s : list) {
        const QPointer<QWidget> w = s.prepare ? s.prepare() : nullptr;
        if (!w) {
            ++failures;
            continue;
        }
        settle(400);
        // A window that closed itself while the scene settled is no picture.
        if (!w) {
            ++failures;
            continue;
        }
        const QString file = QDir(folder).filePath(g_program + QLatin1Char('-') + s.name + QStringLiteral(".png"));
        if (!w->grab().save(file))
            ++failures;
        for (const CaptionFit::Overflow& o : CaptionFit::overflows(w))
            cut << s.name + QStringLiteral(": ") + CaptionFit::describe(o);
    }
    // Captions cut by their controls, one line each (the file is empty when all fit).
    QFile report(QDir(folder).filePath(g_program + QStringLiteral("-captions.txt")));
    if (!report.open(QIODevice::WriteOnly | QIODevice::Truncate) || report.write(cut.join(QLatin1Char('\n')).toUtf8()) < 0)
        ++failures;
    for (const QString& line : cut)
        std::fprintf(stderr, "%s: caption cut: %s\n", qPrintable(g_program), qPrintable(line));
    return failures == 0 ? 0 : 1;
}
} // namespace

namespace AppStart {

std::unique_ptr<QApplication> create(int& argc, char** argv, const QString& programName, Copies copies)
{
    // What the user started the program with, before it changes a thing: the programs it
    // starts get that back.
    Launcher::keepStartSignals();
    Launcher::keepStartEnvironment();
    // A write past the file-size limit fails with EFBIG, and the writer's failure path runs.
    std::signal(SIGXFSZ, SIG_IGN);
    catchQuitSignals();
    g_program = programName;
    const QString noDisplay = missingDisplay(programName);
    if (!noDisplay.isEmpty()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(programName), qPrintable(noDisplay));
        std::exit(1);
    }
    // The lock comes before anything heavy: a second copy ends before it loads a thing.
    SingleInstance::Claim claim = SingleInstance::Claim::Acquired;
    const bool told = copies == Copies::OneToldOfOtherStarts;
    if (copies != Copies::Many && screenshotFolder().isEmpty()) {
        g_instance = std::make_unique<SingleInstance>(programName);
        claim = g_instance->claim();
        if (claim == SingleInstance::Claim::AnotherRuns && told)
            claim = tellTheRunningCopy(*g_instance);
        if (claim == SingleInstance::Claim::AnotherRuns)
            std::exit(0);
        // Listening before the program reads its task: a start it keeps out from now on either
        // is heard, or came before that read.
        if (claim == SingleInstance::Claim::Acquired && told && !g_instance->listen())
            std::fprintf(stderr, "%s: the starts this copy keeps out cannot tell it: %s\n", qPrintable(programName),
                         qPrintable(g_instance->problem()));
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        if (!qEnvironmentVariableIsEmpty("DISPLAY"))
            qputenv("QT_QPA_PLATFORM", "xcb"); // windows can be placed and kept on top
        else
            qputenv("QT_QPA_PLATFORM", "wayland");
    }
    if (qEnvironmentVariableIsEmpty("HOME"))
        qputenv("HOME", LocalNames::encode(Paths::homeDir()));
    launchNoSessionBus();
    chooseOpenGl(programName);
    // At the process's end, after the application and the engine with it are gone.
    std::atexit(endEngineHelpers);
    auto app = std::make_unique<QApplication>(argc, argv);
    chooseEngineSwitches();
    // The engine's start-up report stays off the console; QT_LOGGING_RULES still wins.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    QApplication::setApplicationName(programName);
    QApplication::setOrganizationName(QStringLiteral("Tarvek32"));
    QApplication::setQuitOnLastWindowClosed(false);
    Fonts::install();
    CaptionFit::installOnPaint(app.get());
    // The screenshot pass draws each window at its own size: its offscreen screen is nobody's.
    if (screenshotFolder().isEmpty())
        Window::keepWithinScreens(app.get());
    if (const QString file = qEnvironmentVariable("TARVEK_FIRST_PAINT_FILE"); !file.isEmpty())
        app->installEventFilter(new FirstPaintReport(file, app.get()));
    Themes::initialise();
    Settings::setReporter([](const QString& title, const QString& text) { tellUser(title, text); });
    watchQuitSignals(app.get());
    watchOtherStarts(app.get());
    if (claim == SingleInstance::Claim::CannotLock) {
        tellUser(QStringLiteral("Cannot Start"),
                 QStringLiteral("The program cannot make sure it runs only once: %1").arg(g_instance->problem()));
        // The box must be seen before the program ends.
        if (canShowBoxes())
            QCoreApplication::processEvents();
        g_instance.reset();
        app.reset();
        std::exit(1);
    }
    return app;
}

SingleInstance* heldInstance() { return g_instance && g_instance->held() ? g_instance.get() : nullptr; }

void onOtherStart(std::function<void()> told) { g_otherStart = std::move(told); }

void setQuit(std::function<void()> quit) { g_quit = std::move(quit); }

void chooseEngineSwitches()
{
    const bool asRoot = geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX");
    if (!qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS")) {
        if (asRoot)
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        return;
    }
    QByteArray flags = "--disable-background-networking --disable-component-update --site-per-process --log-level=3";
    if (asRoot)
        flags += " --no-sandbox"; // the engine's own switch: it takes it without a word on the console
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || (platform == QLatin1String("xcb") && !displayHasDirectRendering()))
        flags += " --disable-gpu";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

QString missingDisplay(const QString& programName)
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const QByteArray x = qgetenv("DISPLAY");
    QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    if (wayland.isEmpty() && platform.startsWith("wayland"))
        wayland = "wayland-0"; // the compositor's default socket
    QString problem;
    if (!platform.isEmpty() && platform != "xcb" && !platform.startsWith("wayland")) {
        return QString(); // offscreen, vnc, ...: the named platform answers for itself
    } else if (platform == "xcb" || (platform.isEmpty() && !x.isEmpty())) {
        int screen = 0;
        if (x.isEmpty())
            problem = QStringLiteral("there is no display (QT_QPA_PLATFORM is xcb and DISPLAY is not set).");
        else if (const XOpen d = openX(x, &screen); d.state == XDisplay::CannotOpen)
            problem = QStringLiteral("the display \"%1\" cannot be opened: %2.").arg(QString::fromLocal8Bit(x), d.reason);
        else if (d.state == XDisplay::NoSuchScreen)
            problem = QStringLiteral("the display \"%1\" has no screen %2.").arg(QString::fromLocal8Bit(x)).arg(screen);
    } else if (!wayland.isEmpty()) {
        if (const int error = openWayland(wayland))
            problem = QStringLiteral("the Wayland display \"%1\" cannot be opened: %2.")
                          .arg(QString::fromLocal8Bit(wayland), systemReason(error));
    } else {
        problem = QStringLiteral("there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set).");
    }
    if (problem.isEmpty())
        return problem;
    const QString howTo = programName == QLatin1String("tarvekon")
        ? QStringLiteral(" To run without a screen, start it with scripts/run or with QT_QPA_PLATFORM=offscreen.")
        : QStringLiteral(" To run without a screen, start it with QT_QPA_PLATFORM=offscreen or under xvfb-run.");
    return problem + howTo;
}

void tellUser(const QString& title, const QString& text)
{
    QString line = text;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    std::fprintf(stderr, "%s: %s: %s\n", qPrintable(g_program.isEmpty() ? QCoreApplication::applicationName() : g_program),
                 qPrintable(title), qPrintable(line.simplified()));
    if (!canShowBoxes())
        return;
    QTimer::singleShot(0, qApp, [title, text] { MsgBox(text, Mb::OKOnly | Mb::Critical, title); });
}

void showFirstWindow(QWidget* w)
{
    if (!w)
        return;
    switch (Launcher::requestedShow()) {
    case Launcher::Show::Minimized: w->showMinimized(); break;
    case Launcher::Show::Maximized: w->showMaximized(); break;
    case Launcher::Show::Hidden: break;
    default: w->show(); break;
    }
}

QString screenshotFolder() { return qEnvironmentVariable("TARVEK_SCREENSHOTS"); }

void addScene(const QString& name, std::function<QWidget*()> prepare)
{
    scenes().push_back({name, std::move(prepare)});
}

int exec()
{
    // A signal taken inside a box of the start-up left that box's loop; the start-up then
    // went on to here, and the program ends instead of starting its main loop.
    if (g_quitBySignal) {
        g_instance.reset();
        return 0;
    }
    const QString folder = screenshotFolder();
    if (!folder.isEmpty()) {
        QTimer::singleShot(200, [folder] { QCoreApplication::exit(renderScenes(folder)); });
    } else if (const int ms = qEnvironmentVariableIntValue("TARVEK_CLOSE_AFTER"); ms > 0) {
        closeWindowsLater(ms);
    }
    const int code = QApplication::exec();
    g_instance.reset(); // the lock goes with the event loop: a new copy may start
    return code;
}

int runEmptyWindow(int& argc, char** argv, const QString& programName)
{
    auto app = create(argc, argv, programName);
    MainWindow window;
    window.setWindowTitle(programName);
    window.resize(640, 420);
    EndOnClose endOnClose;
    window.installEventFilter(&endOnClose);
    addScene(QStringLiteral("main"), [&window] { return &window; });
    showFirstWindow(&window);
    return exec();
}

} // namespace AppStart
