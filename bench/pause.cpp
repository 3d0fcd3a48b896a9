// Processor time over wall time of a 2 s Pause: a yielding wait stays far below 0.02. The pause
// is confirmed to have lasted its 2 s before the ratio is read; one that ends early or never
// fails the benchmark.
#include "platform/Clock.h"
#include "tests/support/HangGuard.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <chrono>
#include <cstdio>
#include <ctime>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QElapsedTimer wall;
    const std::clock_t c0 = std::clock();
    wall.start();
    {
        const HangGuard guard("Pause(2000)", std::chrono::seconds(60));
        Pause(2000);
    }
    const double cpu = double(std::clock() - c0) / CLOCKS_PER_SEC;
    if (wall.elapsed() < 2000) {
        std::printf("pause 2000 ms: FAILED, it ended after %lld ms\n", (long long)wall.elapsed());
        return 1;
    }
    const double ratio = cpu / (wall.elapsed() / 1000.0);
    std::printf("pause 2000 ms: wall %lld ms, cpu %.4f s, cpu/wall %.4f (goal below 0.02: %s)\n", (long long)wall.elapsed(),
                cpu, ratio, ratio < 0.02 ? "met" : "MISSED");
    return ratio < 0.02 ? 0 : 1;
}
