#include "companions/browser/Navello.h"

#include "companions/browser/BrowserEngine.h"
#include "companions/browser/Form1.h"
#include "companions/browser/WebEngineBrowser.h"
#include "platform/AppStart.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace Navello {

void start()
{
    // Several copies may run at once; each has its one window.
    static Form1* window = nullptr;
    window = new Form1(new WebEngineBrowser);
    // The page and its engine go before the application does.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
        delete window;
        window = nullptr;
    });
    AppStart::addScene(QStringLiteral("browser"), [] {
        // The picture is taken once the page has arrived (or after a few seconds).
        QElapsedTimer t;
        t.start();
        while (window->engine().readyState() != BrowserEngine::Complete && t.elapsed() < 8000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return static_cast<QWidget*>(window);
    });
    window->Form_Load();
}

}
