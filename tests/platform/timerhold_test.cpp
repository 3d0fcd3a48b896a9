#include "platform/Clock.h"
#include "platform/FormTimer.h"
#include "platform/TimerHold.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QList>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/resource.h>

namespace {

struct Counted {
    explicit Counted(int intervalMs) : timer(nullptr, intervalMs, true)
    {
        QObject::connect(&timer, &FormTimer::timeout, [this] { ++ticks; });
    }
    FormTimer timer;
    int ticks = 0;
};

} // namespace

TEST(TimerHold, HeldTicksArriveOnceAfterTheLastHoldWhenTheCodeYields)
{
    ScopedVirtualClock clock;
    Counted a(100), b(30);
    {
        TimerHold outer;
        clock->advance(350);
        {
            TimerHold inner;
            clock->advance(100);
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(a.ticks + b.ticks, 0); // the inner hold's end releases nothing
        EXPECT_TRUE(TimerHold::active());
    }
    EXPECT_FALSE(TimerHold::active());
    EXPECT_EQ(a.ticks + b.ticks, 0); // not inside the code that held them
    clock->pause(0);
    EXPECT_EQ(a.ticks, 1);
    EXPECT_EQ(b.ticks, 1);
    // Their own rhythm goes on as before the hold.
    clock->advance(100);
    EXPECT_EQ(a.ticks, 2);
    EXPECT_EQ(b.ticks, 4);
}

TEST(TimerHold, TimersStoppedOrGoneMeanwhileGetNoTick)
{
    ScopedVirtualClock clock;
    Counted stopped(50), slowed(50);
    auto gone = std::make_unique<Counted>(50);
    {
        TimerHold hold;
        clock->advance(60);
        stopped.timer.setEnabled(false);
        gone.reset();
    }
    slowed.timer.setInterval(1000);
    clock->advance(10);
    EXPECT_EQ(stopped.ticks, 0);
    EXPECT_EQ(slowed.ticks, 1); // held tick of a timer still running arrives

    // Disabled after the hold ended but before the tick was delivered: none.
    {
        TimerHold hold;
        clock->advance(1000);
    }
    slowed.timer.setEnabled(false);
    clock->advance(10);
    EXPECT_EQ(slowed.ticks, 1);

    // Restarted (disabled and enabled again) before the delivery: the old tick is dropped and
    // the new count runs its full time.
    Counted restarted(3000);
    {
        TimerHold hold;
        clock->advance(3500);
    }
    restarted.timer.setEnabled(false);
    restarted.timer.setEnabled(true);
    clock->advance(2999);
    EXPECT_EQ(restarted.ticks, 0);
    clock->advance(1);
    EXPECT_EQ(restarted.ticks, 1);
}

TEST(TimerHold, ANewHoldBeforeDeliveryKeepsTheTickHeld)
{
    ScopedVirtualClock clock;
    Counted t(40);
    std::unique_ptr<TimerHold> hold = std::make_unique<TimerHold>();
    clock->advance(100);
    hold.reset();
    hold = std::make_unique<TimerHold>(); // the next call starts before the code yielded
    QCoreApplication::processEvents();
    EXPECT_EQ(t.ticks, 0);
    clock->advance(100);
    hold.reset();
    t.timer.setInterval(1000);
    QCoreApplication::processEvents();
    EXPECT_EQ(t.ticks, 1);
}

// A wait that excludes input holds the form timers on the real clock while other timers go on: it
// ends once a plain timer has ticked three times and the held one has been due as often; the held
// one has not ticked by then, and ticks once after.
TEST(TimerHold, HoldsTheRealClocksTicksDuringAWaitThatExcludesInput)
{
    Counted t(5);
    bool servedOthers = false;
    {
        TimerHold hold;
        QEventLoop loop;
        QElapsedTimer since;
        since.start();
        int plain = 0;
        QTimer other;
        QObject::connect(&other, &QTimer::timeout, [&] {
            if (++plain >= 3 && since.elapsed() >= 3 * 5) {
                servedOthers = true;
                loop.quit();
            }
        });
        other.start(5);
        QTimer::singleShot(60000, &loop, &QEventLoop::quit); // only a hang reaches it
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    EXPECT_TRUE(servedOthers) << "the wait served no other timer within a minute";
    EXPECT_EQ(t.ticks, 0);
    t.timer.setInterval(100000);
    QCoreApplication::processEvents();
    EXPECT_EQ(t.ticks, 1);
}

namespace {

// Times this thread slept and was woken.
long threadWakeUps()
{
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return u.ru_nvcsw;
}

// Runs the event loop until `done` holds; the bound only ends a wait that would never end.
bool runUntil(const std::function<bool()>& done)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > 120000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

} // namespace

// A box waits in an event loop of its own while it holds the timers. On the real clock a held
// timer, however fast, does not keep waking the program; after the hold its one tick comes when
// the code yields and it goes on in the rhythm it had.
TEST(TimerHold, AHeldTimerOnTheRealClockLetsTheProgramSleepAndKeepsItsRhythmAfter)
{
    constexpr int kSlowMs = 2000;
    const int64_t start = Clock::instance().now();
    FormTimer slow(nullptr, kSlowMs, true);
    QList<int64_t> slowAt;
    // Started as the held tick comes, due half its phase before a count started afresh then would
    // tick, and after the tick in the timer's own rhythm: which of the two comes first tells them
    // apart however late a busy machine runs both.
    QTimer between;
    between.setSingleShot(true);
    between.setTimerType(Qt::PreciseTimer);
    bool inRhythm = false;
    QObject::connect(&slow, &FormTimer::timeout, [&] {
        slowAt << Clock::instance().now();
        if (slowAt.size() == 1)
            between.start(int(kSlowMs - (slowAt[0] - start) % kSlowMs / 2));
        else if (slowAt.size() == 2)
            inRhythm = between.isActive();
    });
    Counted fast(1);

    long wakeUps = 0;
    {
        TimerHold hold;
        QEventLoop box;
        QTimer::singleShot(3000, Qt::PreciseTimer, &box, &QEventLoop::quit);   // ends half way between two ticks
        const long before = threadWakeUps();
        box.exec();
        wakeUps = threadWakeUps() - before;
    }
    std::printf("held for 3 s: %ld wake-ups\n", wakeUps);
    // The loop wakes a few times for its own end and the two held ticks; a held 1 ms timer that
    // goes on counting wakes it about 3000 times.
    EXPECT_LT(wakeUps, 300);
    EXPECT_EQ(fast.ticks, 0);
    EXPECT_TRUE(slowAt.isEmpty());

    ASSERT_TRUE(runUntil([&] { return slowAt.size() >= 3 && fast.ticks >= 20; }))
        << "the timers did not go on after the hold: " << slowAt.size() << " slow and " << fast.ticks << " fast ticks";
    const int64_t phase = (slowAt[0] - start) % kSlowMs;
    std::printf("held tick %lld ms into the count, next %lld ms later\n", static_cast<long long>(phase),
                static_cast<long long>(slowAt[1] - slowAt[0]));
    // In its rhythm the next tick is kSlowMs - phase later; a count started afresh at the delivery
    // waits kSlowMs. Too near a tick the two cannot be told apart.
    if (phase >= 400 && phase <= kSlowMs - 400) {
        EXPECT_TRUE(inRhythm) << "the count started afresh after the hold";
    }
    // Back in its rhythm the timer waits its whole interval again (a timer is never early).
    EXPECT_GE(slowAt[2] - slowAt[1], kSlowMs - 5);
}
