#pragma once

class QWidget;

// The browser engine draws its pages through a child that renders to a texture. A top-level
// window that gets its first such child after it was shown changes its kind of surface: its
// native window is destroyed and made again, and for seconds the window is not on screen.
namespace EngineSurface {
// Gives the window that `holder` is in (or will be placed in) the surface the engine needs,
// from the moment it is first shown. Call it before that window is shown; it costs nothing
// more later, when the engine's view is made. On a platform where the engine draws without
// such a child (offscreen), the window keeps its plain surface, as the engine's view does.
//
// Once `holder` is placed in a window, and each time it is shown, that window is also kept from
// growing past the screens' whole area (or its own size then, if that is larger): the engine's surfaces and the window's own
// are made at the window's size, and a size far past the screens (a -qwindowgeometry of
// millions of pixels) cannot be drawn: it crashes offscreen and fails to draw for ever on X.
void prepare(QWidget* holder);
}
