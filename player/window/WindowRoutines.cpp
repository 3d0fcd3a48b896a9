/*
 * Centres a window by its outer frame and sets its opacity; a null window or an alpha out of range
 * changes nothing.
 */
#include "player/window/WindowRoutines.h"
#include "platform/Geometry.h"
#include "platform/Window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace WindowRoutines {

QPoint centredOn(const QRect& screen, const QSize& size)
{
    // A 301 wide frame on a 1366 wide screen gives 683 - 150.5 = 532.5, rounded to the even 532.
    const double left = screen.width() / 2.0 - size.width() / 2.0;
    const double top = screen.height() / 2.0 - size.height() / 2.0;
    return {screen.left() + int(roundHalfEven(left)), screen.top() + int(roundHalfEven(top))};
}

void CenterWindowOnScreen(QWidget* w)
{
    if (!w)
        return;
    QScreen* s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    Window::placeFrame(w, [screen = s->geometry()](QSize frame) { return centredOn(screen, frame); });
    w->update();
}

void SetWindowAlpha(QWidget* w, int alpha)
{
    if (!w || alpha < 0 || alpha > 255)
        return;
    // Dividing by 255.0 keeps the fraction; an integer division would give 0 below 255.
    Window::setOpacity(w, alpha / 255.0);
}

} // namespace WindowRoutines
