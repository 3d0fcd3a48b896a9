#include "platform/Window.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QScreen>
#include <QSpacerItem>
#include <QTimer>
#include <QtMath>
#include <QWidget>
#include <QWindow>

#include "platform/XDisplay.h"

namespace Window {

void setTopMost(QWidget* w, bool on)
{
    if (!w)
        return;
    QWidget* top = w->window();
    if (top->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on)
        return;
    // Changing a widget's flags makes a new native window, which a window manager would place
    // anew: only the native window's state changes, while it is shown as before it is.
    const Qt::WindowFlags flags = top->windowFlags().setFlag(Qt::WindowStaysOnTopHint, on);
    top->overrideWindowFlags(flags);
    if (QWindow* handle = top->windowHandle())
        handle->setFlags(flags);
}

bool isTopMost(const QWidget* w)
{
    return w && w->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void setOpacity(QWidget* w, double opacity)
{
    if (w)
        w->window()->setWindowOpacity(qBound(0.0, opacity, 1.0));
}

namespace {
// The helper of type T that `w` has, made and given to it the first time it is asked for.
template <class T>
T* attached(QWidget* w)
{
    for (QObject* child : w->children())
        if (auto* t = dynamic_cast<T*>(child))
            return t;
    return new T(w);
}

// Whether the window manager shows the top-level window `top` (it has framed it).
bool framed(const QWidget* top)
{
    return top->isVisible() && top->windowHandle() && top->windowHandle()->isExposed();
}

// `p`, or where a frame of `frame` with its top-left corner there can be reached: the corner on
// a screen's free area with room to take the title bar, or else on the nearest screen's.
QPoint reachable(QPoint p, QSize frame)
{
    constexpr int kGrip = 48;
    QRect nearest;
    qint64 nearestDistance = std::numeric_limits<qint64>::max();
    for (const QScreen* s : QGuiApplication::screens()) {
        const QRect area = s->availableGeometry();
        if (area.adjusted(0, 0, -kGrip, -kGrip).contains(p))
            return p;
        const qint64 dx = p.x() < area.left() ? area.left() - p.x() : qMax(0, p.x() - area.right());
        const qint64 dy = p.y() < area.top() ? area.top() - p.y() : qMax(0, p.y() - area.bottom());
        if (dx * dx + dy * dy < nearestDistance) {
            nearestDistance = dx * dx + dy * dy;
            nearest = area;
        }
    }
    if (nearest.isEmpty())
        return p;
    const int x = qMin(p.x(), nearest.right() + 1 - qMin(frame.width(), nearest.width()));
    const int y = qMin(p.y(), nearest.bottom() + 1 - qMin(frame.height(), nearest.height()));
    return {qMax(nearest.left(), x), qMax(nearest.top(), y)};
}

// Where a frame goes, and its outer size when that changes too.
struct FrameRequest {
    FramePlace place;
    QSize outer;
};

QSize outer(QSize inner, const QMargins& frame)
{
    return inner + QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
}

// Puts the frame where `r` says. Off X the toolkit places a window by its frame itself. On X the
// window manager draws the frame: the window is placed by its inside, around which the frame
// stands as the manager has drawn it, or as it says it will.
void moveFrame(QWidget* top, const FrameRequest& r)
{
    if (!applicationXConnection()) {
        if (r.outer.isValid())
            top->resize(r.outer - (top->frameGeometry().size() - top->size()));
        const QSize frame = top->frameGeometry().size();
        top->move(reachable(r.place(frame), frame));
        return;
    }
    // A window placed by its frame before its native window is made would go by the frame's
    // corner from then on, which the toolkit mixes up with the inside's while the frame changes:
    // by its inside, it keeps the window manager's frame around it wherever that is.
    const bool sized = top->testAttribute(Qt::WA_Resized);
    if (!top->testAttribute(Qt::WA_WState_Created))
        top->setGeometry(top->geometry());
    QWindow* handle = top->windowHandle();
    QMargins frame = handle ? handle->frameMargins() : QMargins();
    if (frame.isNull())
        frame = promisedFrame(top->winId()).value_or(QMargins());
    if (r.outer.isValid())
        top->resize(r.outer - outer(QSize(0, 0), frame));
    const QSize size = outer(top->size(), frame);
    const QPoint p = reachable(r.place(size), size);
    top->setGeometry(QRect(p + QPoint(frame.left(), frame.top()), top->size()));
    // A window not sized yet is still sized to its contents as it is shown.
    if (!sized && !r.outer.isValid())
        top->setAttribute(Qt::WA_Resized, false);
}

// A place asked for before the window manager framed the window, worked out again as the window
// is shown and with the frame's real size at its first paint, once it is framed.
class PlaceWhenFramed final : public QObject {
public:
    explicit PlaceWhenFramed(QWidget* top) : QObject(top) { top->installEventFilter(this); }
    void set(std::optional<FrameRequest> r) { m_request = std::move(r); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        auto* top = static_cast<QWidget*>(o);
        // As it is shown, with the size it has come to since; framed, with the frame's.
        if (e->type() == QEvent::Show && m_request)
            moveFrame(top, *m_request);
        if (e->type() == QEvent::Paint && m_request && framed(top))
            QTimer::singleShot(0, this, [this, top] {
                if (const std::optional<FrameRequest> r = std::exchange(m_request, std::nullopt))
                    moveFrame(top, *r);
            });
        return false;
    }

private:
    std::optional<FrameRequest> m_request;
};

void request(QWidget* w, const FrameRequest& r)
{
    if (!w || !r.place)
        return;
    QWidget* top = w->window();
    moveFrame(top, r);
    attached<PlaceWhenFramed>(top)->set(framed(top) ? std::nullopt : std::optional<FrameRequest>(r));
}
} // namespace

void placeFrame(QWidget* w, const FramePlace& place) { request(w, {place, QSize()}); }

void placeFrame(QWidget* w, QPoint topLeft)
{
    placeFrame(w, [topLeft](QSize) { return topLeft; });
}

void setFrameGeometry(QWidget* w, const QRect& frame)
{
    request(w, {[topLeft = frame.topLeft()](QSize) { return topLeft; }, frame.size()});
}

std::optional<QPoint> shownPlace(const QWidget* w)
{
    const QWidget* top = w ? w->window() : nullptr;
    if (!top || !framed(top))
        return std::nullopt;
    return top->frameGeometry().topLeft();
}

void centreFrame(QWidget* w)
{
    if (!w)
        return;
    const QScreen* s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    placeFrame(w, [area = s->availableGeometry()](QSize frame) {
        return area.topLeft() + QPoint((area.width() - frame.width()) / 2, (area.height() - frame.height()) / 2);
    });
}

namespace {
// Makes `box` the transient of `owner`: the window manager keeps it above that window. The
// toolkit tells the window manager when it shows the box; a shown box is told here.
void setTransient(QWidget* box, QWindow* owner)
{
    QWindow* handle = box->windowHandle();
    if (!handle || !owner || owner == handle || handle->transientParent() == owner)
        return;
    handle->setTransientParent(owner);
    if (box->isVisible())
        setXTransientFor(handle->winId(), owner->winId());
}

// Whether `w` is a shown window of the program's own (not a box, menu or tool window).
bool programWindow(const QWindow* w)
{
    return w && w->type() == Qt::Window && w->isVisible();
}

// Keeps a box above its program's windows. As it is shown, it joins the always-on-top band
// while a window of the program is in it. A box no window owns is the transient of its
// program's whole group, which the window manager stacks above the group's windows, but for a
// tool window kept on top, which it stacks among the boxes: the box becomes that window's
// transient. Once the window manager has mapped it, the box is raised, for a manager that
// stacks a window it declines to focus under the focused one. A box that follows the window in
// use becomes the transient of each window of the program that comes into use, joining the
// band with it, and is raised over it: a click into that window then leaves it in front.
class AboveProgram final : public QObject {
public:
    explicit AboveProgram(QWidget* box) : QObject(box), m_box(box) { box->installEventFilter(this); }
    void followWindowInUse()
    {
        if (m_follows)
            return;
        m_follows = true;
        connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focus) {
            if (m_box->isHidden() || !programWindow(focus) || focus == m_box->windowHandle())
                return;
            if (focus->flags().testFlag(Qt::WindowStaysOnTopHint))
                setTopMost(m_box, true);
            setTransient(m_box, focus);
            m_box->raise();
        });
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Show) {
            stack();
            m_shown = true;
        } else if (e->type() == QEvent::Paint && m_shown) {
            m_shown = false;
            QTimer::singleShot(0, m_box, [box = m_box] { box->raise(); });
        }
        return false;
    }

private:
    // Before the box is mapped: the window manager learns its band and owner as it shows it.
    void stack()
    {
        const QWidgetList tops = QApplication::topLevelWidgets();
        const auto kept = std::find_if(tops.begin(), tops.end(),
                                       [this](const QWidget* w) { return w != m_box && w->isVisible() && isTopMost(w); });
        if (kept == tops.end())
            return;
        setTopMost(m_box, true);
        if (!m_box->parentWidget())
            setTransient(m_box, (*kept)->windowHandle());
    }
    QWidget* m_box;
    bool m_shown = false;
    bool m_follows = false;
};
} // namespace

