#include "platform/OwnTime.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono;

bool schedulerCounts()
{
    std::FILE* f = std::fopen("/proc/thread-self/schedstat", "re");
    if (f)
        std::fclose(f);
    return f != nullptr;
}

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
    if (!schedulerCounts())
        GTEST_SKIP() << "the system keeps no count of a thread's wait for a processor";

    OwnTime idle;
    idle.start();
    std::this_thread::sleep_for(milliseconds(300));
    EXPECT_GE(idle.elapsed(), milliseconds(290)) << "a sleeping thread's own time runs as the wall clock";

    const int cpu = sched_getcpu();
    ASSERT_GE(cpu, 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    std::vector<pid_t> spinners;
    for (int i = 0; i < 3; ++i) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            for (;;) {
            }
        }
        spinners.push_back(pid);
    }

    OwnTime busy;
    busy.start();
    const auto wall = steady_clock::now();
    spin(milliseconds(2000));
    const auto own = busy.elapsed();
    const auto took = duration_cast<milliseconds>(steady_clock::now() - wall);

    for (pid_t pid : spinners) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    sched_setaffinity(0, sizeof before, &before);
    EXPECT_LT(own.count(), took.count() / 2)
        << "own time " << own.count() << " ms of " << took.count() << " ms on a processor shared with three spinners";
}
