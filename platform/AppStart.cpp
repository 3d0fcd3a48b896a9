#include "platform/AppStart.h"
#include "platform/Geometry.h"
#include "platform/Launcher.h"
#include "platform/Themes.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMainWindow>
#include <QTimer>
#include <QWidget>
#include <unistd.h>

namespace {
struct Scene { QString name; std::function<QWidget*()> prepare; };
QVector<Scene>& scenes()
{
    static QVector<Scene> s;
    return s;
}
QString g_program;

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
    QVector<Scene> list = scenes();
    if (list.isEmpty()) {
        // No scenes: every shown top-level window.
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!w->isHidden())
                list.push_back({QStringLiteral("window%1").arg(++n), [w] { return w; }});
    }
    for (const Scene& s : list) {
        QWidget* w = s.prepare ? s.prepare() : nullptr;
        if (!w) {
            ++failures;
            continue;
        }
        settle(400);
        const QString file = QDir(folder).filePath(g_program + QLatin1Char('-') + s.name + QStringLiteral(".png"));
        if (!w->grab().save(file))
            ++failures;
    }
    return failures == 0 ? 0 : 1;
}
} // namespace

namespace AppStart {

std::unique_ptr<QApplication> create(int& argc, char** argv, const QString& programName)
{
    g_program = programName;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb"); // windows can be placed and kept on top
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1"); // the engine's sandbox refuses to run as root
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS")) {
        QByteArray flags = "--disable-background-networking --disable-component-update";
        if (qgetenv("QT_QPA_PLATFORM") == "offscreen")
            flags += " --disable-gpu";
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    }
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    auto app = std::make_unique<QApplication>(argc, argv);
    QApplication::setApplicationName(programName);
    QApplication::setOrganizationName(QStringLiteral("Tarvek32"));
    QApplication::setQuitOnLastWindowClosed(false);
    Fonts::install();
    Themes::initialise();
    return app;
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

void addScene(const QString& name, std::function<QWidget*()> prepare)
{
    scenes().push_back({name, std::move(prepare)});
}

int exec()
{
    const QString folder = qEnvironmentVariable("TARVEK_SCREENSHOTS");
    if (!folder.isEmpty()) {
        QTimer::singleShot(200, [folder] { QCoreApplication::exit(renderScenes(folder)); });
    }
    return QApplication::exec();
}

int runEmptyWindow(int& argc, char** argv, const QString& programName)
{
    auto app = create(argc, argv, programName);
    QMainWindow window;
    window.setWindowTitle(programName);
    window.resize(640, 420);
    addScene(QStringLiteral("main"), [&window] { return &window; });
    showFirstWindow(&window);
    return exec();
}

} // namespace AppStart
