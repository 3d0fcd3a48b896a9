#include "companions/browser/Navello.h"

#include "companions/browser/Form1.h"
#include "companions/browser/WebEngineBrowser.h"
#include "platform/AppStart.h"

namespace Navello {

void start()
{
    // Several copies may run at once; each has its one window.
    static Form1* window = nullptr;
    window = new Form1(new WebEngineBrowser);
    AppStart::addScene(QStringLiteral("browser"), [] { return static_cast<QWidget*>(window); });
    window->Form_Load();
}

}
