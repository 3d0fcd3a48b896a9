#include "engines/files/PartFile.h"
#include "engines/files/SystemFacts.h"

#include <QRandomGenerator>
#include <QtGlobal>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kLetters = 6;

std::atomic<PartFile::LockCall> g_lockCall{nullptr};

// flock(2), or the stand-in a test put, tried again when a signal cut it short.
int lockFile(int fd, int operation)
{
    const PartFile::LockCall call = g_lockCall.load();
    int result = 0;
    do
        result = call ? call(fd, operation) : ::flock(fd, operation);
    while (result != 0 && errno == EINTR);
    return result;
}

// Whether a lock failed because the file system keeps none (NFS without its lock service says
// ENOLCK), not because of the file.
bool keepsNoLocks(int error) { return error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS; }

// Removes `entry` from `folder` if it is still the file open as `fd`.
void removeOwn(int folder, const char* entry, int fd)
{
    struct stat opened {}, named {};
    if (::fstat(fd, &opened) == 0 && ::fstatat(folder, entry, &named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(opened, named))
        ::unlinkat(folder, entry, 0);
}

// A new part file's name: the prefix, six random letters or digits, the unlocked mark where the
// file will have no lock, the suffix.
QByteArray newName(const PartFile::Name& name, bool locked)
{
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray entry = name.prefix;
    for (int i = 0; i < kLetters; ++i)
        entry += kAlphabet[QRandomGenerator::global()->bounded(int(sizeof kAlphabet - 1))];
    if (!locked)
        entry += name.unlocked;
    return entry + name.suffix;
}

// A new part file in the folder `folder`, its name in `entry`: locked, or where the file system
// keeps no locks, unlocked under a name that says so; -1 with errno on failure, and then no file
// is left.
int makePart(int folder, const PartFile::Name& name, QByteArray& entry)
{
    bool locked = true;
    for (int pass = 0; pass < 100; ++pass) {
        entry = newName(name, locked);
        const int fd = ::openat(folder, entry.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return -1;
        if (!locked)
            return fd;
        // Held already: a sweep in another process found it in the instant before the lock, and
        // takes it away.
        const int error = lockFile(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
        if (error == EWOULDBLOCK) {
            ::close(fd);
            continue;
        }
        // No locks here: a sweep elsewhere that can lock would take this name for a part left
        // behind. The file is made again under the name a sweep judges by its age.
        if (keepsNoLocks(error)) {
            removeOwn(folder, entry.constData(), fd);
            ::close(fd);
            locked = false;
            continue;
        }
        struct stat st {};
        if (error != 0 || ::fstat(fd, &st) != 0) {
            const int failure = error != 0 ? error : errno;
            removeOwn(folder, entry.constData(), fd);
            ::close(fd);
            errno = failure;
            return -1;
        }
        if (st.st_nlink > 0)
            return fd;
        ::close(fd);  // swept in the instant before the lock
    }
    errno = EEXIST;
    return -1;
}

} // namespace

void PartFile::setLockCall(LockCall call) { g_lockCall.store(call); }

PartFile::PartFile(const QByteArray& folder, mode_t mode, const Name& name)
    : m_folder(::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC))
{
    if (m_folder >= 0)
        m_fd = makePart(m_folder, name, m_name);
    if (m_fd < 0) {
        m_error = errno;
        m_name.clear();
        drop();
        return;
    }
    m_path = folder + '/' + m_name;
    ::fchmod(m_fd, mode);
}

int PartFile::lockWithinBound(int fd, const StillWanted& stillWanted)
{
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + milliseconds(kLockWaitMs);
    for (;;) {
        if (lockFile(fd, LOCK_EX | LOCK_NB) == 0)
            return 0;
        if (errno != EWOULDBLOCK)
            return errno;
        if (stillWanted && !stillWanted())
            return ECANCELED;
        if (steady_clock::now() >= deadline)
            return EWOULDBLOCK;
        std::this_thread::sleep_for(milliseconds(20));
    }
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
int putWithoutReplacing(const QByteArray& part, const QByteArray& target, const PartFile::StillWanted& stillWanted)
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
    // FUSE file systems included, and lets go of them with the process. Where the file system
    // keeps no locks the put is refused: unguarded, it could replace another program's file.
    const int lock = ::open(folderOf(target).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock < 0)
        return errno;
    int error = PartFile::lockWithinBound(lock, stillWanted);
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

int PartFile::putInPlace(const QByteArray& target, Put how, const StillWanted& stillWanted)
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
        else if ((error = putWithoutReplacing(m_path, target, stillWanted)) == EEXIST)
            return error;  // the whole file stays, for another name
    }
    m_placed = error == 0;
    drop();
    return error;
}

