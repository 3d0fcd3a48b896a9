#include "platform/FormTimer.h"
#include "platform/Clock.h"
#include "platform/TimerHold.h"

#include <QPointer>
#include <algorithm>

FormTimer::FormTimer(QObject* parent, int intervalMs, bool enabled)
    : QObject(parent), m_enabled(enabled), m_interval(intervalMs)
{
    if (m_enabled)
        restartCount();
}

FormTimer::~FormTimer() { Clock::instance().timerDestroyed(this); }

void FormTimer::setEnabled(bool on)
{
    if (on == m_enabled)
        return; // enabling a running timer does not restart it
    m_enabled = on;
    ++m_run;
    restartCount();
}

void FormTimer::setInterval(int ms)
{
    m_interval = ms;
    if (m_enabled)
        restartCount();
}

// A new count (or none) replaces a held or shortened one.
void FormTimer::restartCount()
{
    m_clockHeld = false;
    disconnect(m_rejoin);
    m_countFrom = Clock::instance().now();
    Clock::instance().timerChanged(this);
}

void FormTimer::fire()
{
    if (!m_enabled || m_interval <= 0)
        return;
    if (TimerHold::active()) {
        holdClock();
        TimerHold::keep(this);
        return;
    }
    emit timeout();
}

// One held tick stands for all that fall due until it is delivered: nothing to count meanwhile.
void FormTimer::holdClock()
{
    if (!m_qtimer)
        return;
    disconnect(m_rejoin);
    m_qtimer->stop();
    m_clockHeld = true;
}

void FormTimer::resumeClock()
{
    if (!m_clockHeld)
        return;
    m_clockHeld = false;
    if (!m_qtimer || !m_enabled || m_interval <= 0)
        return;
    // The next tick falls where the count would have put it, then every interval.
    const qint64 into = std::max<qint64>(0, Clock::instance().now() - m_countFrom) % m_interval;
    if (into == 0) {
        m_qtimer->start(m_interval);
        return;
    }
    m_qtimer->start(int(m_interval - into));
    m_rejoin = connect(m_qtimer, &QTimer::timeout, this, [this] {
        disconnect(m_rejoin);
        m_qtimer->start(m_interval);
    });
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
