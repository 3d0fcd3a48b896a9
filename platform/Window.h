#pragma once
#include <QLoggingCategory>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>
#include <optional>

class QObject;
class QString;
class QWidget;

// Window helpers: where a window's frame stands, the always-on-top band, opacity and titles.
namespace Window {

// Where top-level windows are put and where they come to stand (debug messages, off by default).
Q_DECLARE_LOGGING_CATEGORY(placing)

// Puts a top-level window into or out of the always-on-top band, keeping its native window,
// place, size and visibility: the window manager is told through the window's state, also
// while the window is shown. Doing it twice changes nothing.
void setTopMost(QWidget* w, bool on);
bool isTopMost(const QWidget* w);
// 0.0 .. 1.0
void setOpacity(QWidget* w, double opacity);

// Where a window's frame goes (its top-left corner, in screen pixels), worked out from the
// frame's size: title bar and borders included.
using FramePlace = std::function<QPoint(QSize frame)>;
// Puts the frame of the top-level window of `w` where `place` says, whether the window is
// shown, not shown yet, or hidden again. A window manager adds the frame only when it shows a
// window: until then the frame is taken as the manager drew it at the window's last showing, or
// as it says it will draw it; once the manager shows the window, the frame it really has is
// checked against the place, and the window moved until it stands there, and held there a second
// of the program's own time after it last stood there or was resized. A move the user makes (a
// drag, the window manager's keyboard move) is kept whenever it comes, in the window's first
// moment on screen too: the window is held where the user put it instead. A move its program's own
// resize brings (the toolkit sends the place it last heard of with each one) is put right, and so
// is one that takes the title bar off the screen, however long the window manager takes to answer.
// A place where the frame's top-left corner would lie off every screen's free area, or too near
// its right or bottom edge to take the title bar, is brought onto the nearest screen. Once the
// program keeps its windows within the screens (keepWithinScreens), a window that fitsScreen is
// cut to the free area of the screen it goes to, its least size too, and its whole frame is put
// within that area, as near the place as it fits.
void placeFrame(QWidget* w, const FramePlace& place);
void placeFrame(QWidget* w, QPoint topLeft);
// Puts the frame of the top-level window of `w` at `frame`: its place and its outer size, title
// bar and borders included (within the window's own least and greatest size), as placeFrame does.
void setFrameGeometry(QWidget* w, const QRect& frame);
// The frame last asked for the top-level window of `w` (placeFrame, setFrameGeometry): its place
// and outer size as asked, the size within the window's own least size. Only while the window
// stands as it was put for it, cut to the screen or brought onto it (where its program changes its
// size, at any place it was put at for that place asked): a window fitted to a small screen keeps
// the frame asked for, to come back to it on a screen that holds it. None once it was
// moved, or resized otherwise than by its program where its size is fixed (by the user,
// maximised), or when nothing was asked: the frame it shows is then the one to keep.
std::optional<QRect> askedFrame(const QWidget* w);
// Where the frame of the top-level window of `w` stands while the window manager shows it, as
// placeFrame would bring it onto the screen: a place to keep for the next showing is never off
// the screen. On X as the display shows it, not as the toolkit last heard of it; where the user
// moved it while a move its program's own resize brought is being put right. None while it is
// hidden or on its way to the screen, when the toolkit's idea of it may pass through places the
// window never takes.
std::optional<QPoint> shownPlace(const QWidget* w);
// Centres the frame of the top-level window of `w` on the free area of its screen.
void centreFrame(QWidget* w);
// Whether the top-level window of `w` is kept within the screen: one the user can resize (its
// least size is not its greatest), of the kinds that take a frame (a window, dialog or tool
// window), neither maximised nor full-screen. A window whose size is fixed keeps it on any
// screen, and its frame goes where it is placed.
bool fitsScreen(const QWidget* w);
// From now on, every window of the program that fitsScreen opens within the free area of its
// screen (the part no panel takes), title bar and borders included: as it is shown, its least
// size and its size are cut to what that area holds with the frame the window manager gives it
// (what lies beyond is reached by the window's own scroll bars), and a window placed with
// placeFrame has its whole frame put within the area; one placed by nobody is left to the
// window manager, which places a window that fits on the screen. A window the user can resize
// that is shown maximised has its least size and the size it is restored to cut the same way.
// Once for the program, on the application object (AppStart does it).
void keepWithinScreens(QObject* app);

// The width a window's frame needs to show `title` whole under the usual window managers: the
// title in the bold application font (at the display's resolution where that is finer), with a
// margin for a wider title font, centred between room for three title-bar buttons on each side;
// never wider than the screen.
int titleWidth(const QString& title, const QWidget* on = nullptr);
// Makes a dialog at least as wide as its frame needs to show its title whole (titleWidth), also
// where its layout keeps it to the layout's own size. Call it with the title set, before showing.
void fitTitle(QWidget* dialog);
}
