#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Window routines of the player: centring on the screen and opacity.
namespace WindowRoutines {
// Top-left that centres `size` on `screen` (halves to even).
QPoint centredOn(const QRect& screen, const QSize& size);
// Moves the window so that its frame stands in the middle of its screen; nullptr changes nothing.
void CenterWindowOnScreen(QWidget* w);
// Opacity 0 (invisible) .. 255 (opaque); other values change nothing.
void SetWindowAlpha(QWidget* w, int alpha);
}
