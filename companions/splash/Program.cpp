/*
 * Starts the splash program's window and registers its screenshot scenes. A normal start hands the
 * centred window to its caller, who owns it. A scene instead installs the shared scene clock,
 * builds its widget and leaves the deletion to application quit.
 */
#include "Program.h"
#include "companions/splash/ControlsDemo.h"
#include "companions/splash/frmSplash.h"
#include "platform/AppStart.h"
#include "platform/Clock.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>

namespace brevant {

namespace {
void centre(QWidget* w)
{
    if (const QScreen* s = QGuiApplication::primaryScreen())
        w->move(s->availableGeometry().center() - w->rect().center());
}

// Scenes run on a clock of their own so that a screenshot shows the sequence at a set time.
VirtualClock& sceneClock()
{
    static VirtualClock clock;
    return clock;
}

// The QPointer turns null if the widget is destroyed earlier, so the delete at quit then does
// nothing.
template <typename W>
W* keepForScene(W* w)
{
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [p = QPointer<QWidget>(w)] { delete p.data(); });
    return w;
}

QWidget* splashAt(int ms)
{
    // Installed before the form is built and advanced after show(), so the form starts at the
    // clock's time before the jump.
    Clock::setInstance(&sceneClock());
    auto* w = keepForScene(new frmSplash);
    centre(w);
    w->show();
    sceneClock().advance(ms);
    return w;
}
}

std::unique_ptr<frmSplash> start()
{
    auto w = std::make_unique<frmSplash>();
    centre(w.get());
    AppStart::showFirstWindow(w.get());
    return w;
}

void addScenes()
{
    AppStart::addScene(QStringLiteral("typing"), [] { return splashAt(1600); });
    AppStart::addScene(QStringLiteral("splash"), [] { return splashAt(5000); });
    AppStart::addScene(QStringLiteral("controls"), [] {
        Clock::setInstance(&sceneClock());
        QWidget* w = keepForScene(ControlsDemo::create());
        w->show();
        ControlsDemo::settle(w);
        return w;
    });
}

}