namespace {

enum class PartName { None, Locked, Unlocked };

// Which kind of part file's name `entry` is: the prefix, six letters or digits, the unlocked mark
// or none, the suffix.
PartName partName(const char* entry, const PartFile::Name& name)
{
    const size_t length = std::strlen(entry), prefix = size_t(name.prefix.size());
    const size_t suffix = size_t(name.suffix.size()), mark = size_t(name.unlocked.size());
    if (length < prefix + kLetters + suffix || std::strncmp(entry, name.prefix.constData(), prefix) != 0
        || std::strcmp(entry + length - suffix, name.suffix.constData()) != 0)
        return PartName::None;
    for (size_t i = prefix; i < prefix + kLetters; ++i) {
        const char c = entry[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return PartName::None;
    }
    const size_t between = length - prefix - kLetters - suffix;
    if (between == 0)
        return PartName::Locked;
    if (between == mark && std::strncmp(entry + prefix + kLetters, name.unlocked.constData(), mark) == 0)
        return PartName::Unlocked;
    return PartName::None;
}

// Whether nothing has changed the file for PartFile::kQuietBeforeSweep: its change time, which
// every write moves and no call sets back. One from the future (another machine's clock) is new.
bool quietLongEnough(const struct stat& st)
{
    using namespace std::chrono;
    const auto changed = system_clock::time_point(duration_cast<system_clock::duration>(
        seconds(st.st_ctim.tv_sec) + nanoseconds(st.st_ctim.tv_nsec)));
    return system_clock::now() - changed >= PartFile::kQuietBeforeSweep;
}

} // namespace

bool PartFile::isPartName(const char* entry, const Name& name) { return partName(entry, name) != PartName::None; }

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
        const PartName kind = partName(entry->d_name, name);
        if (kind == PartName::None)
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
        // Written with a lock, and this sweep can lock it: nobody holds it, so its run was ended
        // outright; held, it is being written. Written without a lock, or no lock to be had here:
        // the lock tells nothing, and only a long quiet does.
        bool byLock = false, byQuiet = false;
        if (::fstat(fd, &opened) == 0 && sameFile(opened, named)) {
            if (kind == PartName::Unlocked)
                byQuiet = true;
            else if (lockFile(fd, LOCK_EX | LOCK_NB) == 0)
                byLock = true;
            else
                byQuiet = keepsNoLocks(errno);
        }
        if ((byLock || byQuiet) && ::fstatat(dirFd, entry->d_name, &still, AT_SYMLINK_NOFOLLOW) == 0
            && sameFile(opened, still) && (byLock || quietLongEnough(still)) && ::unlinkat(dirFd, entry->d_name, 0) == 0) {
            if (byLock)
                qInfo("removed %s/%s, left by a run that was ended outright", folder.constData(), entry->d_name);
            else
                qInfo("removed %s/%s, which nothing had changed for %lld hours", folder.constData(), entry->d_name,
                      static_cast<long long>(kQuietBeforeSweep.count()));
        }
        ::close(fd);
    }
    ::closedir(dir);
}
