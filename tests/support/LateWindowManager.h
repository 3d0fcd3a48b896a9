#pragma once
// The window manager this binary started (TestX::windowManagerProcess) held from a core for a
// while, as a busy machine holds it: it answers nothing meanwhile, and all of it once let go.
#include <chrono>
#include <csignal>
#include <thread>

namespace TestX {

// Holds the window manager stopped from now until `lateMs` have passed (a wait of a thread of its
// own: the caller may block meanwhile).
class LateWindowManager {
public:
    LateWindowManager(pid_t wm, int lateMs) : m_wm(wm)
    {
        ::kill(m_wm, SIGSTOP);
        m_thread = std::thread([this, lateMs] {
            std::this_thread::sleep_for(std::chrono::milliseconds(lateMs));
            ::kill(m_wm, SIGCONT);
        });
    }
    ~LateWindowManager()
    {
        m_thread.join();
        ::kill(m_wm, SIGCONT);
    }
    LateWindowManager(const LateWindowManager&) = delete;
    LateWindowManager& operator=(const LateWindowManager&) = delete;

private:
    pid_t m_wm;
    std::thread m_thread;
};

} // namespace TestX
