#pragma once
#include <QList>
#include <QtGlobal>

class FormTimer;

// While at least one TimerHold exists, every FormTimer tick that falls due is held instead of
// delivered. When the last hold ends, each timer that was held gets one tick (however many
// fell due), delivered through the event loop, so it reaches the timer's handler only when the
// code that held the timers next yields. A timer disabled or destroyed meanwhile gets none, nor
// one disabled and enabled again: its new count runs its full time. A held timer's clock stands
// from its first held tick until that delivery, so a hold costs no wake-ups however fast the
// timers; delivered, a timer goes on in the rhythm it had before the hold.
// Works alike on the real and the virtual clock. Used around calls that wait on another
// thread (a transfer) so no form timer's handler runs inside them. GUI thread only.
class TimerHold {
    Q_DISABLE_COPY_MOVE(TimerHold)
public:
    TimerHold();
    ~TimerHold();

    static bool active();

    struct Held;

private:
    friend class FormTimer;
    // A tick of `t` fell due while holds are active.
    static void keep(FormTimer* t);
    static void deliver(const QList<Held>& timers);
};
