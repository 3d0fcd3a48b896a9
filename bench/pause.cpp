// Processor time over wall time of a 2 s Pause: a yielding wait stays far below 0.02.
#include "platform/Clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <ctime>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QElapsedTimer wall;
    const std::clock_t c0 = std::clock();
    wall.start();
    Pause(2000);
    const double cpu = double(std::clock() - c0) / CLOCKS_PER_SEC;
    const double ratio = cpu / (wall.elapsed() / 1000.0);
    std::printf("pause 2000 ms: wall %lld ms, cpu %.4f s, cpu/wall %.4f (%s)\n", (long long)wall.elapsed(), cpu, ratio,
                ratio < 0.02 ? "ok" : "too busy");
    return ratio < 0.02 ? 0 : 1;
}
