// Keeping a box above every window of the suite that could cover it: Window::stackAboveProgram.
#include "platform/BoxStacking.h"
#include "platform/Window.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "platform/Attached.h"
#include "platform/Paths.h"
#include "platform/XDisplay.h"

namespace Window {

namespace {
// The role every box of the suite gives its window, so that no box of the suite stacks itself
// over another: each would come back over the other for good.
const QByteArray kBoxRole = QByteArrayLiteral("tarvek-box");

// The program's own shown window of the X window `id`; none for another program's.
QWindow* ownWindow(quintptr id)
{
    const QWindowList windows = QGuiApplication::topLevelWindows();
    const auto found = std::find_if(windows.begin(), windows.end(),
                                    [id](const QWindow* w) { return w->handle() && w->winId() == id; });
    return found == windows.end() ? nullptr : *found;
}

// A shown window of the program other than `box` that the window manager shows full-screen, in
// a band of its own above the windows kept on top, which it keeps that window's own transients in
// but not those of its whole group: one in that state, or without a frame over a whole screen,
// which managers take for one. None when there is none.
QWindow* fullScreenWindow(const QWindow* box)
{
    const QWindowList windows = QGuiApplication::topLevelWindows();
    const auto found = std::find_if(windows.begin(), windows.end(), [box](const QWindow* w) {
        if (w == box || !w->handle() || !w->isVisible())
            return false;
        return w->windowStates().testFlag(Qt::WindowFullScreen) ||
               (w->flags().testFlag(Qt::FramelessWindowHint) && w->screen() && w->geometry() == w->screen()->geometry());
    });
    return found == windows.end() ? nullptr : *found;
}

// Makes `box` the transient of `owner`, which the window manager keeps it above, or of no window
// (nullptr). The toolkit tells the window manager when it shows the box; a shown box is told here.
void setTransient(QWidget* box, QWindow* owner)
{
    QWindow* handle = box->windowHandle();
    if (!handle || owner == handle || handle->transientParent() == owner)
        return;
    handle->setTransientParent(owner);
    if (!box->isVisible())
        return;
    if (owner)
        setXTransientFor(handle->winId(), owner->winId());
    else
        setXTransientForNone(handle->winId());
}

class AboveProgram;
// The helper of the shown dialog whose window is `window`, if it has one.
AboveProgram* helperOf(const QWindow* window);

// Keeps a box above every window of the suite that could cover it while it is up: a window of
// its own program, or one that another program of the suite keeps on top (in the always-on-top
// band); never another box. The window manager's stacking order tells when such a window stands
// over the box: it opened, or a click raised it. The box then joins the band when that window is
// in it, and is raised over it. As it opens the box does so at once over the topmost such window
// kept on top, as the transient of that window when it is its own program's. Once the window
// manager has shown the box, it is the transient of its program's whole group, which the manager
// keeps it above, raising it in the same step as any window of the program that a click raises
// (as the transient of one window, another window of the program clicked would stand over it
// until it came back); a box whose owner is a box stays that box's, and a box beside a window
// of the program shown full-screen becomes that window's, whose band it then shares. A box that
// opens while a dialog of the program is modal, or that nothing waits for and is up as one becomes
// modal, is that dialog's while it is up, modal to it in the window manager's eyes, and the dialog
// is then the transient of its group: a manager raises a modal dialog that is the transient of one
// window with that window, its modal transients above their others, a box that waits for nothing
// under the dialog; and at a click into another window of the program it raises the group's
// transients with that window, the modal ones above the others, a box that is not modal under
// the dialog. Such a box opens in the dialog's band and joins it itself once shown. Once shown,
// a box is also raised, for a manager that stacks a window it declines to focus under the
// focused one.
class AboveProgram final : public QObject, public QAbstractNativeEventFilter {
public:
    explicit AboveProgram(QWidget* box) : QObject(box), m_box(box) { box->installEventFilter(this); }

    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Show) {
            shown();
        } else if (e->type() == QEvent::Paint && !m_painted) {
            // On the window the display shows: the toolkit makes the native window anew as it
            // shows it when its band changed before.
            m_painted = true;
            setWindowRole(id(), kBoxRole);
            belong();
            QTimer::singleShot(0, m_box, [box = m_box] { box->raise(); });
        } else if (e->type() == QEvent::WindowBlocked) {
            // A dialog became modal while the box is up: a box nothing waits for takes its answer
            // all the same. The dialog, once shown, tells the window manager that the box is its.
            // The toolkit tells the box it is blocked also as a modal dialog closes, naming that
            // dialog while it still counts as modal: the box stays its own then.
            QWindow* modal = QGuiApplication::modalWindow();
            if (m_box->isVisible() && m_box->windowModality() == Qt::NonModal && modal && modal->isVisible() &&
                modal != m_box->windowHandle()) {
                m_belongs.reset();
                adopt(modal);
            }
        } else if (e->type() == QEvent::Hide) {
            QCoreApplication::instance()->removeNativeEventFilter(this);
            m_presses.reset();
            beModal(false);
            m_painted = false;
            m_belongs.reset();
            m_over.clear();
        }
        return false;
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type == "xcb_generic_event_t" && tellsStackingChange(message) && !m_looking) {
            m_looking = true;
            QTimer::singleShot(0, this, [this] {
                m_looking = false;
                look();
            });
        }
        return false;
    }

