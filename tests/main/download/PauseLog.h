#pragma once
#include "platform/Clock.h"

#include <numeric>
#include <vector>

// The real clock, keeping the waits it is asked for while `keeping`: what the code under test
// waits of itself, whatever a busy machine adds to it.
struct PauseLog final : RealClock {
    bool keeping = false;
    std::vector<int> asked;
    void pause(const int& ms) override
    {
        if (keeping)
            asked.push_back(ms);
        RealClock::pause(ms);
    }
    int total() const { return std::accumulate(asked.begin(), asked.end(), 0); }
};
