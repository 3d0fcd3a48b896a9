#pragma once
#include <QMargins>
#include <QPoint>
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
// it says before it frames the window (_NET_FRAME_EXTENTS, asked for afresh with
// _NET_REQUEST_FRAME_EXTENTS: what a window kept from an earlier showing is not its frame, as a
// manager that lets a window go may leave it an empty one): none without a window manager.
// Nothing off X, nor where the manager does not say within a moment.
std::optional<QMargins> promisedFrame(quintptr window);
// The frame the window manager has put around the X window `window` while it shows it, as it
// says now (_NET_FRAME_EXTENTS, not asked for). Nothing off X or where it says nothing.
std::optional<QMargins> currentFrame(quintptr window);
// Where the top-left corner of the X window `window` (its inside) stands on the screen, as the
// display has it now, whatever the toolkit has heard of it so far. Nothing off X.
std::optional<QPoint> placeOnScreen(quintptr window);
// Asks for the inside of the top-level X window `window` at `place` on the screen, past the
// toolkit. Nothing off X.
void moveInside(quintptr window, QPoint place);
