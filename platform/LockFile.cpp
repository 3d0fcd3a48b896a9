#include "platform/LockFile.h"
#include "engines/files/PartFile.h"
#include "engines/files/SystemFacts.h"
#include "engines/show/LocalNames.h"
#include "platform/TextFiles.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>

namespace {
QByteArray holderText(const QString& holder)
{
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    return QByteArray::number(qint64(::getpid())) + '\n' + holder.toUtf8() + '\n' + QByteArray(host) + '\n';
}

// Whether the system's table of locks (/proc/locks) lists a lock of any kind (flock, a record
// lock, an open file's lock, a lease; held or waited for) on the file `st` describes; nullopt
// when the table cannot be read. The table names the device of the file system that holds the
// lock; a stacked one (overlayfs) may give a file the device of a layer beneath, but its folders
// always its own, so the folder's device `folderDev` counts too.
std::optional<bool> lockedInTable(const struct stat& st, dev_t folderDev)
{
    QFile table(QStringLiteral("/proc/locks"));
    if (!table.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Each line: "N: [-> ]KIND MODE ACCESS PID MAJOR:MINOR:INODE START END", the device numbers
    // in hex, the inode in decimal.
    for (const QByteArray& line : table.readAll().split('\n')) {
        for (const QByteArray& field : line.simplified().split(' ')) {
            const QList<QByteArray> parts = field.split(':');
            if (parts.size() != 3)
                continue;
            bool ok[3] = {};
            const unsigned long long devMajor = parts[0].toULongLong(&ok[0], 16);
            const unsigned long long devMinor = parts[1].toULongLong(&ok[1], 16);
            const unsigned long long inode = parts[2].toULongLong(&ok[2], 10);
            if (!ok[0] || !ok[1] || !ok[2] || inode != st.st_ino)
                continue;
            for (const dev_t dev : {st.st_dev, folderDev})
                if (devMajor == major(dev) && devMinor == minor(dev))
                    return true;
        }
    }
    return false;
}

// Whether `native` still names the file open as `fd`.
bool stillNamed(const QByteArray& native, int fd)
{
    struct stat opened {}, named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(native.constData(), &named) == 0 && sameFile(opened, named);
}
} // namespace

LockFile::Unopened LockFile::clearUnopened(const QByteArray& native, const struct stat& named) const
{
    // Under a lock on the folder, so that two starts never both clear the name, the later one
    // the new file of the earlier. A process that can open the file (its owner's) and locks it
    // between the look at the table and the removal is not seen; its lock then ends up on a file
    // without a name.
    const QByteArray folder = LocalNames::encode(QFileInfo(m_path).absolutePath());
    // Held for a moment by each start; one that stays held (a start stopped midway) is waited
    // for within a bound.
    const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return Unopened::Unknown;
    if (const int error = PartFile::lockWithinBound(dirFd); error != 0) {
        ::close(dirFd);
        errno = error;
        return error == EWOULDBLOCK ? Unopened::FolderBusy : Unopened::Unknown;
    }
    Unopened result = Unopened::Cleared;  // also when the name changed meanwhile: look again
    struct stat now {}, dir {};
    if (::lstat(native.constData(), &now) == 0 && sameFile(now, named)) {
        const std::optional<bool> locked =
            ::fstat(dirFd, &dir) == 0 ? lockedInTable(named, dir.st_dev) : std::nullopt;
        if (!locked)
            result = Unopened::Unknown;
        else if (*locked)
            result = Unopened::Held;
        else if (::unlink(native.constData()) != 0 && errno != ENOENT)
            result = Unopened::Stays;
    }
    const int error = errno;
    ::close(dirFd);
    errno = error;
    return result;
}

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
            if (error == EACCES || error == EPERM) {
                // Not ours to open (another user's, left by a run under sudo): the folder is ours,
                // so the name may go once the system's table shows no lock on the file.
                switch (clearUnopened(native, named)) {
                case Unopened::Cleared: continue;
                case Unopened::Held: return Take::HeldElsewhere;
                case Unopened::Unknown: break;
                case Unopened::FolderBusy:
                    return failed(QStringLiteral("cannot be taken over while another program keeps its folder locked"), EWOULDBLOCK);
                case Unopened::Stays:
                    return failed(QStringLiteral("was left by a program that ended and cannot be removed"), errno);
                }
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
