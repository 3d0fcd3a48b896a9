#include "platform/OwnTime.h"

#include <cstdio>

namespace {

// How long the calling thread has stood ready to run without a processor, as the system counts it
// (the second field of its schedstat); zero where the system does not say.
std::chrono::nanoseconds waitedForProcessor()
{
    std::FILE* f = std::fopen("/proc/thread-self/schedstat", "re");
    if (!f)
        return {};
    unsigned long long running = 0, waiting = 0;
    const bool read = std::fscanf(f, "%llu %llu", &running, &waiting) == 2;
    std::fclose(f);
    return std::chrono::nanoseconds(read ? waiting : 0);
}

} // namespace

void OwnTime::start()
{
    m_wall = std::chrono::steady_clock::now();
    m_waited = waitedForProcessor();
}

std::chrono::milliseconds OwnTime::elapsed() const
{
    const auto wall = std::chrono::steady_clock::now() - m_wall;
    const auto waited = waitedForProcessor() - m_waited;
    return std::chrono::duration_cast<std::chrono::milliseconds>(wall > waited ? wall - waited : wall.zero());
}
