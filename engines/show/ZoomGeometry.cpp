/*
 * Computes the picture's next rectangle and level from a press, or nullopt at the end of the
 * range.
 */
#include "engines/show/ZoomGeometry.h"

namespace ZoomGeometry {

std::optional<Step> zoomIn(int level, const QRectF& current, QPointF pressed, QSizeF window)
{
    if (level < 0 || level >= kMaxLevel) return std::nullopt;
    const QSizeF size = current.size() * 2;
    // In a window 800 wide, a press at x = 300 lies at 600 after doubling, so the left edge goes
    // to 400 - 600 = -200.
    const QPointF topLeft(window.width() / 2 - pressed.x() * 2, window.height() / 2 - pressed.y() * 2);
    return Step{level + 1, QRectF(topLeft, size), false};
}

std::optional<Step> zoomOut(int level, const QRectF& current, QPointF pressed, QSizeF window)
{
    if (level <= 0) return std::nullopt;
    const QSizeF size = current.size() / 2;
    const QPointF topLeft(window.width() / 2 - pressed.x() / 2, window.height() / 2 - pressed.y() / 2);
    return Step{level - 1, QRectF(topLeft, size), level - 1 == 0};
}
}
