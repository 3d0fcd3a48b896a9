#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// The longest bound any one wait of a test may have: past it the wait is a hang. CTest's bound of
// every test binary leaves room for two of them past the binary's own run time (cmake/Tarvek.cmake
// reads the number from this line), so a hang is told by the guard that meets it.
inline constexpr std::chrono::seconds kLongestHang{240};

// Ends the test binary, saying what hung, when a step it guards has not returned within the
// bound: a step that waits for something that never comes fails the run instead of holding it.
// The bound only tells a hang (minutes), never slowness.
class HangGuard {
public:
    explicit HangGuard(std::string what, std::chrono::seconds bound = std::chrono::seconds(180))
        : HangGuard([what = std::move(what)] { return what; }, bound)
    {
    }
    // `what` is asked when the bound is met.
    HangGuard(std::function<std::string()> what, std::chrono::seconds bound)
        : m_what(std::move(what)), m_thread([this, bound] {
              std::unique_lock<std::mutex> lock(m_lock);
              if (!m_ended.wait_for(lock, bound, [this] { return m_done; })) {
                  std::fprintf(stderr, "HUNG: %s (no return in %lld s)\n", m_what().c_str(),
                               static_cast<long long>(bound.count()));
                  std::fflush(stderr);
                  std::_Exit(1);
              }
          })
    {
    }
    ~HangGuard()
    {
        {
            const std::lock_guard<std::mutex> lock(m_lock);
            m_done = true;
        }
        m_ended.notify_all();
        m_thread.join();
    }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;

private:
    std::function<std::string()> m_what;
    std::mutex m_lock;
    std::condition_variable m_ended;
    bool m_done = false;
    std::thread m_thread;
};
