// Where a window's frame goes (the frame placer), windows kept within the screens (the screen
// keeper), the always-on-top band, opacity and titles. A box's stacking is in BoxStacking.h.
#include "platform/Window.h"
#include "platform/OwnTime.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLoggingCategory>
#include <QPointer>
#include <QScreen>
#include <QSpacerItem>
#include <QTimer>
#include <QtMath>
#include <QWidget>
#include <QWindow>

#include "platform/Attached.h"
#include "platform/XDisplay.h"

namespace Window {

Q_LOGGING_CATEGORY(placing, "window.placement", QtWarningMsg)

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
// Whether the window manager shows the top-level window `top` (it has framed it).
bool framed(const QWidget* top)
{
    return top->isVisible() && top->windowHandle() && top->windowHandle()->isExposed();
}

// The free area of the screen that holds `p`, else of the screen nearest to it; empty without
// screens.
QRect areaNear(QPoint p)
{
    QRect nearest;
    qint64 nearestDistance = std::numeric_limits<qint64>::max();
    for (const QScreen* s : QGuiApplication::screens()) {
        const QRect area = s->availableGeometry();
        const qint64 dx = p.x() < area.left() ? area.left() - p.x() : qMax(0, p.x() - area.right());
        const qint64 dy = p.y() < area.top() ? area.top() - p.y() : qMax(0, p.y() - area.bottom());
        if (dx * dx + dy * dy < nearestDistance) {
            nearestDistance = dx * dx + dy * dy;
            nearest = area;
        }
    }
    return nearest;
}

// Where a frame of `frame` goes with its top-left corner asked at `p`. `whole`: the whole frame
// within the free area that holds `p` (or the nearest), as near `p` as it fits. Otherwise `p`
// itself where the corner lies on a screen's free area with room to take the title bar, or else
// the corner brought onto the nearest screen's.
QPoint reachable(QPoint p, QSize frame, bool whole)
{
    constexpr int kGrip = 48;
    if (!whole)
        for (const QScreen* s : QGuiApplication::screens())
            if (s->availableGeometry().adjusted(0, 0, -kGrip, -kGrip).contains(p))
                return p;
    const QRect area = areaNear(p);
    if (area.isEmpty())
        return p;
    const int x = qMin(p.x(), area.right() + 1 - qMin(frame.width(), area.width()));
    const int y = qMin(p.y(), area.bottom() + 1 - qMin(frame.height(), area.height()));
    return {qMax(area.left(), x), qMax(area.top(), y)};
}

QSize outer(QSize inner, const QMargins& frame)
{
    return inner + QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
}

// Cuts the least size and the size of the top-level window `top` to what `area` holds with
// `frame` around it.
void fitInto(QWidget* top, const QRect& area, const QMargins& frame)
{
    if (area.isEmpty())
        return;
    const QSize room = (area.size() - outer(QSize(0, 0), frame)).expandedTo(QSize(1, 1));
    if (const QSize least = top->minimumSize().boundedTo(room); least != top->minimumSize())
        top->setMinimumSize(least);
    if (const QSize size = top->size().boundedTo(room); size != top->size())
        top->resize(size);
}

// Between the display's pixels and the toolkit's, which differ on a screen the toolkit scales
// (a high font resolution): it scales each screen about the screen's top-left corner, which
// both share.
qreal displayScale(const QWidget* top)
{
    const QWindow* handle = top->windowHandle();
    return handle ? handle->devicePixelRatio() : top->devicePixelRatio();
}

QPoint screenOrigin(const QWidget* top)
{
    const QScreen* s = top->screen() ? top->screen() : QGuiApplication::primaryScreen();
    return s ? s->geometry().topLeft() : QPoint();
}

QPoint toDisplay(QPoint p, const QWidget* top)
{
    const QPoint origin = screenOrigin(top);
    return origin + (p - origin) * displayScale(top);
}

QPoint fromDisplay(QPoint p, const QWidget* top)
{
    const QPoint origin = screenOrigin(top);
    const QPointF scaled = QPointF(p - origin) / displayScale(top);
    return origin + scaled.toPoint();
}

// A window manager's frame in the toolkit's pixels. `around`: each side to the nearest pixel, as
// the toolkit reckons the frame, so that a frame put at a place reads back (QWidget::pos) there,
// start after start. `room`: each side rounded up, so that a window that fits with it fits on the
// display too.
struct Frame {
    QMargins around, room;
};

Frame sameFrame(const QMargins& m) { return {m, m}; }

Frame fromDisplay(const QMargins& m, const QWidget* top)
{
    const qreal scale = displayScale(top);
    const auto up = [scale](int v) { return int(std::ceil(v / scale)); };
    const auto near = [scale](int v) { return qRound(v / scale); };
    return {{near(m.left()), near(m.top()), near(m.right()), near(m.bottom())},
            {up(m.left()), up(m.top()), up(m.right()), up(m.bottom())}};
}

// The frame the window manager draws around the shown window `top`: as it tells it, else as the
// toolkit reckons it.
Frame drawnFrame(const QWidget* top)
{
    QWindow* handle = top->windowHandle();
    const std::optional<QMargins> drawn = currentFrame(handle->winId());
    return drawn ? fromDisplay(*drawn, top) : sameFrame(handle->frameMargins());
}

// Whether `top` is kept within the screen, once the program keeps its windows within the screens
// (keepWithinScreens): a window that fitsScreen, or one the user can resize shown maximised, which
// the window manager restores to the frame it was put at.
bool keptWithin(const QWidget* top);

// Where a frame goes, and its outer size when that changes too.
struct FrameRequest {
    FramePlace place;
    QSize outer;
};

// Puts the frame of a top-level window where it is asked for, on X by the window's inside,
// around which the window manager draws the frame. The frame's size comes from the manager: as
// it has drawn it while it shows the window; else as it drew it at the last showing (a manager
// that lets a window go leaves it an empty frame, and the window would come back that much too
// high and far left); else as it says it will. A place asked for before the window is framed is
// checked against the display once the manager has framed it, with the frame it really has, and
// put right until the window stands there with nothing of the toolkit's on its way to the
// display: a move sent while the frame was not known may reach the display after the one that
// puts it right, and the toolkit sends again the place it last heard of with every resize.
// A place the display takes the shown window to that nothing of its program's sent it to, or to
// which it takes it once the display and the window manager have handled all its program sent, is
// the user's (a drag, the window manager's keyboard move), whenever it comes and wherever it goes,
// back to where its program put it too: the window is held at the user's last place from then on,
// and a place its program's own resizes bring is put right to that one. A place where its title
// bar would lie off the screen is never the user's: it is put right however long the window
// manager takes to answer.
class FramePlacer final : public QObject {
public:
    explicit FramePlacer(QWidget* top) : QObject(top), m_top(top)
    {
        top->installEventFilter(this);
        m_hold.setSingleShot(true);
        // Counted in the program's own time: a busy machine that holds the program up, its
        // resizes with it, ends no hold.
        connect(&m_hold, &QTimer::timeout, this, [this] { endHold(); });
    }

