/*
 * Holds back user input across the application while the object lives. Input for the widgets given
 * at construction, or their children, passes. Other clicks, keys, wheel and touch events are
 * cloned and swallowed, then posted again in order by the destructor.
 */
#include "main/downloadstep/InputGate.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

InputGate::InputGate(const QList<QWidget*>& through)
{
    for (QWidget* w : through)
        m_through << QPointer<QWidget>(w);
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

InputGate::~InputGate()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    // The filter is removed first, so this gate cannot catch the events again. postEvent takes
    // ownership, hence release().
    for (Held& h : m_held)
        if (h.receiver)
            QCoreApplication::postEvent(h.receiver, h.event.release());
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
    // Blocked moves are dropped, not held, so none are replayed later.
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
