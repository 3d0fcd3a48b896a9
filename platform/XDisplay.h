#pragma once
#include <QByteArray>
#include <QMargins>
#include <QPoint>
#include <QtGlobal>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QObject;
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
// The same while the display shows the X window `window` (it is viewable: under a window manager,
// once the manager has framed and shown it); nothing while it is not, and off X.
std::optional<QPoint> placeWhileShown(quintptr window);
// Tells `moved`, while `owner` lives, of each place the display takes the inside of the top-level
// X window `window` to from now on, in the order the display made them: moves of the window itself
// (without a window manager) and of the frame a window manager puts it in. Read on a connection of
// the program's own, as the display reports them: the toolkit folds a report into a later one about
// the same window that it has by the time it handles it, and never hears of a place a later move
// took the window from. `shown`: whether the display showed the window (and its frame) as it moved
// it; a window manager places a window it frames before it shows it. Nothing off X.
void watchMoves(quintptr window, QObject* owner, std::function<void(QPoint inside, bool shown)> moved);
// Hands on at once the moves the display has reported so far (they are handed on as the event loop
// runs too).
void catchUpWithMoves();
// Hands on at once every move the display has made until now, also one whose report had not come
// in yet (one wait for the display): one the program has heard of on its own connection is told.
void catchUpWithDisplay();
// Calls `then`, while `owner` lives, once the display and the window manager have handled all the
// program asked until now, however long it takes, right after the moves that made are told
// (watchMoves) and before any later one: a move of a window of the watch's own that is never shown,
// asked after all the program asked, is done by the manager in its turn, or by the display at once
// where no manager runs. Called from the event loop at once off X. `taken`, where given, is called
// before, once the display has taken all the program asked until now (a manager may not have done
// its part yet), in order with the display's reports likewise.
void afterWindowManager(QObject* owner, std::function<void()> then, std::function<void()> taken = {});
// Asks for the inside of the top-level X window `window` at `place` on the screen, past the
// toolkit. Nothing off X.
void moveInside(quintptr window, QPoint place);

// A top-level window as the window manager stacks it.
struct StackedWindow {
    quintptr id = 0;
    QByteArray program;        // the class of its WM_CLASS: the name of the program it belongs to
    QByteArray role;           // WM_WINDOW_ROLE
    quintptr transientFor = 0; // WM_TRANSIENT_FOR
    bool keptOnTop = false;    // _NET_WM_STATE_ABOVE
    bool hidden = false;       // _NET_WM_STATE_HIDDEN: minimised, or otherwise not shown
    bool operator==(const StackedWindow&) const = default;
};
// The windows the window manager stacks (_NET_CLIENT_LIST_STACKING), bottom to top. Nothing off
// X or without a window manager.
std::vector<StackedWindow> stackedWindows();
// The program the X window `window` belongs to: the class of its WM_CLASS.
QByteArray programOf(quintptr window);
// Whether the X event `event` (an xcb_generic_event_t) says the window manager has changed its
// stacking order: it stacked, raised, mapped or let go of a window.
bool tellsStackingChange(const void* event);
// The user's presses of the pointer's buttons anywhere on the display, whichever program's window
// they go to (XInput 2's raw events), counted on a connection of the program's own. Counts nothing
// off X or where the display has no XInput 2.
class PointerPresses {
public:
    PointerPresses();
    ~PointerPresses();
    PointerPresses(const PointerPresses&) = delete;
    PointerPresses& operator=(const PointerPresses&) = delete;
    // The presses of buttons 1 to 3 the display has had since this was made, up to now.
    int count();

private:
    xcb_connection_t* m_c = nullptr;
    uint8_t m_input = 0; // the major opcode of XInput, 0 without it
    int m_count = 0;
};
// Gives the X window `window` the role `role` (WM_WINDOW_ROLE), which other programs read.
void setWindowRole(quintptr window, const QByteArray& role);
// Tells the window manager that the X window `window` belongs above no window in particular: its
// WM_TRANSIENT_FOR names its program's client leader (WM_CLIENT_LEADER), as the toolkit has it
// for a dialog of no window; also while it is shown. Nothing off X.
void setXTransientForNone(quintptr window);
// Tells the window manager that the X window `window` belongs above every window of its program's
// group (WM_HINTS), as a transient of the whole group: its WM_TRANSIENT_FOR names the root window,
// as managers read it for a window of a group. Also while it is shown. Nothing off X, nor for a
// window of no group.
void setXTransientForGroup(quintptr window);
// Tells the window manager whether the X window `window` is modal (_NET_WM_STATE_MODAL): one that
// the window it is the transient of waits for, which a manager keeps above that window's other
// transients. Also while it is shown, where the toolkit says so only as it shows a window its
// program waits for; said before it shows, the toolkit keeps it. Nothing off X.
void setXModal(quintptr window, bool modal);