    void request(const FrameRequest& r)
    {
        const std::optional<QRect> asked = m_asked;
        // The request supersedes any move the display made before it, the user's too.
        catchUpWithMoves();
        // Pending from the start: the moves that putting it there makes are not the user's.
        m_request = r;
        m_phase = Phase::Placing;
        m_usersPlace.reset();
        m_correctedFrom.reset();
        m_hold.stop();
        m_corrections = 0;
        m_framed = false;
        m_asked.reset();
        m_fitted.reset();
        place(r);
        if (!asked || asked->topLeft() != m_asked->topLeft())
            m_placedAt = {m_fitted->topLeft()};
        qCDebug(placing) << m_top->objectName() << "asked" << *m_asked << "put at" << *m_fitted
                         << "framed" << framed(m_top);
        watchNativeWindow();
        settleLater();
    }

    // As a window the keeper fits is shown: one that nobody placed, or placed directly, is cut to
    // the free area of its screen; the window manager places it (a placing asked for fits it).
    // A window manager that has not told its frame by then (a busy one) has the window fitted
    // again once it has framed it, with the frame it drew.
    void fitAsShown()
    {
        m_fitOnceFramed = false;
        if (m_phase != Phase::Free)
            return;
        const QScreen* s = m_top->screen() ? m_top->screen() : QGuiApplication::primaryScreen();
        if (!s)
            return;
        const bool onX = applicationXConnection();
        const Frame frame = onX ? margins() : frameOffX();
        m_fitOnceFramed = onX && !m_frame;
        fitInto(m_top, s->availableGeometry(), frame.room);
    }

