/*
 * Holds a process by its pidfd and reads its times from /proc, which knows processes by id only.
 * Each reader therefore asks ended() before and after reading: while the process has not ended its
 * id cannot pass to another, so what was read in between is its own. kill() goes through the
 * descriptor and needs no such check. An object that was moved from has no descriptor and counts
 * as ended.
 */
#include "platform/WatchedProcess.h"
#include "platform/SystemFiles.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

std::optional<WatchedProcess> WatchedProcess::hold(pid_t pid)
{
    if (pid <= 0)
        return std::nullopt;
    const int fd = int(::syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0)
        return std::nullopt;
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    return WatchedProcess(pid, fd);
}

// The source is left with descriptor -1, so only one of the two objects closes it.
WatchedProcess::WatchedProcess(WatchedProcess&& other) noexcept
    : m_pid(std::exchange(other.m_pid, 0)), m_fd(std::exchange(other.m_fd, -1))
{
}

WatchedProcess& WatchedProcess::operator=(WatchedProcess&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_pid = std::exchange(other.m_pid, 0);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

WatchedProcess::~WatchedProcess()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool WatchedProcess::ended() const
{
    if (m_fd < 0)
        return true;
    pollfd p{m_fd, POLLIN, 0};
    // A pidfd turns readable when its process ends, and the zero timeout makes this a mere look. A
    // failed poll (-1) counts as ended too.
    return ::poll(&p, 1, 0) != 0;
}

namespace {

// The processor time a /proc stat file counts: "pid (name) state ppid ...": the name may hold
// blanks and parentheses; utime and stime are the 14th and 15th fields, in clock ticks.
std::optional<std::chrono::milliseconds> statTime(const std::string& path)
{
    const std::string line = readSystemFile(path);
    // The last parenthesis ends the name: in "7 (a) b) S 1" the fields go on at "S".
    const size_t close = line.rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    const char* p = line.c_str() + close + 1;
    unsigned long long user = 0, system = 0;
    // Skips eleven fields, the 3rd (state) to the 13th, to reach the 14th and 15th.
    if (std::sscanf(p, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &user, &system) != 2)
        return std::nullopt;
    static const long ticks = ::sysconf(_SC_CLK_TCK);
    // At 100 ticks a second, 150 user and 50 system ticks give 200 * 1000 / 100 = 2000 ms.
    return std::chrono::milliseconds((user + system) * 1000 / static_cast<unsigned long long>(ticks > 0 ? ticks : 100));
}

} // namespace

std::optional<std::chrono::milliseconds> WatchedProcess::mainThreadTime() const
{
    if (ended())
        return std::nullopt;
    const std::string pid = std::to_string(m_pid);
    const auto time = statTime("/proc/" + pid + "/task/" + pid + "/stat");
    // Read after the process ended, the id may have named another one.
    return ended() ? std::nullopt : time;
}

std::optional<std::chrono::milliseconds> WatchedProcess::processTime() const
{
    if (ended())
        return std::nullopt;
    const auto time = statTime("/proc/" + std::to_string(m_pid) + "/stat");
    return ended() ? std::nullopt : time;
}

std::vector<WatchedProcess::ThreadTimes> WatchedProcess::otherThreads() const
{
    std::vector<ThreadTimes> threads;
    if (ended())
        return threads;
    const std::string task = "/proc/" + std::to_string(m_pid) + "/task";
    DIR* dir = ::opendir(task.c_str());
    if (!dir)
        return threads;
    while (const dirent* entry = ::readdir(dir)) {
        const pid_t tid = pid_t(std::atoi(entry->d_name));
        // "." and ".." come out of atoi() as 0 and are skipped here as well.
        if (tid <= 0 || tid == m_pid)
            continue;
        const std::string folder = task + "/" + entry->d_name;
        unsigned long long running = 0, sleeps = 0;
        const std::string times = readSystemFile(folder + "/schedstat");
        const std::string status = readSystemFile(folder + "/status");
        // The leading line end keeps "nonvoluntary_ctxt_switches:" from matching.
        const size_t at = status.find("\nvoluntary_ctxt_switches:");
        if (std::sscanf(times.c_str(), "%llu", &running) == 1 && at != std::string::npos
            && std::sscanf(status.c_str() + at, " voluntary_ctxt_switches: %llu", &sleeps) == 1)
            threads.push_back({tid, std::chrono::nanoseconds(running), sleeps});
    }
    ::closedir(dir);
    // The whole list is dropped, as some entries may have been read under a reused id.
    if (ended())
        threads.clear();
    return threads;
}

bool WatchedProcess::kill()
{
    if (m_fd < 0)
        return false;
    return ::syscall(SYS_pidfd_send_signal, m_fd, SIGKILL, nullptr, 0) == 0;
}
