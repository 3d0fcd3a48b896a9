/*
 * Hands out the screen source in use: an installed replacement if there is one, otherwise the real
 * primary screen.
 */
#include "companions/magnifier/ScreenSource.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

namespace {
// Not owned: an installed source must outlive its use here or be replaced first.
ScreenSource* g_source = nullptr;
}

ScreenSource& ScreenSource::instance()
{
    static QtScreenSource real;
    return g_source ? *g_source : real;
}

void ScreenSource::setInstance(ScreenSource* s)
{
    g_source = s;
}

QPoint QtScreenSource::cursor() const
{
    return QCursor::pos();
}

QSize QtScreenSource::size() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize();
}

QImage QtScreenSource::grab(const QRect& r) const
{
    QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen or with an empty rectangle the result is a null image, which callers must
    // test for.
    if (!screen || r.isEmpty())
        return {};
    const QPixmap shot = screen->grabWindow(0, r.x(), r.y(), r.width(), r.height());
    return shot.toImage();
}