    bool eventFilter(QObject* o, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::Show:
            // As it is shown, with the size it has come to since.
            if (o == m_top && m_phase != Phase::Free)
                place(m_request);
            if (o == m_top)
                noteSent();
            watchNativeWindow();
            break;
        case QEvent::Expose:
        case QEvent::Move:
            // A move the display reports may be the user's (the display's own report of it is taken
            // first: the toolkit sends the place it heard again with its resizes); one of the
            // program's own is sent.
            if (o == m_top && e->type() == QEvent::Move && e->spontaneous()) {
                catchUpWithDisplay();
            } else if (o == m_top && e->type() == QEvent::Move) {
                noteSent();
            }
            [[fallthrough]];
        case QEvent::Resize:
            if (o == m_top && e->type() == QEvent::Resize && !e->spontaneous())
                noteSent();
            // Its program resizing it, a window held at its place stays held.
            if (o == m_top && m_phase == Phase::Held && e->type() == QEvent::Resize)
                hold();
            if (m_fitOnceFramed && framed(m_top)) {
                m_fitOnceFramed = false;
                QTimer::singleShot(0, this, [this] {
                    if (framed(m_top) && keptWithin(m_top))
                        fitAsShown();
                });
            }
            settleLater();
            break;
        case QEvent::Hide:
            // Where it was shown framed, a later showing keeps the place it has come to since.
            if (o == m_top && m_framed) {
                qCDebug(placing) << m_top->objectName() << "hidden: the place it came to is kept";
                release();
            }
            break;
        default:
            break;
        }
        return false;
    }

    // Where the user put the window's inside on the display, while it is held there.
    std::optional<QPoint> usersPlace() const { return m_usersPlace; }

