#pragma once
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

// Mouse zoom of the viewer's pictures: levels 0 (fitted) to 4. A left press doubles both
// sides and brings the pressed point to the window's middle; a right press halves both
// sides and moves the picture likewise, and back at level 0 the picture is fitted again.
// `pressed` is the pointer inside the picture, `window` the size the picture is placed in.
namespace ZoomGeometry {

inline constexpr int kMaxLevel = 4;

struct Step {
    int level = 0;
    QRectF rect;
    bool fitted = false;      // level 0: the caller fits the picture again
    bool operator==(const Step&) const = default;
};

std::optional<Step> zoomIn(int level, const QRectF& current, QPointF pressed, QSizeF window);
std::optional<Step> zoomOut(int level, const QRectF& current, QPointF pressed, QSizeF window);
}
