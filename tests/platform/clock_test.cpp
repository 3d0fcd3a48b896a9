#include "platform/Clock.h"
#include "platform/FormTimer.h"
#include "tests/support/HangGuard.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <ctime>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// Longer than the hang guards: a real pause of it ends only when a handler cuts it short, and a
// virtual clock that waited it out in real time is ended by the guard.
constexpr int kTenMinutes = 10 * 60 * 1000;
} // namespace

// The pause lasts until the fifth tick of a timer cuts it to 120 ms: timers run during it, however
// late a busy machine lets them tick.
TEST(RealPause, HandlersAndTimersRunDuringAPause)
{
    int ms = kTenMinutes;
    int ticks = 0;
    QTimer t;
    QObject::connect(&t, &QTimer::timeout, [&] {
        if (++ticks == 5)
            ms = 120;
    });
    t.start(10);
    bool posted = false;
    QTimer::singleShot(0, [&] { posted = true; });
    QElapsedTimer e;
    e.start();
    {
        const HangGuard guard("a real pause whose timers should have cut it short");
        Pause(ms);
    }
    EXPECT_GE(e.elapsed(), 120);
    EXPECT_TRUE(posted);
    EXPECT_GE(ticks, 5);
}

// A pause of no time handles what is pending and returns: one pass of the event loop, told by a
// timer that fires on every pass (a pause that waited would run it again and again).
TEST(RealPause, ZeroAndNegativeYieldOnce)
{
    for (int ms : {0, -5}) {
        bool posted = false;
        QTimer::singleShot(0, [&] { posted = true; });
        int passes = 0;
        QTimer everyPass;
        QObject::connect(&everyPass, &QTimer::timeout, [&] { ++passes; });
        everyPass.start(0);
        {
            const HangGuard guard("a pause of " + std::to_string(ms) + " ms");
            Pause(ms);
        }
        everyPass.stop();
        EXPECT_TRUE(posted) << ms;
        EXPECT_LE(passes, 1) << ms;
    }
}

TEST(RealPause, NestedPausesEndInnerFirstAndDeadlineFollowsTheVariable)
{
    std::vector<std::string> order;
    QTimer::singleShot(10, [&] {
        Pause(150);
        order.push_back("inner");
    });
    Pause(40);
    order.push_back("outer");
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], "inner");

    // A handler that changes the waited-for variable moves the deadline.
    int ms = kTenMinutes;
    QTimer::singleShot(30, [&] { ms = 60; });
    QElapsedTimer e;
    e.start();
    {
        const HangGuard guard("a real pause whose variable was cut to 60 ms");
        Pause(ms);
    }
    EXPECT_GE(e.elapsed(), 60);
}

TEST(RealPause, APauseRunningWhenTheProgramQuitsSleepsInsteadOfSpinning)
{
    const auto cpuMs = [] {
        timespec ts{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
        return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
    };
    double cpu = -1;
    qint64 wall = -1;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(20, [] { QCoreApplication::exit(0); });
        QElapsedTimer e;
        e.start();
        const double before = cpuMs();
        Pause(400);
        cpu = cpuMs() - before;
        wall = e.elapsed();
    });
    QCoreApplication::exec();
    ASSERT_GE(wall, 400); // the wait still lasts its whole time
    EXPECT_LT(cpu, 150.0) << "CPU ms spent in a 400 ms pause after quit";
}

TEST(VirtualClock, FiresDueTicksInTimeOrder)
{
    ScopedVirtualClock vc;
    std::vector<std::pair<int64_t, char>> log;
    const int64_t t0 = vc->now();
    FormTimer a(nullptr, 30, false), b(nullptr, 20, false), c(nullptr, 0, false);
    QObject::connect(&a, &FormTimer::timeout, [&] { log.push_back({vc->now() - t0, 'a'}); });
    QObject::connect(&b, &FormTimer::timeout, [&] { log.push_back({vc->now() - t0, 'b'}); });
    QObject::connect(&c, &FormTimer::timeout, [&] { log.push_back({vc->now() - t0, 'c'}); });
    a.setEnabled(true);
    b.setEnabled(true);
    c.setEnabled(true); // interval 0 never fires
    vc->advance(65);
    const std::vector<std::pair<int64_t, char>> want = {{20, 'b'}, {30, 'a'}, {40, 'b'}, {60, 'a'}, {60, 'b'}};
    EXPECT_EQ(log, want);
    EXPECT_EQ(vc->now() - t0, 65);
}

TEST(VirtualClock, EnablingARunningTimerDoesNotRestartIt)
{
    ScopedVirtualClock vc;
    FormTimer t(nullptr, 100, true);
    int fired = 0;
    QObject::connect(&t, &FormTimer::timeout, [&] { ++fired; });
    vc->advance(60);
    t.setEnabled(true);
    vc->advance(40);
    EXPECT_EQ(fired, 1); // due at 100, not 160
    // A new interval restarts the count.
    vc->advance(50);
    t.setInterval(100);
    vc->advance(99);
    EXPECT_EQ(fired, 1);
    vc->advance(1);
    EXPECT_EQ(fired, 2);
    t.setEnabled(false);
    vc->advance(1000);
    EXPECT_EQ(fired, 2);
}

// Ten minutes of timers and pauses: a clock that waited for real time would be ended by the guard.
TEST(VirtualClock, TenMinuteSequenceRunsWithoutWaitingWithNestedPauses)
{
    ScopedVirtualClock vc;
    const HangGuard guard("ten minutes on the virtual clock");
    FormTimer oneShot(nullptr, kTenMinutes, true);
    FormTimer fast(nullptr, 5, true);
    int fastTicks = 0;
    bool loaded = false;
    QObject::connect(&fast, &FormTimer::timeout, [&] { ++fastTicks; });
    QObject::connect(&oneShot, &FormTimer::timeout, [&] {
        oneShot.setEnabled(false);
        loaded = true;
    });
    const int64_t t0 = vc->now();
    std::vector<std::string> order;
    FormTimer::singleShot(100, nullptr, [&] {
        Pause(3000); // inner pause inside a tick handler
        order.push_back("inner");
    });
    Pause(kTenMinutes);
    order.push_back("outer");
    EXPECT_TRUE(loaded);
    EXPECT_GE(vc->now() - t0, kTenMinutes);
    EXPECT_EQ(fastTicks, static_cast<int>((vc->now() - t0) / 5));
    EXPECT_EQ(order, (std::vector<std::string>{"inner", "outer"}));
}

TEST(VirtualClock, AdvanceUntilStopsWhenTheConditionHolds)
{
    ScopedVirtualClock vc;
    FormTimer t(nullptr, 250, true);
    int n = 0;
    QObject::connect(&t, &FormTimer::timeout, [&] { ++n; });
    EXPECT_TRUE(vc->advanceUntil([&] { return n == 3; }, 10000));
    EXPECT_EQ(n, 3);
    EXPECT_FALSE(vc->advanceUntil([&] { return n == 100; }, 1000));
}
