#include "platform/Window.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScreen>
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

void stackAboveProgram(QWidget* dialog)
{
    if (!dialog)
        return;
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        if (w != dialog && w->isVisible() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
            dialog->setWindowFlag(Qt::WindowStaysOnTopHint, true);
            return;
        }
    }
}

int titleWidth(const QString& title, const QWidget* on)
{
    QFont font = QApplication::font();
    font.setBold(true);
    const QFontMetrics fm(font);
    // The frame's icon at the left, its buttons at the right: a square of the bar's height each.
    const int bar = fm.height() + 10;
    const int width = fm.horizontalAdvance(title) + 4 * bar;
    const QScreen* screen = on && on->screen() ? on->screen() : QGuiApplication::primaryScreen();
    return screen ? qMin(width, screen->availableGeometry().width()) : width;
}

} // namespace Window
