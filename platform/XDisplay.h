#pragma once
#include <QMargins>
#include <QtGlobal>

#include <optional>

struct xcb_connection_t;

// The application's own connection to its X display; null off X or without an application.
xcb_connection_t* applicationXConnection();

// Tells the window manager that the X window `window` belongs above the X window `parent`
// (WM_TRANSIENT_FOR), also while `window` is shown, where the toolkit writes it only when it
// shows a window. Nothing off X.
void setXTransientFor(quintptr window, quintptr parent);

// The frame the window manager puts around the X window `window` (left, top, right, bottom), as
// it says before it frames the window (_NET_FRAME_EXTENTS, asked for with
// _NET_REQUEST_FRAME_EXTENTS): none without a window manager. Nothing off X, nor where the
// manager does not say within a moment.
std::optional<QMargins> promisedFrame(quintptr window);
