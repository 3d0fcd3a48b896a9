#pragma once
// The window manager this binary started (TestX::windowManagerProcess), or a program's process,
// held from a core for a while, as a busy machine holds it: it answers nothing meanwhile, and all
// of it once let go.
#include <chrono>
#include <csignal>
#include <thread>

namespace TestX {

// Keeps the process `pid` from running while held (SIGSTOP); a pid of 0 holds nothing.
class StoppedProcess {
public:
    explicit StoppedProcess(pid_t pid) : m_pid(pid)
    {
        if (m_pid > 0)
            ::kill(m_pid, SIGSTOP);
    }
    ~StoppedProcess()
    {
        if (m_pid > 0)
            ::kill(m_pid, SIGCONT);
    }
    StoppedProcess(const StoppedProcess&) = delete;
    StoppedProcess& operator=(const StoppedProcess&) = delete;

private:
    pid_t m_pid;
};

// Keeps the window manager from running while held.
using StoppedWindowManager = StoppedProcess;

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
