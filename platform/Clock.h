#pragma once
#include <QObject>
#include <cstdint>
#include <functional>
#include <vector>

class FormTimer;

// Source of time for every timer and pause of the suite. The real clock drives QTimers;
// the virtual clock (tests) keeps due FormTimer ticks itself and moves time only when the
// code pauses or a test calls advance().
class Clock {
public:
    virtual ~Clock() = default;
    // Monotonic milliseconds.
    virtual int64_t now() const = 0;
    // Waits `ms` (re-read on every pass, so a handler that changes it moves the deadline),
    // handling events meanwhile. ms <= 0 yields once.
    virtual void pause(const int& ms) = 0;
    virtual bool isVirtual() const { return false; }

    static Clock& instance();
    // Replaces the clock (not owned); nullptr restores the real clock.
    static void setInstance(Clock* clock);

protected:
    friend class FormTimer;
    virtual void timerChanged(FormTimer* t) = 0;   // enabled/interval changed
    virtual void timerDestroyed(FormTimer* t) = 0;
};

class RealClock : public Clock {
public:
    int64_t now() const override;
    void pause(const int& ms) override;
protected:
    void timerChanged(FormTimer* t) override;
    void timerDestroyed(FormTimer*) override {}
};

// Test clock: time stands still until pause() or advance(); due ticks fire in time order.
class VirtualClock : public Clock {
public:
    VirtualClock();
    ~VirtualClock() override;
    int64_t now() const override { return m_now; }
    void pause(const int& ms) override;
    bool isVirtual() const override { return true; }
    // Moves time forward by ms, firing every due tick in order (as a pause would).
    void advance(int64_t ms);
    // Moves time until `done` holds or `limitMs` passed; returns whether it held.
    bool advanceUntil(const std::function<bool()>& done, int64_t limitMs, int64_t stepMs = 1);
protected:
    void timerChanged(FormTimer* t) override;
    void timerDestroyed(FormTimer* t) override;
private:
    void runUntil(const std::function<int64_t()>& deadline);
    struct Entry { FormTimer* timer; int64_t due; uint64_t seq; };
    std::vector<Entry> m_timers;
    int64_t m_now = 1000000;
    uint64_t m_seq = 0;
};

// The suite's wait: yields to the event loop for `ms` milliseconds. Once the program is ending
// (ProgramEnd::ending), it returns at once, also from a wait that is under way.
void Pause(const int& ms);

// RAII: installs a virtual clock for the scope (tests).
class ScopedVirtualClock {
public:
    ScopedVirtualClock() { Clock::setInstance(&clock); }
    ~ScopedVirtualClock() { Clock::setInstance(nullptr); }
    VirtualClock clock;
    VirtualClock* operator->() { return &clock; }
};
