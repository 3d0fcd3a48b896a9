#include "platform/FormTimer.h"
#include "platform/Clock.h"
#include "platform/TimerHold.h"

#include <QPointer>

FormTimer::FormTimer(QObject* parent, int intervalMs, bool enabled)
    : QObject(parent), m_enabled(enabled), m_interval(intervalMs)
{
    if (m_enabled)
        Clock::instance().timerChanged(this);
}

FormTimer::~FormTimer() { Clock::instance().timerDestroyed(this); }

void FormTimer::setEnabled(bool on)
{
    if (on == m_enabled)
        return; // enabling a running timer does not restart it
    m_enabled = on;
    ++m_run;
    Clock::instance().timerChanged(this);
}

void FormTimer::setInterval(int ms)
{
    m_interval = ms;
    if (m_enabled)
        Clock::instance().timerChanged(this); // restarts the count
}

void FormTimer::fire()
{
    if (!m_enabled || m_interval <= 0)
        return;
    if (TimerHold::active()) {
        TimerHold::keep(this);
        return;
    }
    emit timeout();
}

void FormTimer::singleShot(int ms, QObject* ctx, std::function<void()> fn)
{
    auto* t = new FormTimer(ctx, ms, false);
    QObject::connect(t, &FormTimer::timeout, t, [t, fn = std::move(fn)] {
        t->setEnabled(false);
        t->deleteLater();
        fn();
    });
    t->setEnabled(true);
}
