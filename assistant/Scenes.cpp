#include "assistant/Scenes.h"

#include "assistant/frmLightBar.h"
#include "platform/AppStart.h"

#include <QString>

void registerAssistantScenes()
{
    struct Scene { const char* name; int step; };
    static const Scene scenes[] = {
        {"opening", -1}, {"step02", 2}, {"step09", 9}, {"step20", 20}, {"finished", 27},
    };
    for (const Scene& s : scenes) {
        const int step = s.step;
        AppStart::addScene(QString::fromLatin1(s.name), [step]() -> QWidget* {
            auto* w = new frmLightBar;
            w->setAttribute(Qt::WA_DeleteOnClose);
            if (step >= 0) w->presentAt(step);
            else w->presentAt(0);
            return w;
        });
    }
}