void stackAboveProgram(QWidget* dialog)
{
    if (dialog)
        attached<AboveProgram>(dialog);
}

void keepAboveProgram(QWidget* window)
{
    if (window)
        attached<AboveProgram>(window)->followWindowInUse();
}

int titleWidth(const QString& title, const QWidget* on)
{
    const QScreen* screen = on && on->screen() ? on->screen() : QGuiApplication::primaryScreen();
    // Window managers draw titles at the display's own resolution, which may be finer than the
    // one the program's fonts are sized for.
    qreal scale = 1.0;
    if (screen && screen->logicalDotsPerInchY() > 0)
        scale = qBound(1.0, screen->physicalDotsPerInchY() / screen->logicalDotsPerInchY(), 2.0);
    QFont font = QApplication::font();
    font.setBold(true);
    const QFontMetricsF fm(font);
    // A tenth more for title fonts wider than the program's.
    const int text = qCeil(fm.horizontalAdvance(title) * scale * 1.1);
    // Title bars centre the title between the icon and menu at the left and the buttons at the
    // right: room for three buttons of the bar's height on each side, with their spacing.
    const int bar = qCeil(fm.height() * scale) + 10;
    const int width = text + 2 * (3 * bar + 8);
    return screen ? qMin(width, screen->availableGeometry().width()) : width;
}

void fitTitle(QWidget* dialog)
{
    if (!dialog)
        return;
    static_cast<void>(dialog->minimumSizeHint()); // some dialogs build their layout on first use
    const int least = titleWidth(dialog->windowTitle(), dialog->parentWidget());
    QLayout* layout = dialog->layout();
    if (!layout) {
        dialog->setMinimumWidth(least);
        return;
    }
    // In the layout, which sets the least size of dialogs that keep their size to it.
    const QMargins m = layout->contentsMargins();
    auto* spacer = new QSpacerItem(least - m.left() - m.right(), 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    if (auto* grid = qobject_cast<QGridLayout*>(layout))
        grid->addItem(spacer, grid->rowCount(), 0, 1, grid->columnCount());
    else
        layout->addItem(spacer);
}

} // namespace Window
