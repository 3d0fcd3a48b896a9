/*
 * Keeps a widget's rectangle in twips in a dynamic property beside its pixel geometry, so repeated
 * changes do not pile up rounding from the pixel conversion. place() writes both, logical() reads
 * the twips back, and each setter takes the whole rectangle, changes one value and places it
 * again. followShownPlace() goes the other way for a window and turns a shown pixel place into
 * twips.
 */
#include "main/mainwindow/TwipsGeometry.h"

#include "platform/Geometry.h"
#include "platform/Window.h"

#include <QVariant>
#include <QWidget>
#include <QWindow>

namespace {
constexpr const char* kProperty = "twipsRect";
}

namespace TwipsGeometry {

void place(QWidget* w, int left, int top, int width, int height)
{
    if (!w)
        return;
    w->setProperty(kProperty, QRect(left, top, width, height));
    // Negative sizes are raised to 0 in pixels only; the property keeps them as given.
    w->setGeometry(tw(left), tw(top), qMax(0, tw(width)), qMax(0, tw(height)));
}

QRect logical(const QWidget* w)
{
    if (!w)
        return {};
    const QVariant v = w->property(kProperty);
    if (v.isValid())
        return v.toRect();
    // A widget that never went through place() has no property, so its pixels are converted
    // instead.
    const QRect g = w->geometry();
    return QRect(toTwips(g.x()), toTwips(g.y()), toTwips(g.width()), toTwips(g.height()));
}

int left(const QWidget* w) { return logical(w).x(); }
int top(const QWidget* w) { return logical(w).y(); }
int width(const QWidget* w) { return logical(w).width(); }
int height(const QWidget* w) { return logical(w).height(); }

void setLeft(QWidget* w, int twips)
{
    const QRect r = logical(w);
    place(w, twips, r.y(), r.width(), r.height());
}
void setTop(QWidget* w, int twips)
{
    const QRect r = logical(w);
    place(w, r.x(), twips, r.width(), r.height());
}
void setWidth(QWidget* w, int twips)
{
    const QRect r = logical(w);
    place(w, r.x(), r.y(), twips, r.height());
}
void setHeight(QWidget* w, int twips)
{
    const QRect r = logical(w);
    place(w, r.x(), r.y(), r.width(), twips);
}

void followShownPlace(const QWidget* window, int& left, int& top)
{
    if (Window::askedFrame(window))
        return; // where it was put, or brought onto a screen too small for the place
    const std::optional<QPoint> p = Window::shownPlace(window);
    if (!p || *p == QPoint(tw(left), tw(top)))
        return;
    qCDebug(Window::placing) << window->objectName() << "follows its shown place" << *p << "widget"
                             << window->geometry() << "native" << window->windowHandle()->geometry();
    // Each axis is converted only if its pixel differs, so a sideways move keeps the exact top.
    if (p->x() != tw(left))
        left = toTwips(p->x());
    if (p->y() != tw(top))
        top = toTwips(p->y());
}

} // namespace TwipsGeometry
