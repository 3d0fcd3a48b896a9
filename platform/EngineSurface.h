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
void prepare(QWidget* holder);
}
