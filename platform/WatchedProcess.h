#pragma once
#include <chrono>
#include <optional>
#include <vector>
#include <sys/types.h>

// A process of the program's (or below it), held by a descriptor of its own (a pidfd) from the
// moment it is taken: once it has ended, its id may be given to another process, and nothing here
// ever reads or ends that one.
class WatchedProcess {
public:
    // Holds the process that has the id `pid` now; none when there is no such process or the
    // system gives no descriptor for it.
    static std::optional<WatchedProcess> hold(pid_t pid);
    WatchedProcess(WatchedProcess&& other) noexcept;
    WatchedProcess& operator=(WatchedProcess&& other) noexcept;
    WatchedProcess(const WatchedProcess&) = delete;
    WatchedProcess& operator=(const WatchedProcess&) = delete;
    ~WatchedProcess();

    pid_t pid() const { return m_pid; }
    // Whether it has ended (it may not have been waited for yet).
    bool ended() const;
    // The processor time (user and system) its main thread has had so far; none once it has ended.
    std::optional<std::chrono::milliseconds> mainThreadTime() const;
    // The processor time (user and system) all its threads have had so far; none once it has ended.
    std::optional<std::chrono::milliseconds> processTime() const;
    // How long each of its threads other than the main one has run so far (the system's
    // schedstat), and how often it went to sleep (gave its processor up to wait for something;
    // one taken from it by others is no sleep); empty once it has ended.
    struct ThreadTimes {
        pid_t tid = 0;
        std::chrono::nanoseconds running{0};
        unsigned long long sleeps = 0;
    };
    std::vector<ThreadTimes> otherThreads() const;
    // Ends it at once (SIGKILL). False when it had ended already or may not be ended.
    bool kill();

private:
    WatchedProcess(pid_t pid, int fd) : m_pid(pid), m_fd(fd) {}
    pid_t m_pid = 0;
    int m_fd = -1;
};
