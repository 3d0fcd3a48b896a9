#pragma once
#include "platform/LockFile.h"
#include "platform/Paths.h"

#include <QString>

// "Is another copy of this program running?" through <program>.lock in Paths::runtimeFolder(),
// a LockFile: only a live copy keeps a new start out, and the lock ends with its process however
// the process ends. Whatever else stands under the name is taken over as LockFile says.
class SingleInstance {
public:
    enum class Claim { Acquired, AnotherRuns, CannotLock };

    explicit SingleInstance(const QString& program);
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Acquired: this process is the only instance and holds the lock until destroyed.
    // AnotherRuns: a live process holds the lock. CannotLock: the lock folder is unusable or
    // the lock file cannot be made; problem() says why, with the path and the system's reason.
    Claim claim();
    // True when this process is the only instance (claim() == Acquired).
    bool acquire();
    bool held() const { return m_lock.held(); }
    QString problem() const { return m_problem; }
    QString lockPath() const { return m_lock.path(); }

private:
    SingleInstance(const QString& program, const Paths::Folder& folder);

    LockFile m_lock;
    QString m_problem;
};
