#include "platform/Clock.h"
#include "platform/FormTimer.h"
#include "platform/TimerHold.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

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

TEST(TimerHold, HoldsTheRealClocksTicksDuringAWaitThatExcludesInput)
{
    Counted t(5);
    int plain = 0;
    QTimer other;
    QObject::connect(&other, &QTimer::timeout, [&] { ++plain; });
    other.start(5);
    {
        TimerHold hold;
        QEventLoop loop;
        QTimer::singleShot(80, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    EXPECT_EQ(t.ticks, 0);
    EXPECT_GT(plain, 3);
    t.timer.setInterval(100000);
    QCoreApplication::processEvents();
    EXPECT_EQ(t.ticks, 1);
}
