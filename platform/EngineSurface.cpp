#include "platform/EngineSurface.h"

#include <QQuickWidget>

namespace EngineSurface {

void prepare(QWidget* holder)
{
    // A hidden widget of the kind the engine's view draws with: it marks the window as one that
    // holds a texture child, so the window is made with that surface in the first place.
    auto* marker = new QQuickWidget(holder);
    marker->setObjectName(QStringLiteral("engineSurface"));
    marker->setAttribute(Qt::WA_TransparentForMouseEvents);
    marker->setFocusPolicy(Qt::NoFocus);
    marker->setGeometry(0, 0, 1, 1);
    marker->hide();
}

} // namespace EngineSurface
