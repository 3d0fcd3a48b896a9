#pragma once
// The window manager this binary started (TestX::windowManagerProcess) held from a core for a
// while, as a busy machine holds it: it answers nothing meanwhile, and all of it once let go.
#include <chrono>
#include <csignal>
#include <thread>

namespace TestX {

// Keeps the window manager from running while held.
class StoppedWindowManager {
public:
    explicit StoppedWindowManager(pid_t wm) : m_wm(wm) { ::kill(m_wm, SIGSTOP); }
    ~StoppedWindowManager() { ::kill(m_wm, SIGCONT); }
    StoppedWindowManager(const StoppedWindowManager&) = delete;
    StoppedWindowManager& operator=(const StoppedWindowManager&) = delete;

private:
    pid_t m_wm;
};

// Holds the window manager stopped from now until `lateMs` have passed (a wait of a thread of its
// own: the caller may block meanwhile).
class LateWindowManager {
public:
    LateWindowManager(pid_t wm, int lateMs)
        : m_stopped(wm), m_thread([wm, lateMs] {
              std::this_thread::sleep_for(std::chrono::milliseconds(lateMs));
              ::kill(wm, SIGCONT);
          })
    {
    }
    ~LateWindowManager() { m_thread.join(); }
    LateWindowManager(const LateWindowManager&) = delete;
    LateWindowManager& operator=(const LateWindowManager&) = delete;

private:
    StoppedWindowManager m_stopped;
    std::thread m_thread;
};

} // namespace TestX
