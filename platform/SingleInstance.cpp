/*
 * Keeps a program to one running copy by a lock file and lets the starts it turns away make
 * themselves known over a Unix socket. The holder calls claim(), then listen(), then takeWaiting()
 * whenever listener() is readable; a start that got AnotherRuns calls tellHolder() instead. Both
 * sides reach the socket through a descriptor of its folder and check the other's user before the
 * answering byte is sent or read. m_problem is filled by the constructor, claim() and listen(),
 * and success does not clear it.
 */
#include "platform/SingleInstance.h"
#include "engines/files/SystemFacts.h"
#include "platform/Paths.h"

#include <QElapsedTimer>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The socket's address through the folder's descriptor: a socket's path has room for 107 bytes,
// and the folder's own path may be longer than that.
sockaddr_un addressIn(int folder, const QByteArray& name)
{
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // For descriptor 12 the prefix /proc/self/fd/12/ takes 17 bytes and leaves 90 for the name.
    // The folder must stay open until bind() or connect() has used the address.
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "/proc/self/fd/%d/%s", folder, name.constData());
    return addr;
}

bool sameUser(int fd)
{
    ucred peer{};
    socklen_t length = sizeof peer;
    // The kernel recorded this uid at connect() or listen(), so the peer has no say in it; a
    // failed query counts as another user.
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && length == sizeof peer
           && peer.uid == ::geteuid();
}

// The folder, opened for naming what lies in it; -1 when it cannot be.
int openFolder(const QString& folder) { return ::open(Paths::native(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC); }

} // namespace

SingleInstance::SingleInstance(const QString& program) : SingleInstance(program, Paths::runtimeFolder()) {}

SingleInstance::SingleInstance(const QString& program, const Paths::Folder& folder)
    : m_folder(folder.path), m_program(program),
      m_lock(Paths::join(folder.path, program + QStringLiteral(".lock")), program), m_problem(folder.error)
{
}

SingleInstance::~SingleInstance()
{
    // The lock goes first: a start that connects meanwhile finds the holder gone when the listener
    // closes, and takes the lock itself (tellHolder, Ended).
    m_lock.release();
    // The socket's name stays in the folder; the next holder's listen() removes it.
    if (m_listener >= 0)
        ::close(m_listener);
}

SingleInstance::Claim SingleInstance::claim()
{
    if (m_lock.held())
        return Claim::Acquired;
    if (!m_problem.isEmpty())
        return Claim::CannotLock; // never a lock in a folder others control
    switch (m_lock.tryTake()) {
    case LockFile::Take::Taken: return Claim::Acquired;
    // m_problem is still empty here, so claim() can be tried again on this object, as after
    // Told::Ended.
    case LockFile::Take::HeldElsewhere: return Claim::AnotherRuns;
    case LockFile::Take::Failed: break;
    }
    m_problem = m_lock.problem();
    return Claim::CannotLock;
}

bool SingleInstance::acquire() { return claim() == Claim::Acquired; }

QString SingleInstance::socketPath() const { return Paths::join(m_folder, m_program + QStringLiteral(".sock")); }

bool SingleInstance::listen()
{
    if (m_listener >= 0)
        return true;
    // Without the lock, the unlinkat() below could take away the name of a live holder's socket.
    if (!m_lock.held()) {
        m_problem = QStringLiteral("%1 cannot be listened on: the program does not hold its lock").arg(socketPath());
        return false;
    }
    const auto failed = [this](const QString& what, int error) {
        m_problem = QStringLiteral("%1 %2: %3").arg(socketPath(), what, systemReason(error));
        return false;
    };
    const int folder = openFolder(m_folder);
    if (folder < 0)
        return failed(QStringLiteral("cannot be made"), errno);
    const QByteArray name = Paths::native(m_program + QStringLiteral(".sock"));
    // Only the lock's holder gets here: what stands under the name was left by an earlier holder.
    struct stat named {};
    if (::fstatat(folder, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISDIR(named.st_mode)) {
            ::close(folder);
            m_problem = QStringLiteral("%1 is a folder, so no socket can be made under that name").arg(socketPath());
            return false;
        }
        // bind() fails on a name that exists. One that vanished since fstatat() is as good as
        // removed.
        if (::unlinkat(folder, name.constData(), 0) != 0 && errno != ENOENT) {
            const int error = errno;
            ::close(folder);
            return failed(QStringLiteral("was left by a program that ended and cannot be removed"), error);
        }
    }
    // Non-blocking, so that accept4() in takeWaiting() fails with EAGAIN on an empty queue and
    // does not hang.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const sockaddr_un addr = addressIn(folder, name);
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, SOMAXCONN) != 0) {
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        ::close(folder);
        return failed(QStringLiteral("cannot be listened on"), error);
    }
    ::close(folder);
    m_listener = fd;
    return true;
}

int SingleInstance::takeWaiting()
{
    int heard = 0;
    while (m_listener >= 0) {
        const int c = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (c < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            break; // none waits any more
        }
        if (sameUser(c)) {
            const char heardIt = 1;
            // A start already gone gives EPIPE, not a SIGPIPE that would end the holder, and is
            // not counted.
            if (::send(c, &heardIt, 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1)
                ++heard;
        }
        ::close(c);
    }
    return heard;
}

SingleInstance::Told SingleInstance::tellHolder(int boundMs)
{
    const int folder = openFolder(m_folder);
    if (folder < 0)
        return Told::NotListening;
    const QByteArray name = Paths::native(m_program + QStringLiteral(".sock"));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un addr = addressIn(folder, name);
    int connected = -1;
    if (fd >= 0)
        do
            connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
        while (connected != 0 && errno == EINTR);
    ::close(folder);
    if (connected != 0 || !sameUser(fd)) {
        if (fd >= 0)
            ::close(fd);
        return Told::NotListening;
    }
    QElapsedTimer waited;
    waited.start();
    // connect() succeeds once the connection is queued, before the holder accepts it, so only the
    // byte proves it was heard.
    Told told = Told::NoAnswer;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        // Worked out anew after a signal: of 500 ms with 200 gone, 300 are left. Below 0, poll()
        // would wait without end.
        const int left = int(std::max<qint64>(0, boundMs - waited.elapsed()));
        const int ready = ::poll(&p, 1, left);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        char answer = 0;
        const ssize_t n = ::recv(fd, &answer, 1, 0);
        if (n < 0 && errno == EINTR)
            continue;
        // End of stream, or a reset, means the holder's side closed without answering.
        told = n == 1 ? Told::Heard : Told::Ended;
        break;
    }
    ::close(fd);
    return told;
}