private:
    quintptr id() const { return m_box->windowHandle() ? m_box->windowHandle()->winId() : 0; }

    // Whether `w` may not stand over the box: a window of its own program, or one that another
    // program of the suite keeps on top; never a box, nor a window over the box by its own right
    // (its transient).
    bool covers(const StackedWindow& w) const
    {
        if (w.id == id() || w.hidden || w.role == kBoxRole || w.transientFor == id())
            return false;
        if (!m_program.isEmpty() && w.program == m_program)
            return true;
        return w.keptOnTop && Paths::suitePrograms().contains(QString::fromUtf8(w.program));
    }

    // Whether the box's owner is a box of the suite itself, which the box stays the transient of:
    // its own owner, or the dialog of the program that was modal as it opened, while that is up.
    bool ownedByBox() const
    {
        if (m_modalOwner && m_modalOwner->isVisible())
            return true;
        const QWidget* owner = m_box->parentWidget() ? m_box->parentWidget()->window() : nullptr;
        return owner && attachedIfAny<AboveProgram>(owner);
    }

    // The window the toolkit has the box belong to by its owner: its owner's window, or none.
    QWindow* ownerWindow() const
    {
        return m_box->parentWidget() ? m_box->parentWidget()->window()->windowHandle() : nullptr;
    }

    // The shown box's owner from now on, as the class says; told to the window manager when it
    // changes. The shown windows that are the box's own transients (a box it opened, or one that
    // is its while it is modal) are told so again after it: a manager that had them for
    // transients of the box's window of before takes the box for a transient of theirs instead,
    // and keeps it above them for good.
    void belong()
    {
        if (ownedByBox())
            return;
        QWindow* own = m_box->windowHandle();
        QWindow* full = fullScreenWindow(own);
        const quintptr owner = full ? full->winId() : 0; // 0: the whole group
        if (m_belongs == owner)
            return;
        m_belongs = owner;
        if (full)
            setXTransientFor(id(), owner);
        else
            setXTransientForGroup(id());
        for (const QWindow* w : QGuiApplication::topLevelWindows())
            if (w != own && w->handle() && w->isVisible() && w->transientParent() == own &&
                !w->flags().testFlag(Qt::BypassWindowManagerHint))
                setXTransientFor(w->winId(), id());
    }

    // Makes the box the modal dialog `modal`'s while that is up, which the toolkit then no longer
    // blocks it for; the owner it had comes back as the dialog goes.
    void adopt(QWindow* modal)
    {
        m_modalOwner = modal;
        QObject::disconnect(m_modalClosed);
        m_box->windowHandle()->setTransientParent(modal);
        beModal(true);
        // Told in the same breath as the dialog goes: a click that comes before the window
        // manager has heard of both would raise another window of the program over the box.
        m_modalClosed = connect(modal, &QWindow::visibleChanged, this, [this](bool visible) {
            if (visible)
                return;
            beModal(false);
            if (!m_painted || ownedByBox()) {
                setTransient(m_box, ownerWindow());
                return;
            }
            m_box->windowHandle()->setTransientParent(ownerWindow());
            belong();
        });
    }

    // Modal in the window manager's eyes while the box belongs to a modal dialog (a box the program
    // waits for is so already), as the class says.
    void beModal(bool on)
    {
        if (on == m_madeModal || (on && m_box->windowModality() != Qt::NonModal))
            return;
        m_madeModal = on;
        setXModal(id(), on);
    }

    // Over `w` from now on: in its band when it is kept on top. Until the window manager shows
    // the box, also the transient of `w` when it is a window of its own program, which the manager
    // opens it above.
    void comeOver(const StackedWindow& w)
    {
        if (w.keptOnTop)
            setTopMost(m_box, true);
        if (m_painted || m_belongs)
            belong();
        else if (!ownedByBox())
            setTransient(m_box, w.program == m_program ? ownWindow(w.id) : nullptr);
    }

    // Before the window manager shows the box: its band and owner as it opens.
    void shown()
    {
        // A box that opens while a dialog of the program is modal (a picker the program waits
        // for) is that dialog's, as a box the dialog opened is: the toolkit blocks every other
        // window of the program, a box of its main window too, until the dialog closes. The
        // dialog is told its owner of the group first, so that the window manager has the box
        // for its transient as it shows it.
        QWindow* handle = m_box->windowHandle();
        QWindow* modal = QGuiApplication::modalWindow();
        if (handle && m_modalOwner && handle->transientParent() == m_modalOwner) // shown again
            handle->setTransientParent(ownerWindow());
        beModal(false);
        m_modalOwner = nullptr;
        QObject::disconnect(m_modalClosed);
        if (handle && modal && modal != handle && modal->isVisible() &&
            !modal->isAncestorOf(handle, QWindow::IncludeTransients)) {
            if (AboveProgram* dialog = helperOf(modal))
                dialog->belong();
            adopt(modal);
        }
        m_program = programOf(id());
        const std::vector<StackedWindow> stacked = stackedWindows();
        const auto kept = std::find_if(stacked.rbegin(), stacked.rend(),
                                       [this](const StackedWindow& w) { return covers(w) && w.keptOnTop; });
        // A band changed before the box shows makes the toolkit make its native window anew as it
        // shows it, without the modal state it was told: a box of a modal dialog opens in the
        // dialog's band as its transient, and joins the band itself once shown (look).
        if (kept != stacked.rend() && !m_modalOwner)
            comeOver(*kept);
        m_presses = std::make_unique<PointerPresses>();
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    // A change of the stacking order. The order read may be later than the change told: a window
    // raised over the box again after the box came over it looks as if the box had never moved.
    // So the box is raised again over the same windows, but a few times at most in a row: a raise
    // the window manager declines is not asked for again and again. A press of the user's since the
    // last raise breaks the row: on a busy machine the window manager may raise the window clicked
    // after it has handled the box's raise, before the box reads the order, however often.
    void look()
    {
        if (m_box->isHidden())
            return;
        const std::vector<StackedWindow> stacked = stackedWindows();
        const auto own = std::find_if(stacked.begin(), stacked.end(), [this](const StackedWindow& w) { return w.id == id(); });
        if (own == stacked.end())
            return; // not shown by the window manager yet
        // In the band once a window that could cover it is: a manager that puts the box there as
        // the transient of such a window of its group may take it out again for a moment when
        // another window of the group takes the focus.
        if (std::any_of(stacked.begin(), stacked.end(), [this](const StackedWindow& w) { return covers(w) && w.keptOnTop; }))
            setTopMost(m_box, true);
        std::vector<quintptr> over;
        const StackedWindow* top = nullptr;
        for (auto w = own + 1; w != stacked.end(); ++w) {
            if (!covers(*w))
                continue;
            over.push_back(w->id);
            top = &*w;
        }
        const int presses = m_presses ? m_presses->count() : 0;
        if (over != m_over || presses != m_pressesAtRaise)
            m_raises = 0;
        m_over = over;
        if (!top || m_raises >= kRaises)
            return;
        ++m_raises;
        m_pressesAtRaise = presses;
        comeOver(*top);
        m_box->raise();
    }

    static constexpr int kRaises = 3; // in a row over the same windows
    QWidget* m_box;
    QByteArray m_program;         // the box's own program, as the window manager knows it
    std::vector<quintptr> m_over; // the windows that stood over the box when it last looked
    int m_raises = 0;             // raises over them since
    std::unique_ptr<PointerPresses> m_presses; // the user's presses, while the box is up
    int m_pressesAtRaise = 0;                  // their count at the last raise
    bool m_painted = false;
    std::optional<quintptr> m_belongs; // the X window the shown box was told it belongs above
    QPointer<QWindow> m_modalOwner;    // the modal dialog the box opened over, if any
    QMetaObject::Connection m_modalClosed; // told when that dialog closes
    bool m_looking = false; // a look at the stacking order is on its way
    bool m_madeModal = false; // told the window manager it is modal, as the toolkit would not
};

AboveProgram* helperOf(const QWindow* window)
{
    const QWidgetList tops = QApplication::topLevelWidgets();
    const auto found =
        std::find_if(tops.begin(), tops.end(), [window](const QWidget* w) { return w->windowHandle() == window; });
    return found == tops.end() ? nullptr : attachedIfAny<AboveProgram>(*found);
}
} // namespace

void stackAboveProgram(QWidget* dialog)
{
    if (dialog)
        attached<AboveProgram>(dialog);
}
} // namespace Window
