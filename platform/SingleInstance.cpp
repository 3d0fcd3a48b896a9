#include "platform/SingleInstance.h"
#include "platform/Paths.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Text of the lock file: the holder's process number, program and host, one per line.
QByteArray holderText(const QString& program)
{
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    return QByteArray::number(qint64(::getpid())) + '\n' + program.toUtf8() + '\n' + QByteArray(host) + '\n';
}
} // namespace

SingleInstance::SingleInstance(const QString& program) : m_program(program)
{
    const Paths::Folder folder = Paths::runtimeFolder();
    m_path = Paths::join(folder.path, program + QStringLiteral(".lock"));
    if (!folder.ok())
        m_problem = folder.error;
}

SingleInstance::~SingleInstance()
{
    if (m_fd < 0)
        return;
    // The name goes while the lock is still held, and only when it is still ours.
    const QByteArray native = QFile::encodeName(m_path);
    struct stat mine {}, named {};
    if (::fstat(m_fd, &mine) == 0 && ::lstat(native.constData(), &named) == 0 && sameFile(mine, named))
        ::unlink(native.constData());
    ::close(m_fd);
}

SingleInstance::Claim SingleInstance::cannot(const QString& why)
{
    m_problem = why;
    return Claim::CannotLock;
}

SingleInstance::Claim SingleInstance::claim()
{
    if (m_fd >= 0)
        return Claim::Acquired;
    if (!m_problem.isEmpty())
        return Claim::CannotLock; // never a lock in a folder others control
    const QByteArray native = QFile::encodeName(m_path);
    // Each pass either takes the lock or clears away what stood under the name; a copy that
    // starts or ends meanwhile only costs another pass.
    for (int pass = 0; pass < 8; ++pass) {
        // O_NOFOLLOW: a link under the name is never opened through; O_NONBLOCK: nor is a FIFO waited on.
        const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                              S_IRUSR | S_IWUSR);
        if (fd < 0) {
            const int error = errno;
            // A link, or a file of ours that we may not write: not a lock anybody holds.
            if ((error == ELOOP || error == EACCES) && ::unlink(native.constData()) == 0)
                continue;
            if (error == ELOOP && errno == ENOENT)
                continue; // the link went by itself
            return cannot(QStringLiteral("%1 cannot be created: %2").arg(m_path, systemReason(error)));
        }
        struct stat opened {};
        if (::fstat(fd, &opened) != 0) {
            const int error = errno;
            ::close(fd);
            return cannot(QStringLiteral("%1 cannot be examined: %2").arg(m_path, systemReason(error)));
        }
        if (!S_ISREG(opened.st_mode)) {
            ::close(fd);
            if (::unlink(native.constData()) != 0 && errno != ENOENT)
                return cannot(QStringLiteral("%1 is not a file and cannot be removed: %2").arg(m_path, systemReason(errno)));
            continue;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK)
                return Claim::AnotherRuns;
            return cannot(QStringLiteral("%1 cannot be locked: %2").arg(m_path, systemReason(error)));
        }
        // A copy that was ending may have removed the name between the open and the lock.
        struct stat named {};
        if (::lstat(native.constData(), &named) != 0 || !sameFile(opened, named)) {
            ::close(fd);
            continue;
        }
        // The text is for people; the lock is the flock, so a failed write changes nothing.
        const QByteArray text = holderText(m_program);
        if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, text.constData(), size_t(text.size()), 0) < 0)
            ::ftruncate(fd, 0);
        m_fd = fd;
        return Claim::Acquired;
    }
    return cannot(QStringLiteral("%1 cannot be taken: it keeps changing").arg(m_path));
}

bool SingleInstance::acquire() { return claim() == Claim::Acquired; }
