#pragma once
#include <chrono>

// The time the calling thread has had for itself since start(): the wall time less the time it
// stood ready to run while the machine's processors went to others. A thread waiting for events
// advances it as the wall clock does; one that a busy machine keeps from running hardly advances
// it. Where the system keeps no such count, it is the wall time. Read on the thread that started it.
class OwnTime {
public:
    void start();
    std::chrono::milliseconds elapsed() const;

private:
    std::chrono::steady_clock::time_point m_wall;
    std::chrono::nanoseconds m_waited{0};
};
