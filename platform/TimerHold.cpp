/*
 * Counts the holds in force and gathers the timers whose ticks fell due meanwhile. The end of the
 * outermost hold hands the gathered list to deliver() through the event loop, or directly when
 * there is no application object.
 */
#include "platform/TimerHold.h"
#include "platform/FormTimer.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>

struct TimerHold::Held {
    QPointer<FormTimer> timer;
    quint64 run; // the timer's count the tick fell due in
};

namespace {
int g_depth = 0;
QList<TimerHold::Held> g_held;
} // namespace

TimerHold::TimerHold() { ++g_depth; }

TimerHold::~TimerHold()
{
    if (--g_depth > 0 || g_held.isEmpty())
        return;
    // Emptied before delivery, so ticks kept by a later hold gather in a list of their own.
    QList<Held> timers;
    timers.swap(g_held);
    if (QCoreApplication::instance())
        QMetaObject::invokeMethod(QCoreApplication::instance(), [timers] { deliver(timers); }, Qt::QueuedConnection);
    else
        deliver(timers);
}

void TimerHold::deliver(const QList<Held>& timers)
{
    for (const Held& h : timers) {
        if (!h.timer || h.timer->m_run != h.run)
            continue;
        if (!active())
            h.timer->resumeClock();
        h.timer->fire(); // held again when a new hold began before this ran
    }
}

bool TimerHold::active() { return g_depth > 0; }

void TimerHold::keep(FormTimer* t)
{
    // One entry per timer and run, however many ticks fall due.
    for (const Held& h : std::as_const(g_held))
        if (h.timer == t && h.run == t->m_run)
            return;
    g_held.append({t, t->m_run});
}
