#include "platform/OwnTime.h"
#include "tests/support/TakenProcessor.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace std::chrono;

// Spins for `wall` of the wall clock.
void spin(milliseconds wall)
{
    const auto until = steady_clock::now() + wall;
    while (steady_clock::now() < until) {
    }
}

} // namespace

// A thread that waits for events advances its own time as the wall clock does; one that wants to run
// while other processes take its processor advances it by its share only. Three spinning processes
// on the test thread's one processor leave it a quarter of it, at most half on any machine.
TEST(OwnTime, CountsWaitingButNotTheTimeOthersTookTheProcessor)
{
    if (!TakenProcessor::waitsCounted())
        GTEST_SKIP() << "the system keeps no count of a thread's wait for a processor";

    OwnTime idle;
    idle.start();
    std::this_thread::sleep_for(milliseconds(300));
    EXPECT_GE(idle.elapsed(), milliseconds(290)) << "a sleeping thread's own time runs as the wall clock";

    milliseconds own{0};
    milliseconds took{0};
    {
        const TakenProcessor taken(3);
        ASSERT_TRUE(taken.taken(3)) << "the test's processor could not be taken";
        OwnTime busy;
        busy.start();
        const auto wall = steady_clock::now();
        spin(milliseconds(2000));
        own = busy.elapsed();
        took = duration_cast<milliseconds>(steady_clock::now() - wall);
    }
    EXPECT_LT(own.count(), took.count() / 2)
        << "own time " << own.count() << " ms of " << took.count() << " ms on a processor shared with three spinners";
}
