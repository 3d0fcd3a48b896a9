#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

class QEvent;
class QWidget;
class QWindow;

// While it lives, user input (clicks, keys, wheel, shortcuts, context menus) reaches only the
// widgets it lets through; input meant for any other object is held back, in order, and handed
// to its receiver through the event loop when the gate ends, so it is handled after the wait, as
// if it had queued. A modal window (a box) that opens after the gate began and is still shown
// when it ends takes its answer first: the held input follows once no such window is shown, so
// no click made during the wait is lost to the box, and none is handled while the box is up.
// Pointer moves are passed over. Lets a wait that must not run other handlers still take a click
// on its stop button. GUI thread only; gates may nest.
class InputGate final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InputGate)
public:
    explicit InputGate(const QList<QWidget*>& through = {});
    ~InputGate() override;

    struct Held {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
    };

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    bool letsThrough(const QObject* receiver) const;

    QList<QPointer<QWidget>> m_through;
    QPointer<QWindow> m_modalBefore;  // the modal window shown when the gate began, if any
    std::vector<Held> m_held;
};
