#pragma once
#include <QEvent>
#include <QObject>
#include <functional>

// Runs a function for one kind of event of a widget, which then goes on to the widget as
// usual (mouse downs and releases the forms toolkit reports as events of their own).
class EventHook final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EventHook)
public:
    static void on(QObject* target, QEvent::Type type, std::function<void(QEvent*)> fn)
    {
        target->installEventFilter(new EventHook(target, type, std::move(fn)));
    }
protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == m_type)
            m_fn(e);
        return false;
    }
private:
    EventHook(QObject* parent, QEvent::Type type, std::function<void(QEvent*)> fn)
        : QObject(parent), m_type(type), m_fn(std::move(fn)) {}
    QEvent::Type m_type;
    std::function<void(QEvent*)> m_fn;
};
