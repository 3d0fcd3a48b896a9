#include "engines/files/PartFile.h"
#include "engines/files/SystemFacts.h"

#include <QRandomGenerator>
#include <QtGlobal>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kLetters = 6;

// A new part file in the folder `folder`, locked, its name in `entry`; -1 with errno on failure.
int makeLocked(int folder, const PartFile::Name& name, QByteArray& entry)
{
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int pass = 0; pass < 100; ++pass) {
        entry = name.prefix;
        for (int i = 0; i < kLetters; ++i)
            entry += kAlphabet[QRandomGenerator::global()->bounded(int(sizeof kAlphabet - 1))];
        entry += name.suffix;
        const int fd = ::openat(folder, entry.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return -1;
        // A sweep in another process may have found it in the instant before the lock.
        struct stat st {};
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &st) == 0 && st.st_nlink > 0)
            return fd;
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

} // namespace

PartFile::PartFile(const QByteArray& folder, mode_t mode, const Name& name)
    : m_folder(::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC))
{
    if (m_folder >= 0)
        m_fd = makeLocked(m_folder, name, m_name);
    if (m_fd < 0) {
        m_error = errno;
        m_name.clear();
        drop();
        return;
    }
    m_path = folder + '/' + m_name;
    ::fchmod(m_fd, mode);
}

PartFile::~PartFile() { drop(); }

void PartFile::drop()
{
    // Through the folder's descriptor: found also where the folder was renamed or another file
    // system was mounted over it meanwhile.
    if (!m_placed && !m_name.isEmpty())
        ::unlinkat(m_folder, m_name.constData(), 0);
    m_name.clear();
    m_path.clear();
    for (int* fd : {&m_fd, &m_holder, &m_folder}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

mode_t PartFile::ordinaryMode()
{
    constexpr mode_t kPrivate = S_IRUSR | S_IWUSR;
    // The "Umask:" line of the process's status: the mask as it stands, without setting it.
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return kPrivate;
    char text[4096];
    ssize_t size = 0;
    for (ssize_t n; size < ssize_t(sizeof text - 1) && (n = ::read(fd, text + size, sizeof text - 1 - size)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        size += n;
    }
    ::close(fd);
    text[size] = '\0';
    const char* line = std::strstr(text, "\nUmask:");
    if (!line)
        return kPrivate;
    char* end = nullptr;
    const unsigned long mask = std::strtoul(line + 7, &end, 8);
    if (end == line + 7 || mask > 0777)
        return kPrivate;
    return mode_t(0666 & ~mask);
}

namespace {

// The folder a path names its file in.
QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

// NoReplace, step by step: the rename's flag, else a link, else a rename while the name is free,
// under the folder's lock.
int putWithoutReplacing(const QByteArray& part, const QByteArray& target)
{
    if (::renameat2(AT_FDCWD, part.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    // EINVAL: the file system knows no such flag; ENOSYS: the kernel knows no renameat2.
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    if (::link(part.constData(), target.constData()) == 0) {
        ::unlink(part.constData());
        return 0;
    }
    // EPERM: the file system makes no links (FAT, exFAT); the others: it does not say so.
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS)
        return errno;
    // Neither way: the name is looked at, then renamed to, with the target folder's flock held
    // throughout. Every put of this kind takes that lock, so no two of them look at one name at
    // once and none replaces a file another put just made. The kernel keeps flock locks itself,
    // FUSE file systems included, and lets go of them with the process.
    const int lock = ::open(folderOf(target).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock < 0)
        return errno;
    int error = 0;
    while (::flock(lock, LOCK_EX) != 0 && (error = errno) == EINTR)
        error = 0;
    struct stat there {};
    if (error == 0) {
        if (::lstat(target.constData(), &there) == 0)
            error = EEXIST;
        else if (errno != ENOENT)
            error = errno;
        else if (::rename(part.constData(), target.constData()) != 0)
            error = errno;
    }
    ::close(lock);
    return error;
}

} // namespace

int PartFile::putInPlace(const QByteArray& target, Put how)
{
    if (m_name.isEmpty())
        return m_error ? m_error : EBADF;
    int error = 0;
    if (m_fd >= 0) {
        // The lock stays on a second descriptor until the part name is gone.
        m_holder = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
        error = ::close(m_fd) == 0 ? 0 : errno;
        m_fd = -1;
    }
    if (error == 0) {
        if (how == Put::Replace)
            error = ::rename(m_path.constData(), target.constData()) == 0 ? 0 : errno;
        else if ((error = putWithoutReplacing(m_path, target)) == EEXIST)
            return error;  // the whole file stays, for another name
    }
    m_placed = error == 0;
    drop();
    return error;
}

bool PartFile::isPartName(const char* entry, const Name& name)
{
    const size_t prefix = size_t(name.prefix.size()), suffix = size_t(name.suffix.size());
    if (std::strlen(entry) != prefix + kLetters + suffix || std::strncmp(entry, name.prefix.constData(), prefix) != 0
        || std::strcmp(entry + prefix + kLetters, name.suffix.constData()) != 0)
        return false;
    for (size_t i = prefix; i < prefix + kLetters; ++i) {
        const char c = entry[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

void PartFile::sweepStale(const QByteArray& folder, const Name& name)
{
    const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return;
    DIR* dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        if (!isPartName(entry->d_name, name))
            continue;
        struct stat named {};
        // Looked at before the open: a FIFO or a device is never opened.
        if (::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode)
            || named.st_uid != ::geteuid())
            continue;
        const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened {}, still {};
        if (::fstat(fd, &opened) == 0 && sameFile(opened, named) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            && ::fstatat(dirFd, entry->d_name, &still, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(opened, still)) {
            if (::unlinkat(dirFd, entry->d_name, 0) == 0)
                qInfo("removed %s/%s, left by a run that was ended outright", folder.constData(), entry->d_name);
        }
        ::close(fd);
    }
    ::closedir(dir);
}