    // The frame last asked for, while the window stands where it was put for it, or is shown on its
    // way there (the places a window manager takes it through on its way are not the user's).
    std::optional<QRect> asked() const
    {
        if (m_usersPlace)
            return std::nullopt;
        if (m_phase != Phase::Free && framed(m_top))
            return askedWithFrameKnownNow();
        if (!m_fitted || (m_top->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
            return std::nullopt;
        // The size of a window the user cannot resize is its program's: only a move is the user's.
        const QRect now = m_top->geometry();
        const bool fixedSize = m_top->minimumSize() == m_top->maximumSize();
        const bool placed = m_placedAt.contains(now.topLeft());
        return placed && (fixedSize || now.size() == m_fitted->size()) ? askedWithFrameKnownNow() : std::nullopt;
    }

private:
    // The outer size asked, within the window's own least size, with the frame `around` it.
    QSize askedSize(const QMargins& around) const
    {
        return m_askedOuter.isValid() ? m_askedOuter.expandedTo(outer(m_top->minimumSize(), around))
                                      : outer(m_askedInner, around);
    }

    // The frame asked for, its size with the frame as it is known now: a window manager that had
    // not told its frame by the time the frame was asked for (a busy one) has told it since.
    std::optional<QRect> askedWithFrameKnownNow() const
    {
        if (!m_asked)
            return std::nullopt;
        std::optional<QMargins> around;
        if (framed(m_top) && !m_top->isMaximized())
            around = drawnFrame(m_top).around;
        else if (m_frame)
            around = m_frame->around;
        return around ? QRect(m_asked->topLeft(), askedSize(*around)) : m_asked;
    }

    // Its native window tells when the window manager has mapped it; the display tells where it
    // takes the window.
    void watchNativeWindow()
    {
        QWindow* handle = m_top->windowHandle();
        if (!handle)
            return;
        handle->installEventFilter(this); // once: a second install only moves it up
        if (handle->winId() != m_watched) {
            m_watched = handle->winId();
            m_reported.reset();
            watchMoves(m_watched, this, [this](QPoint inside, bool shown) {
                qCDebug(placing) << m_top->objectName() << "display moved it to" << inside << "shown" << shown;
                // A report of the place told last is no move (the window resized there). A place the
                // window manager gives a window it frames, before it shows it, is the manager's answer
                // to its program, never the user's: no user moves what is not shown.
                const bool moved = inside != m_reported;
                m_reported = inside;
                if (shown && moved)
                    takeUsersPlace(inside);
                else if (!shown)
                    remember(inside, false);
                settleLater();
            });
        }
    }

    // Off X the toolkit places a window by its frame itself.
    // By value: what the window hears meanwhile (its resize, the display's reports) may let it go.
    void place(FrameRequest r)
    {
        QWidget* top = m_top;
        const bool onX = applicationXConnection();
        // A window placed by its frame before its native window is made would go by the frame's
        // corner from then on, which the toolkit mixes up with the inside's while the frame
        // changes: by its inside, it keeps the window manager's frame around it wherever that is.
        const bool sized = top->testAttribute(Qt::WA_Resized);
        if (onX && !top->testAttribute(Qt::WA_WState_Created))
            top->setGeometry(top->geometry());
        const Frame frame = onX ? margins() : frameOffX();
        if (!m_asked) {
            // As asked, before it is fitted to the screen; within the window's own least size.
            m_askedOuter = r.outer;
            m_askedInner = top->size();
            const QSize size = askedSize(frame.around);
            m_asked = QRect(r.place(size), size);
        }
        if (r.outer.isValid())
            top->resize(r.outer - outer(QSize(0, 0), frame.around));
        const bool whole = keptWithin(top);
        if (whole)
            fitInto(top, areaNear(r.place(outer(top->size(), frame.around))), frame.room);
        const QPoint p = reachable(r.place(outer(top->size(), frame.around)), outer(top->size(), frame.room), whole);
        if (!onX) {
            top->move(p);
            fittedAt(top->geometry());
            return;
        }
        top->setGeometry(QRect(p + QPoint(frame.around.left(), frame.around.top()), top->size()));
        noteSent();
        fittedAt(top->geometry());
        m_placedSize = top->size();
        // A window not sized yet is still sized to its contents as it is shown.
        if (!sized && !r.outer.isValid())
            top->setAttribute(Qt::WA_Resized, false);
    }

    // The frame of the window in no state (as it is restored from maximised).
    Frame margins()
    {
        const bool maximised = m_top->isMaximized();
        if (framed(m_top) && !maximised) {
            m_frame = drawnFrame(m_top);
        } else if (!m_frame) {
            // What the manager promises a maximised window is for that state (without borders, as
            // some draw it): the frame it promises a window of the same kind in no state is the one.
            std::optional<QWidget> probe;
            if (maximised)
                probe.emplace(nullptr, m_top->windowType());
            if (const std::optional<QMargins> promised = promisedFrame(probe ? probe->winId() : m_top->winId()))
                m_frame = fromDisplay(*promised, m_top);
        }
        return m_frame.value_or(Frame());
    }

    Frame frameOffX() const
    {
        const QRect inside = m_top->geometry();
        const QRect frame = m_top->frameGeometry();
        return sameFrame({inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
                          frame.bottom() - inside.bottom()});
    }

    void settleLater()
    {
        if (m_phase == Phase::Free || m_settling || !framed(m_top))
            return;
        m_settling = true;
        QTimer::singleShot(0, this, [this] {
            m_settling = false;
            settle();
        });
    }

    // Once framed, and once the toolkit has heard back of all it sent (a move of its own still on
    // its way would be taken for where the window stands): where the display shows the window,
    // and where the toolkit believes it is, which it sends again with each resize, against where
    // it was asked for.
    void settle()
    {
        // The window manager places a maximised window: it is put at its place once restored.
        if (m_phase == Phase::Free || !framed(m_top) || m_top->isMaximized())
            return;
        m_framed = true;
        QWindow* handle = m_top->windowHandle();
        const std::optional<QPoint> shown = placeOnScreen(handle->winId());
        qCDebug(placing) << m_top->objectName() << "settling: shown" << shown.value_or(QPoint(-1, -1)) << "widget"
                         << m_top->geometry() << "native" << handle->geometry();
        if (!shown) {
            m_phase = Phase::Free; // off X the toolkit placed the frame itself
            fittedAt(m_top->geometry());
            return;
        }
        catchUpWithMoves();
        // What the display told meanwhile may have let the window go (a window manager that keeps
        // it from its place): nothing is asked of it any more.
        if (m_phase == Phase::Free)
            return;
        // The size of a window the user cannot resize is its program's. Another size the toolkit
        // has heard is the window manager's late answer to an earlier resize, and so is the place
        // heard with it: the display may stand where a later one put the window already, and
        // the answers to those are still on their way.
        if (m_top->minimumSize() == m_top->maximumSize()
            && (lateSize(m_top->size()) || lateSize(handle->geometry().size())))
            return;
        if (handle->geometry() != m_top->geometry()) {
            // The display's answer to what the toolkit sent comes as a move or resize. But the
            // native window may have heard of a place the widget never took (one the window
            // passed through as the manager framed it), and sends it again with every resize:
            // once the display stands at either place, it is told the widget's.
            const QPoint heard = handle->geometry().topLeft();
            const QPoint kept = m_top->geometry().topLeft();
            if (heard != kept && (*shown == toDisplay(heard, m_top) || *shown == toDisplay(kept, m_top))) {
                handle->setPosition(kept);
                noteSent();
            }
            return;
        }
        // Where its inside goes on the display: where the user put it, or where it was asked for.
        QPoint inside;
        QPoint target;
        if (m_usersPlace) {
            target = *m_usersPlace;
            inside = fromDisplay(target, m_top);
        } else {
            const Frame frame = margins();
            // On a screen scaled by a fraction the display rounds the size it was put with, and reads
            // back a pixel less or more: the place it was put at for that size is still its place.
            const QSize size = roundedFrom(m_top->size(), m_placedSize) ? m_placedSize : m_top->size();
            inside = reachable(m_request.place(outer(size, frame.around)), outer(size, frame.room), keptWithin(m_top))
                     + QPoint(frame.around.left(), frame.around.top());
            target = toDisplay(inside, m_top);
        }
        const bool believed = m_top->geometry().topLeft() == inside;
        // Where the user put it the display's place is the one: the toolkit hears it from there (and
        // on a screen scaled by a fraction sends it back with its resizes to the pixel it rounds to).
        if (m_usersPlace ? sameOnDisplay(*shown, target) : *shown == target && believed) {
            // Held there a moment: a resize of its program's that follows (a window growing in)
            // sends again the place the toolkit last heard of, which may be one the window never
            // stood at (as it came back to the screen), and would move it there.
            if (m_phase != Phase::Held)
                qCDebug(placing) << m_top->objectName() << "stands at" << target;
            m_phase = Phase::Held;
            m_heldAt = *shown;
            m_corrections = 0;
            m_correctedFrom.reset();
            if (!m_usersPlace)
                fittedAt(m_top->geometry());
            hold();
            return;
        }
        // Its program's own requests, late ones too, are put right as often as they come. A window
        // manager that answers a correction by taking the window elsewhere again, off the screen,
        // whatever it is told, is left to it.
        const bool answeredElsewhere = m_correctedFrom && *m_correctedFrom != *shown && !sentByItsProgram(*shown);
        if (answeredElsewhere && ++m_corrections > kCorrections) {
            qWarning("window placement: the window manager keeps %s from its place", qPrintable(m_top->objectName()));
            release();
            return;
        }
        m_correctedFrom = *shown;
        qCDebug(placing) << m_top->objectName() << "correction to" << target << "believed" << believed << "answered"
                         << m_corrections;
        // The toolkit is told the place too, which its resizes that follow send again.
        if (!believed && m_usersPlace) {
            m_top->setGeometry(QRect(inside, m_top->size()));
            noteSent();
        } else if (!believed) {
            place(m_request);
        }
        // Past the toolkit where it would not send what it believes, or rounds the place on a
        // screen scaled by a fraction.
        if (believed || toDisplay(m_top->geometry().topLeft(), m_top) != target) {
            moveInside(handle->winId(), target);
            remember(target, true);
            askAfterSends();
        }
    }

    // The places its program sent the window to, on the display, as it has sent them (the toolkit
    // sends before it tells, and the display may have answered already): where the widget is, and
    // where its native window believes it is, which the toolkit sends again with each resize. A place
    // the toolkit heard from the user's move was taken as the user's as it heard it.
    void noteSent()
    {
        remember(toDisplay(m_top->geometry().topLeft(), m_top), true);
        if (const QWindow* handle = m_top->windowHandle())
            remember(toDisplay(handle->geometry().topLeft(), m_top), true);
        askAfterSends();
        catchUpWithMoves();
    }

    // Keeps `place` among the places its program sent the window to: being sent (`sending`), until
    // the display and the window manager have handled it (askAfterSends); else one the manager put
    // it at unshown.
    void remember(QPoint place, bool sending)
    {
        const quint64 question = sending && m_phase != Phase::Free ? m_questions + 1 : 0;
        m_sent.removeIf([place](const Sent& s) { return s.place == place; });
        m_sent << Sent{place, question};
        if (m_sent.size() > kSentKept)
            m_sent.removeFirst();
    }

    // While the window is placed, the display and the window manager are asked, as its program sends,
    // to tell once they have taken and handled what it sent (takeUsersPlace). They answer in order.
    void askAfterSends()
    {
        if (m_phase == Phase::Free)
            return;
        ++m_questions;
        afterWindowManager(
            this,
            [this] {
                ++m_answered;
                --m_taken;
            },
            [this] { ++m_taken; });
    }

    // Whether the window manager may be doing what its program sent now: the display has taken
    // something of it that the manager has not answered yet.
    bool managerAnswering() const { return m_taken > 0; }

    // Whether `shown` is a place its program has sent the window to that the display and the window
    // manager have not handled yet.
    bool beingSent(QPoint shown) const
    {
        return std::any_of(m_sent.begin(), m_sent.end(), [&](const Sent& s) {
            return s.question > m_answered && sameOnDisplay(shown, s.place);
        });
    }

    // Whether the display's place `shown` of the window's inside is one its program sent it to, or
    // that with the frame's corner taken for the inside's, or the inside's for the frame's, as the
    // display has been seen to take a window that came back to the screen. On a screen scaled by a
    // fraction, within the display's pixel that a place in the toolkit's pixels rounds to.
    bool sentByItsProgram(QPoint shown) const
    {
        QList<QPoint> offsets{{0, 0}};
        if (const std::optional<QMargins> drawn = currentFrame(m_top->windowHandle()->winId()))
            offsets << QPoint(drawn->left(), drawn->top()) << -QPoint(drawn->left(), drawn->top());
        for (const Sent& sent : m_sent)
            for (const QPoint& offset : offsets)
                if (sameOnDisplay(shown, sent.place + offset))
                    return true;
        return false;
    }

    // Whether two places on the display are the same, as the toolkit rounds them: within a pixel on
    // a screen scaled by a fraction.
    bool sameOnDisplay(QPoint a, QPoint b) const
    {
        const qreal scale = displayScale(m_top);
        const int slack = scale == std::floor(scale) ? 0 : 1;
        return qAbs(a.x() - b.x()) <= slack && qAbs(a.y() - b.y()) <= slack;
    }

    // Whether the window's frame, its inside at the display's `shown`, has its corner where a user
    // can take the title bar: on a screen's free area, not too near its right or bottom edge.
    bool titleBarOnScreen(QPoint shown) const
    {
        const QMargins around = drawnFrame(m_top).around;
        const QPoint corner = fromDisplay(shown, m_top) - QPoint(around.left(), around.top());
        return reachable(corner, outer(m_top->size(), around), false) == corner;
    }

    // A place the display moved the window to while it showed it (`place`, as it reported it, in
    // order), where the user can take its title bar, is the user's, and the window is held there: one
    // nothing of its program's sent it to; and, once the user has moved it, one its program sent it
    // to too (the user may take it back to where its program put it). Not the user's: a place its
    // program is sending it to now, and any place the window manager takes it to while it does what
    // its program sent (it may take the window to a place its program sent it to long before, or
    // keep it on the screen as it grows). Where the display shows it now cannot tell: a window
    // manager places a window it frames as it sees fit before it shows it, maybe before this placer
    // was made.
    void takeUsersPlace(QPoint place)
    {
        QWindow* handle = m_top->windowHandle();
        if (m_phase == Phase::Free || !handle || (m_top->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
            return;
        if (!placeWhileShown(handle->winId()))
            return;
        if (place == m_usersPlace || (!m_usersPlace && ((m_phase == Phase::Held && place == m_heldAt) || sentByItsProgram(place)))
            || managerAnswering() || beingSent(place))
            return;
        if (!titleBarOnScreen(place)) {
            qCDebug(placing) << m_top->objectName() << "taken off the screen to" << place << "and put back";
            return;
        }
        qCDebug(placing) << m_top->objectName() << "moved by the user to" << place;
        m_usersPlace = place;
        m_corrections = 0;
        m_correctedFrom.reset();
    }

    // A hold ends kHoldMs of the program's own time after the window last stood at its place or
    // was resized there, once the window manager has answered all it was asked by then (a busy one
    // may yet take the window elsewhere with a late answer), and the window still stands there.
    void endHold()
    {
        if (m_phase != Phase::Held)
            return;
        if (const auto held = m_heldFor.elapsed().count(); held < kHoldMs) {
            m_hold.start(int(kHoldMs - held));
            return;
        }
        if (m_askingManager)
            return;
        m_askingManager = true;
        afterWindowManager(this, [this] {
            m_askingManager = false;
            // Resized meanwhile: its hold goes on.
            if (m_phase != Phase::Held || m_heldFor.elapsed().count() < kHoldMs)
                return;
            QWindow* handle = m_top->windowHandle();
            if (!handle || placeOnScreen(handle->winId()) != m_heldAt) {
                m_hold.start(kHoldMs);
                return;
            }
            qCDebug(placing) << m_top->objectName() << "left where it stands";
            release();
        });
    }

    // Held kHoldMs of the program's own time from now.
    void hold()
    {
        m_heldFor.start();
        m_hold.start(kHoldMs);
    }

    void release()
    {
        m_phase = Phase::Free;
        m_request = {};
        m_usersPlace.reset();
        m_correctedFrom.reset();
        m_hold.stop();
    }

    void fittedAt(const QRect& geometry)
    {
        m_fitted = geometry;
        if (!m_placedAt.contains(geometry.topLeft()))
            m_placedAt << geometry.topLeft();
    }

    // Whether the display's rounding of `placed` at the window's scale makes `now`.
    bool roundedFrom(QSize now, QSize placed) const
    {
        const qreal scale = displayScale(m_top);
        if (!placed.isValid() || scale == std::floor(scale))
            return false;
        return qAbs(now.width() - placed.width()) <= 1 && qAbs(now.height() - placed.height()) <= 1;
    }

    // Whether `heard` is not the size of a window whose size is fixed, as the display rounds it.
    bool lateSize(QSize heard) const
    {
        const QSize own = m_top->minimumSize();
        return heard != own && !roundedFrom(heard, own);
    }

    // Where the placing of the window stands.
    enum class Phase {
        Free,    // no place asked for, or the window left where it stands: nothing of it is put right
        Placing, // on its way to its place (the one asked for, or the user's): put there or put right
        Held,    // seen standing at its place, and held there a second of its program's own time
    };

    static constexpr int kCorrections = 20;
    // How many places its program sent the window to are remembered, the latest.
    static constexpr int kSentKept = 64;
    // How long a window stands still at its place before it is left there.
    static constexpr int kHoldMs = 1000;
    QWidget* m_top;
    Phase m_phase = Phase::Free;
    FrameRequest m_request; // the place asked for, while not Free
    std::optional<Frame> m_frame;
    int m_corrections = 0; // corrections the window manager answered off the screen, in a row
    bool m_settling = false;
    QPoint m_heldAt; // where the display showed its inside as it stood at its place, while Held
    std::optional<QPoint> m_usersPlace;    // where the user put its inside on the display, while held
    std::optional<QPoint> m_correctedFrom; // the display's place of its inside at the last correction
    // Where its program sent its inside, or its manager put it unshown, the latest; and the question
    // after the send, which the display and the window manager answer once they have handled it
    // (none: handled).
    struct Sent {
        QPoint place;
        quint64 question;
    };
    QList<Sent> m_sent;
    quint64 m_questions = 0; // questions asked after its program's sends
    quint64 m_answered = 0;  // of them answered, in order
    int m_taken = 0;         // of them taken by the display and not answered yet
    WId m_watched = 0;                     // the native window whose moves are watched
    std::optional<QPoint> m_reported;      // the place of its inside the display told last
    bool m_askingManager = false;          // whether the hold waits for the window manager's answer
    QTimer m_hold;
    OwnTime m_heldFor;  // since the window last stood at its place, or was resized there
    bool m_fitOnceFramed = false; // fitted as shown without the frame
    bool m_framed = false; // framed since the place was asked for
    std::optional<QRect> m_asked;  // the frame asked for: place and outer size
    QSize m_askedOuter;            // the outer size asked for; none: the window's own
    QSize m_askedInner;            // the window's inside as the frame was asked for
    std::optional<QRect> m_fitted; // where the window was put for it (QWidget::geometry)
    // Where it was put for the place asked, at each size asked with it: the toolkit resizes a shown
    // window at the place it stood at before, and the window manager's answers to those resizes
    // may come after it stands at its new place.
    QList<QPoint> m_placedAt;
    QSize m_placedSize;            // its size as it was put there
};

void request(QWidget* w, const FrameRequest& r)
{
    if (!w || !r.place)
        return;
    attached<FramePlacer>(w->window())->request(r);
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

std::optional<QRect> askedFrame(const QWidget* w)
{
    const QWidget* top = w ? w->window() : nullptr;
    if (!top)
        return std::nullopt;
    for (const QObject* child : top->children())
        if (const auto* placer = dynamic_cast<const FramePlacer*>(child))
            return placer->asked();
    return std::nullopt;
}

std::optional<QPoint> shownPlace(const QWidget* w)
{
    const QWidget* top = w ? w->window() : nullptr;
    if (!top || !framed(top))
        return std::nullopt;
    QRect frame = top->frameGeometry();
    // Where the user put it, while a move its program's own resize brought is being put right.
    std::optional<QPoint> inside;
    for (const QObject* child : top->children())
        if (const auto* placer = dynamic_cast<const FramePlacer*>(child))
            inside = placer->usersPlace();
    // On X, where the display shows it: the toolkit may hear of a place the window never stood
    // at (in a window manager's report as it resizes the window), and says so until the next one.
    if (!inside)
        inside = placeOnScreen(top->windowHandle()->winId());
    if (inside) {
        const QMargins around = drawnFrame(top).around;
        frame.moveTopLeft(fromDisplay(*inside, top) - QPoint(around.left(), around.top()));
    }
    return reachable(frame.topLeft(), frame.size(), false);
}

namespace {
// Whether `top` is a window the user can resize, of the kinds that take a frame, neither maximised
// nor full-screen (`maximised`: or maximised).
bool resizableFramed(const QWidget* top, bool maximised)
{
    if (!top || top->minimumSize() == top->maximumSize())
        return false;
    const Qt::WindowType type = top->windowType();
    if (type != Qt::Window && type != Qt::Dialog && type != Qt::Tool)
        return false;
    return !(top->windowState() & (maximised ? Qt::WindowFullScreen : Qt::WindowMaximized | Qt::WindowFullScreen));
}
} // namespace

bool fitsScreen(const QWidget* w) { return resizableFramed(w ? w->window() : nullptr, false); }

namespace {
// Fits each window it keeps within the screens as it is shown.
class ScreenKeeper final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show && o->isWidgetType()) {
            auto* w = static_cast<QWidget*>(o);
            if (w->isWindow() && resizableFramed(w, true))
                attached<FramePlacer>(w)->fitAsShown();
        }
        return false;
    }
};

// The program's keeper, once keepWithinScreens installed it; gone with the application.
QPointer<ScreenKeeper> g_keeper;

bool keptWithin(const QWidget* top) { return g_keeper && resizableFramed(top, true); }
} // namespace

void keepWithinScreens(QObject* app)
{
    if (app && !g_keeper) {
        g_keeper = new ScreenKeeper(app);
        app->installEventFilter(g_keeper);
    }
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
