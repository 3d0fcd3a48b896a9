#include "platform/SingleInstance.h"
#include "platform/Paths.h"

#include <QLockFile>

SingleInstance::SingleInstance(const QString& program)
{
    const Paths::Folder folder = Paths::runtimeFolder();
    m_path = Paths::join(folder.path, program + QStringLiteral(".lock"));
    if (!folder.ok())
        m_problem = folder.error;
    m_lock = std::make_unique<QLockFile>(m_path);
    m_lock->setStaleLockTime(0); // a lock whose process is gone is taken over
}

SingleInstance::~SingleInstance() = default;

SingleInstance::Claim SingleInstance::claim()
{
    if (m_lock->isLocked())
        return Claim::Acquired;
    if (!m_problem.isEmpty())
        return Claim::CannotLock; // never a lock in a folder others control
    if (m_lock->tryLock(0))
        return Claim::Acquired;
    switch (m_lock->error()) {
    case QLockFile::LockFailedError:
        return Claim::AnotherRuns;
    case QLockFile::PermissionError:
        m_problem = QStringLiteral("%1 cannot be created: permission denied").arg(m_path);
        return Claim::CannotLock;
    default:
        m_problem = QStringLiteral("%1 cannot be created").arg(m_path);
        return Claim::CannotLock;
    }
}

bool SingleInstance::acquire() { return claim() == Claim::Acquired; }

bool SingleInstance::held() const { return m_lock->isLocked(); }
