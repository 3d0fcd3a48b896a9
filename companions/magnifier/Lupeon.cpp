/*
 * Registers the screenshot scene, then loads the one shared window. The scene's function swaps in
 * a drawn screen and runs one timer step by hand.
 */
#include "companions/magnifier/Lupeon.h"

#include "companions/magnifier/SampleScreen.h"
#include "companions/magnifier/frmLupeon.h"
#include "platform/AppStart.h"

namespace Lupeon {

void start()
{
    AppStart::addScene(QStringLiteral("magnifier"), [] {
        static SampleScreen sample(QSize(1280, 800), QPoint(600, 400));
        ScreenSource::setInstance(&sample);
        frmLupeon& f = frmLupeon::instance();
        f.Timer1_Timer();
        return static_cast<QWidget*>(&f);
    });

    frmLupeon::instance().Form_Load();
}

}
