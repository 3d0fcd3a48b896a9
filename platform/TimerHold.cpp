#include "platform/TimerHold.h"
#include "platform/FormTimer.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>

namespace {
int g_depth = 0;
QList<QPointer<FormTimer>> g_held;

void deliver(const QList<QPointer<FormTimer>>& timers)
{
    for (const QPointer<FormTimer>& t : timers)
        if (t)
            t->fire(); // held again when a new hold began before this ran
}
} // namespace

TimerHold::TimerHold() { ++g_depth; }

TimerHold::~TimerHold()
{
    if (--g_depth > 0 || g_held.isEmpty())
        return;
    QList<QPointer<FormTimer>> timers;
    timers.swap(g_held);
    if (QCoreApplication::instance())
        QMetaObject::invokeMethod(QCoreApplication::instance(), [timers] { deliver(timers); }, Qt::QueuedConnection);
    else
        deliver(timers);
}

bool TimerHold::active() { return g_depth > 0; }

void TimerHold::keep(FormTimer* t)
{
    for (const QPointer<FormTimer>& h : std::as_const(g_held))
        if (h == t)
            return;
    g_held.append(t);
}
