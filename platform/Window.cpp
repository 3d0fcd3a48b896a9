#include "platform/Window.h"

#include <QWidget>

namespace Window {

void setTopMost(QWidget* w, bool on)
{
    if (!w)
        return;
    QWidget* top = w->window();
    if (top->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on)
        return;
    // Changing the flags recreates the native window: keep where it was and whether it showed.
    const QRect geometry = top->geometry();
    const bool wasShown = !top->isHidden();
    const Qt::WindowStates states = top->windowState();
    top->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    top->setGeometry(geometry);
    top->setWindowState(states);
    if (wasShown)
        top->show();
}

bool isTopMost(const QWidget* w)
{
    return w && w->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void setOpacity(QWidget* w, double opacity)
{
    if (w)
        w->window()->setWindowOpacity(qBound(0.0, opacity, 1.0));
}

} // namespace Window
