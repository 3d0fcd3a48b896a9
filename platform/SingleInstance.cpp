#include "platform/SingleInstance.h"
#include "platform/Paths.h"

SingleInstance::SingleInstance(const QString& program) : SingleInstance(program, Paths::runtimeFolder()) {}

SingleInstance::SingleInstance(const QString& program, const Paths::Folder& folder)
    : m_lock(Paths::join(folder.path, program + QStringLiteral(".lock")), program), m_problem(folder.error)
{
}

SingleInstance::Claim SingleInstance::claim()
{
    if (m_lock.held())
        return Claim::Acquired;
    if (!m_problem.isEmpty())
        return Claim::CannotLock; // never a lock in a folder others control
    switch (m_lock.tryTake()) {
    case LockFile::Take::Taken: return Claim::Acquired;
    case LockFile::Take::HeldElsewhere: return Claim::AnotherRuns;
    case LockFile::Take::Failed: break;
    }
    m_problem = m_lock.problem();
    return Claim::CannotLock;
}

bool SingleInstance::acquire() { return claim() == Claim::Acquired; }
