#include "platform/Clock.h"
#include "platform/FormTimer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <ctime>
#include <QTimer>
#include <gtest/gtest.h>

TEST(RealPause, HandlersAndTimersRunDuringAPause)
{
    int ticks = 0;
    QTimer t;
    QObject::connect(&t, &QTimer::timeout, [&] { ++ticks; });
    t.start(10);
    bool posted = false;
    QTimer::singleShot(0, [&] { posted = true; });
    QElapsedTimer e;
    e.start();
    Pause(120);
    EXPECT_GE(e.elapsed(), 120);
    EXPECT_LT(e.elapsed(), 1000);
    EXPECT_TRUE(posted);
    EXPECT_GE(ticks, 5);
}

TEST(RealPause, ZeroAndNegativeYieldOnce)
{
    for (int ms : {0, -5}) {
        bool posted = false;
        QTimer::singleShot(0, [&] { posted = true; });
        QElapsedTimer e;
        e.start();
        Pause(ms);
        EXPECT_TRUE(posted) << ms;
        EXPECT_LT(e.elapsed(), 100) << ms;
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
    int ms = 5000;
    QTimer::singleShot(30, [&] { ms = 60; });
    QElapsedTimer e;
    e.start();
    Pause(ms);
    EXPECT_LT(e.elapsed(), 1000);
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

TEST(VirtualClock, TenSecondSequenceRunsInstantlyWithNestedPauses)
{
    ScopedVirtualClock vc;
    QElapsedTimer wall;
    wall.start();
    FormTimer oneShot(nullptr, 10000, true);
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
    Pause(10000);
    order.push_back("outer");
    EXPECT_TRUE(loaded);
    EXPECT_GE(vc->now() - t0, 10000);
    EXPECT_EQ(fastTicks, static_cast<int>((vc->now() - t0) / 5));
    EXPECT_EQ(order, (std::vector<std::string>{"inner", "outer"}));
    EXPECT_LT(wall.elapsed(), 3000);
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
