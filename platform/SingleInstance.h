#pragma once
#include <QString>
#include <memory>

class QLockFile;

// "Is another instance of this program running?" through a lock file in Paths::runtimeFolder().
class SingleInstance {
public:
    enum class Claim { Acquired, AnotherRuns, CannotLock };

    explicit SingleInstance(const QString& program);
    ~SingleInstance();
    // Acquired: this process is the only instance and holds the lock until destroyed.
    // AnotherRuns: a live process holds the lock. CannotLock: the lock folder is unusable or
    // the lock file cannot be made; problem() says why, with the path.
    Claim claim();
    // True when this process is the only instance (claim() == Acquired).
    bool acquire();
    bool held() const;
    QString problem() const { return m_problem; }
    QString lockPath() const { return m_path; }
private:
    QString m_path;
    QString m_problem;
    std::unique_ptr<QLockFile> m_lock;
};
