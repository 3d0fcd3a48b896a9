#include "platform/EngineSurface.h"

#include <QEvent>
#include <QGuiApplication>
#include <QQuickWidget>
#include <QScreen>

namespace {

void boundToScreens(QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QSize largest = screen->virtualSize().expandedTo(window->size()).expandedTo(window->minimumSize());
    const QSize bound = window->maximumSize().boundedTo(largest);
    if (bound != window->maximumSize())
        window->setMaximumSize(bound);
}

// The bound is set when the holder is placed in its window, usually before that window is made
// on screen (where a later change would be one more request to the window system), and again
// when the holder is shown, which is before its window is put on screen: in either case before
// the window takes a size from outside (the toolkit's -qwindowgeometry).
class BoundWindow final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::ParentChange || e->type() == QEvent::Show)
            boundToScreens(static_cast<QWidget*>(watched)->window());
        return QObject::eventFilter(watched, e);
    }
};

} // namespace

namespace EngineSurface {

void prepare(QWidget* holder)
{
    // A hidden widget of the kind the engine's view draws with: it marks the window as one that
    // holds a texture child, so the window is made with that surface in the first place.
    auto* marker = new QQuickWidget(holder);
    marker->setObjectName(QStringLiteral("engineSurface"));
    marker->setAttribute(Qt::WA_TransparentForMouseEvents);
    marker->setFocusPolicy(Qt::NoFocus);
    marker->setGeometry(0, 0, 1, 1);
    marker->hide();
    holder->installEventFilter(new BoundWindow(holder));
}

} // namespace EngineSurface
