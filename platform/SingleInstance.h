#pragma once
#include <QString>

// "Is another copy of this program running?" through <program>.lock in Paths::runtimeFolder().
//
// The lock is an flock(2) on that file, held for the life of the object, so it ends with its
// process however the process ends. Only a live holder counts: whatever the file holds (nothing,
// other text, the number of a process that is gone or of another program) and however old it
// is, a lock nobody holds is stale and is taken over. A symbolic link or any other file that is
// not a regular file under the name is removed and replaced, never followed or written through.
// The holder writes "<pid>\n<program>\n<host>\n" into the file for people and tools, and removes
// the file when it lets go.
class SingleInstance {
public:
    enum class Claim { Acquired, AnotherRuns, CannotLock };

    explicit SingleInstance(const QString& program);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Acquired: this process is the only instance and holds the lock until destroyed.
    // AnotherRuns: a live process holds the lock. CannotLock: the lock folder is unusable or
    // the lock file cannot be made; problem() says why, with the path.
    Claim claim();
    // True when this process is the only instance (claim() == Acquired).
    bool acquire();
    bool held() const { return m_fd >= 0; }
    QString problem() const { return m_problem; }
    QString lockPath() const { return m_path; }

private:
    Claim cannot(const QString& why);

    QString m_program;
    QString m_path;
    QString m_problem;
    int m_fd = -1;
};
