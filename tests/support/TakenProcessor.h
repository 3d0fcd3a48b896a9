#pragma once
// The processor the calling thread runs on, taken by processes that spin on it, as a busy machine
// takes it: the thread, kept to that processor, gets its share of it only. Undone as it goes.
#include <csignal>
#include <cstdio>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

class TakenProcessor {
public:
    // `spinners` processes spin beside the calling thread on its processor.
    explicit TakenProcessor(int spinners)
    {
        const int cpu = sched_getcpu();
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        if (cpu < 0 || sched_getaffinity(0, sizeof m_before, &m_before) != 0 || sched_setaffinity(0, sizeof one, &one) != 0)
            return;
        m_kept = true;
        for (int i = 0; i < spinners; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                for (;;) {
                }
            }
            if (pid > 0)
                m_spinners.push_back(pid);
        }
    }
    ~TakenProcessor()
    {
        for (const pid_t pid : m_spinners) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (m_kept)
            sched_setaffinity(0, sizeof m_before, &m_before);
    }
    TakenProcessor(const TakenProcessor&) = delete;
    TakenProcessor& operator=(const TakenProcessor&) = delete;

    // Whether the thread is kept to its processor with every spinner beside it.
    bool taken(int spinners) const { return m_kept && int(m_spinners.size()) == spinners; }

    // Whether the system counts a thread's wait for a processor (the thread's own time is then
    // less than the wall time while it waits).
    static bool waitsCounted()
    {
        std::FILE* f = std::fopen("/proc/thread-self/schedstat", "re");
        if (f)
            std::fclose(f);
        return f != nullptr;
    }

private:
    cpu_set_t m_before;
    bool m_kept = false;
    std::vector<pid_t> m_spinners;
};
