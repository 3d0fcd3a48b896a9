#include "platform/Clock.h"
#include "platform/FormTimer.h"
#include "platform/ProgramEnd.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <algorithm>

namespace {
RealClock g_real;
Clock* g_clock = nullptr;

const QElapsedTimer& monotonic()
{
    static QElapsedTimer t = [] { QElapsedTimer e; e.start(); return e; }();
    return t;
}
} // namespace

Clock& Clock::instance() { return g_clock ? *g_clock : g_real; }

void Clock::setInstance(Clock* clock) { g_clock = clock; }

void Pause(const int& ms)
{
    // An ending program waits for nothing: the handlers on the stack unwind at once.
    if (ProgramEnd::ending())
        return;
    Clock::instance().pause(ms);
}

// --- real clock -------------------------------------------------------------------------

int64_t RealClock::now() const { return monotonic().elapsed(); }

void RealClock::pause(const int& ms)
{
    const int64_t start = now();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (ms <= 0)
        return;
    // A nested loop that sleeps until the deadline. It wakes at least every 50 ms to read `ms`
    // again: a handler may have changed it, and the deadline follows.
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Ends at the first pass after which the clock is strictly past start + ms, so the whole
    // time has passed even with millisecond truncation.
    for (;;) {
        const int64_t remaining = start + ms - now();
        if (remaining < 0)
            return;
        const int slice = static_cast<int>(std::min<int64_t>(remaining + 1, 50));
        timer.start(slice);
        loop.exec(QEventLoop::AllEvents);
        if (ProgramEnd::ending())
            return;
        // Once the program is told to quit otherwise, exec() returns at once; sleep out the
        // slice rather than spin until the deadline.
        if (timer.isActive())
            QThread::msleep(static_cast<unsigned long>(timer.remainingTime() > 0 ? timer.remainingTime() : 1));
    }
}

void RealClock::timerChanged(FormTimer* t)
{
    if (!t->m_qtimer) {
        t->m_qtimer = new QTimer(t);
        t->m_qtimer->setTimerType(Qt::PreciseTimer);
        QObject::connect(t->m_qtimer, &QTimer::timeout, t, &FormTimer::fire);
    }
    if (t->enabled() && t->interval() > 0)
        t->m_qtimer->start(t->interval());
    else
        t->m_qtimer->stop();
}

// --- virtual clock ----------------------------------------------------------------------

VirtualClock::VirtualClock() = default;

VirtualClock::~VirtualClock()
{
    if (&Clock::instance() == this)
        Clock::setInstance(nullptr);
}

void VirtualClock::timerChanged(FormTimer* t)
{
    timerDestroyed(t);
    if (t->enabled() && t->interval() > 0)
        m_timers.push_back({t, m_now + t->interval(), m_seq++});
}

void VirtualClock::timerDestroyed(FormTimer* t)
{
    m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(),
                                  [t](const Entry& e) { return e.timer == t; }),
                   m_timers.end());
}

void VirtualClock::runUntil(const std::function<int64_t()>& deadline)
{
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        auto next = std::min_element(m_timers.begin(), m_timers.end(), [](const Entry& a, const Entry& b) {
            return a.due != b.due ? a.due < b.due : a.seq < b.seq;
        });
        if (next == m_timers.end() || next->due > deadline()) {
            m_now = std::max(m_now, deadline());
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            return;
        }
        FormTimer* t = next->timer;
        m_now = std::max(m_now, next->due);
        // Re-arm before firing: the handler may disable or change the timer.
        next->due = m_now + t->interval();
        next->seq = m_seq++;
        t->fire();
    }
}

void VirtualClock::pause(const int& ms)
{
    const int64_t start = m_now;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (ms <= 0)
        return;
    // ms is read again after every tick: a handler may move the deadline.
    runUntil([&] { return start + ms; });
}

void VirtualClock::advance(int64_t ms)
{
    const int64_t end = m_now + ms;
    runUntil([end] { return end; });
}

bool VirtualClock::advanceUntil(const std::function<bool()>& done, int64_t limitMs, int64_t stepMs)
{
    const int64_t end = m_now + limitMs;
    while (!done()) {
        if (m_now >= end)
            return false;
        const int64_t to = std::min(end, m_now + stepMs);
        runUntil([to] { return to; });
    }
    return true;
}
