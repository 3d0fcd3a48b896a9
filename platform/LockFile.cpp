#include "platform/LockFile.h"
#include "engines/files/SystemFacts.h"
#include "engines/show/LocalNames.h"
#include "platform/TextFiles.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {
QByteArray holderText(const QString& holder)
{
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    return QByteArray::number(qint64(::getpid())) + '\n' + holder.toUtf8() + '\n' + QByteArray(host) + '\n';
}

// Whether `native` still names the file open as `fd`.
bool stillNamed(const QByteArray& native, int fd)
{
    struct stat opened {}, named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(native.constData(), &named) == 0 && sameFile(opened, named);
}
} // namespace

LockFile::LockFile(QString path, QString holder) : m_path(std::move(path)), m_holder(std::move(holder)) {}

LockFile::~LockFile() { release(); }

void LockFile::release()
{
    if (m_fd < 0)
        return;
    // The name goes while the lock is still held, and only when it is still ours.
    const QByteArray native = LocalNames::encode(m_path);
    if (stillNamed(native, m_fd))
        ::unlink(native.constData());
    ::close(m_fd);
    m_fd = -1;
}

LockFile::Take LockFile::failed(const QString& what, int error)
{
    m_problem = QStringLiteral("%1 %2: %3").arg(m_path, what, systemReason(error));
    return Take::Failed;
}

LockFile::Take LockFile::tryTake()
{
    if (m_fd >= 0)
        return Take::Taken;
    m_problem.clear();
    const QByteArray native = LocalNames::encode(m_path);
    bool modeGivenBack = false;
    // Each pass either takes the lock, finds its holder, or clears away what stood under the
    // name; a process that takes or lets go of the lock meanwhile only costs another pass.
    for (int pass = 0; pass < 8; ++pass) {
        struct stat named {};
        if (::lstat(native.constData(), &named) != 0) {
            if (errno != ENOENT)
                return failed(QStringLiteral("cannot be examined"), errno);
            // O_EXCL: a file that appeared meanwhile is looked at in the next pass instead.
            const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                                  S_IRUSR | S_IWUSR);
            if (fd < 0) {
                if (errno == EEXIST)
                    continue;
                return failed(QStringLiteral("cannot be created"), errno);
            }
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                const int error = errno;
                ::close(fd);
                if (error != EWOULDBLOCK)
                    return failed(QStringLiteral("cannot be locked"), error); // a file nobody holds
                continue; // another process took it for one left over, and clears it away
            }
            // Another process may have found the new file before the lock and cleared it away;
            // the lock counts only while the name is still this file.
            if (!stillNamed(native, fd)) {
                ::close(fd);
                continue;
            }
            // The text is for people; the lock is the flock, so a failed write changes nothing.
            const QByteArray text = holderText(m_holder);
            if (::pwrite(fd, text.constData(), size_t(text.size()), 0) != text.size())
                ::ftruncate(fd, 0);
            m_fd = fd;
            return Take::Taken;
        }
        if (S_ISDIR(named.st_mode)) {
            m_problem = QStringLiteral("%1 is a folder, so the lock file cannot be made under that name").arg(m_path);
            return Take::Failed;
        }
        if (!S_ISREG(named.st_mode)) {
            // A link, socket, FIFO or device: no lock of ours, so nobody holds it.
            if (::unlink(native.constData()) != 0 && errno != ENOENT)
                return failed(QStringLiteral("is not a file and cannot be removed"), errno);
            continue;
        }
        // O_RDONLY is enough for the lock; O_NONBLOCK and O_NOFOLLOW: if the name changed to a
        // FIFO or a link since it was looked at, it is neither waited on nor followed.
        const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            const int error = errno;
            if (error == ENOENT || error == ELOOP || error == ENXIO)
                continue;
            // Our own file made unreadable (chmod 000): its mode is put back to see whether it is
            // held. Never for a file that also has other names, whose mode is not ours to change.
            if (error == EACCES && !modeGivenBack && named.st_uid == ::geteuid() && named.st_nlink == 1
                && ::chmod(native.constData(), S_IRUSR | S_IWUSR) == 0) {
                modeGivenBack = true;
                continue;
            }
            return failed(QStringLiteral("cannot be opened"), error);
        }
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || !sameFile(opened, named)) {
            ::close(fd);
            continue;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK)
                return Take::HeldElsewhere;
            return failed(QStringLiteral("cannot be locked"), error);
        }
        // Nobody holds it. It goes while it is locked here, so nobody takes it meanwhile, and a
        // new file takes its place: one that has other names is never written through.
        int error = 0;
        if (stillNamed(native, fd) && ::unlink(native.constData()) != 0)
            error = errno;
        ::close(fd);
        if (error != 0 && error != ENOENT)
            return failed(QStringLiteral("was left by a program that ended and cannot be removed"), error);
    }
    m_problem = QStringLiteral("%1 cannot be taken: it keeps changing").arg(m_path);
    return Take::Failed;
}

qint64 LockFile::holderPid() const
{
    const TextFiles::RawRead r = TextFiles::readRegular(m_path, 4096);
    if (r.outcome != TextFiles::ReadOutcome::Read)
        return 0;
    bool ok = false;
    const qint64 pid = r.data.left(r.data.indexOf('\n')).trimmed().toLongLong(&ok);
    return ok && pid > 0 ? pid : 0;
}
