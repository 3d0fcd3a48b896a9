#include "platform/InputGate.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <deque>

namespace {

// The input a gate held, handed to its receivers one after the other from the event loop. Before
// each, it looks whether a modal window that opened after the gate began is shown (the box the
// waiting code opens after its wait, or one a delivered click opened): while one is, the rest
// waits for it to go, so nothing held is handled inside a box or lost to it.
class Delivery final : public QObject {
public:
    Delivery(std::vector<InputGate::Held> held, QWindow* modalBefore)
        : QObject(QCoreApplication::instance()), m_modalBefore(modalBefore)
    {
        for (InputGate::Held& h : held)
            m_held.push_back(std::move(h));
    }

    void deliver()
    {
        const QPointer<Delivery> self(this);
        while (!m_held.empty()) {
            if (QWindow* box = newModalWindow()) {
                waitFor(box);
                return;
            }
            const InputGate::Held h = std::move(m_held.front());
            m_held.pop_front();
            if (h.receiver)
                QCoreApplication::sendEvent(h.receiver, h.event.get());
            if (!self)
                return;
        }
        deleteLater();
    }

private:
    QWindow* newModalWindow() const
    {
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return nullptr;
        QWindow* modal = QGuiApplication::modalWindow();
        return modal != m_modalBefore ? modal : nullptr;
    }
    // Looks again once `box` is hidden or gone, through the event loop, so the box's own loop has
    // ended first.
    void waitFor(QWindow* box)
    {
        const auto again = [this] {
            disconnect(m_hidden);
            disconnect(m_gone);
            QMetaObject::invokeMethod(this, &Delivery::deliver, Qt::QueuedConnection);
        };
        m_hidden = connect(box, &QWindow::visibleChanged, this, [again](bool shown) {
            if (!shown)
                again();
        });
        m_gone = connect(box, &QObject::destroyed, this, again);
    }

    QPointer<QWindow> m_modalBefore;
    std::deque<InputGate::Held> m_held;
    QMetaObject::Connection m_hidden;
    QMetaObject::Connection m_gone;
};

} // namespace

InputGate::InputGate(const QList<QWidget*>& through)
{
    for (QWidget* w : through)
        m_through << QPointer<QWidget>(w);
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        m_modalBefore = QGuiApplication::modalWindow();
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

InputGate::~InputGate()
{
    if (!QCoreApplication::instance())
        return;
    QCoreApplication::instance()->removeEventFilter(this);
    if (m_held.empty())
        return;
    // Through the event loop: the code that waited goes on first, and a box it opens then is shown
    // by the time the held input would be handed on.
    auto* delivery = new Delivery(std::move(m_held), m_modalBefore);
    QMetaObject::invokeMethod(delivery, &Delivery::deliver, Qt::QueuedConnection);
}

bool InputGate::letsThrough(const QObject* receiver) const
{
    for (const QPointer<QWidget>& w : m_through)
        if (w && (receiver == w || w->isAncestorOf(qobject_cast<const QWidget*>(receiver))))
            return true;
    return false;
}

bool InputGate::eventFilter(QObject* receiver, QEvent* event)
{
    // The window hands input on to its widgets; the gate stands before the widgets.
    if (receiver->isWindowType())
        return false;
    switch (event->type()) {
    case QEvent::MouseMove:
        return !letsThrough(receiver);
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::Shortcut:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        break;
    default:
        return false;
    }
    if (letsThrough(receiver))
        return false;
    m_held.push_back({receiver, std::unique_ptr<QEvent>(event->clone())});
    return true;
}
