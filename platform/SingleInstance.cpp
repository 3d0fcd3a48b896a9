#include "platform/SingleInstance.h"
#include "platform/Paths.h"

#include <QLockFile>

SingleInstance::SingleInstance(const QString& program)
    : m_lock(std::make_unique<QLockFile>(Paths::join(Paths::runtimeDir(), program + QStringLiteral(".lock"))))
{
    m_lock->setStaleLockTime(0); // a lock whose process is gone is taken over
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::acquire()
{
    if (m_lock->isLocked())
        return true;
    return m_lock->tryLock(0);
}

bool SingleInstance::held() const { return m_lock->isLocked(); }
