#include "platform/Window.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QScreen>
#include <QSpacerItem>
#include <QTimer>
#include <QtMath>
#include <QWidget>
#include <QWindow>

namespace Window {

void setTopMost(QWidget* w, bool on)
{
    if (!w)
        return;
    QWidget* top = w->window();
    if (top->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on)
        return;
    // Changing the flags recreates the native window: keep where it was and whether it showed.
    const QRect geometry = top->geometry();
    const bool wasShown = !top->isHidden();
    const Qt::WindowStates states = top->windowState();
    top->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    top->setGeometry(geometry);
    top->setWindowState(states);
    if (wasShown)
        top->show();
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
// Raises a window at its first paint after each showing, once the window manager has mapped
// it: a manager that declines to focus a new window (another window of the program took the
// focus a moment before) stacks it under the focused one, where a box could not be seen.
class RaiseWhenShown final : public QObject {
public:
    explicit RaiseWhenShown(QWidget* w) : QObject(w) { w->installEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show) {
            m_shown = true;
        } else if (e->type() == QEvent::Paint && m_shown) {
            m_shown = false;
            QTimer::singleShot(0, o, [w = static_cast<QWidget*>(o)] { w->raise(); });
        }
        return false;
    }

private:
    bool m_shown = false;
};
} // namespace

void stackAboveProgram(QWidget* dialog)
{
    if (!dialog)
        return;
    new RaiseWhenShown(dialog);
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w != dialog && w->isVisible() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
            dialog->setWindowFlag(Qt::WindowStaysOnTopHint, true);
            // A box of no window is kept above that one by the window manager, as its own are.
            if (!dialog->parentWidget() && w->windowHandle()) {
                dialog->winId();
                dialog->windowHandle()->setTransientParent(w->windowHandle());
            }
            return;
        }
    }
}

void keepAboveProgram(QWidget* window)
{
    if (!window)
        return;
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, window, [window](QWindow* focus) {
        // Boxes, menus and tool windows keep their own place: a box to be answered stays in front.
        if (!focus || focus->type() != Qt::Window || focus == window->windowHandle() || window->isHidden())
            return;
        if (focus->flags().testFlag(Qt::WindowStaysOnTopHint) && !isTopMost(window)) {
            // Into the band without a new native window, which would take the focus when shown.
            const Qt::WindowFlags flags = window->windowFlags() | Qt::WindowStaysOnTopHint;
            window->overrideWindowFlags(flags);
            if (QWindow* handle = window->windowHandle())
                handle->setFlags(flags);
        }
        window->raise();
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
