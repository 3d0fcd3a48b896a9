// Part files on the real file system: put in place whole, or not at all, and swept once their
// writer has gone.
#include "engines/files/PartFile.h"
#include "tests/support/FolderLockHolder.h"
#include "tests/support/FuseFolder.h"
#include "tests/support/HangGuard.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <poll.h>
#include <csignal>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {
// The ways of putting a file in place that the file system refuses, as FAT and exFAT (no
// rename flag, no links) or a FUSE folder without the flag do.
bool g_noRenameFlag = false;
bool g_noLinks = false;

// The part files' lock call while a test puts its stand-in: the error every lock gives (as a file
// system without locks answers), or 0 for flock(2), counting the tries on a folder that another
// holder refused.
std::atomic<int> g_lockError{0};

int standInLock(int fd, int operation)
{
    if (const int error = g_lockError.load()) {
        errno = error;
        return -1;
    }
    return RefusedFolderLocks::flockCounting(fd, operation);
}

// The stand-in, for the life of the object.
struct LockStandIn {
    explicit LockStandIn(int error = 0)
    {
        g_lockError = error;
        RefusedFolderLocks::count = 0;
        PartFile::setLockCall(standInLock);
    }
    ~LockStandIn()
    {
        PartFile::setLockCall(nullptr);
        g_lockError = 0;
    }
    LockStandIn(const LockStandIn&) = delete;
    LockStandIn& operator=(const LockStandIn&) = delete;
};
} // namespace

extern "C" int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) noexcept
{
    using Renameat2 = int (*)(int, const char*, int, const char*, unsigned int);
    static const auto real = reinterpret_cast<Renameat2>(::dlsym(RTLD_NEXT, "renameat2"));
    if (g_noRenameFlag && flags != 0) {
        errno = EINVAL;
        return -1;
    }
    return real(fromDir, from, toDir, to, flags);
}

extern "C" int link(const char* from, const char* to) noexcept
{
    using Link = int (*)(const char*, const char*);
    static const auto real = reinterpret_cast<Link>(::dlsym(RTLD_NEXT, "link"));
    if (g_noLinks) {
        errno = EPERM;
        return -1;
    }
    return real(from, to);
}

namespace {

QStringList entriesOf(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(int fd, const QByteArray& data) { return ::write(fd, data.constData(), size_t(data.size())) == data.size(); }

// What a put's error says: the system's reason, and which wait ran out for EWOULDBLOCK.
std::string putError(int error)
{
    return error == EWOULDBLOCK ? "the put waited for its folder's lock past its bound (a lock left held?)"
                                : std::strerror(error);
}

// Waits for the child `pid` to end (two minutes only catch a hang, and then it is killed): its
// exit status, or -1 with a failure that names `what` it was doing.
int endOf(pid_t pid, const char* what)
{
    for (int i = 0; i < 120000; ++i) {
        int status = 0;
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (ended < 0) {
            ADD_FAILURE() << "lost the child that " << what << ": " << std::strerror(errno);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ADD_FAILURE() << "the child that " << what << " did not end in two minutes";
    return -1;
}

// A part file made in `folder` by a child process that then ends outright, so no destructor
// removes it: whether the child made and wrote it.
bool leftByARunEndedOutright(const QByteArray& folder)
{
    const pid_t child = ::fork();
    if (child == 0) {
        PartFile left(folder, 0644);
        ::_exit(left.ok() && writeAll(left.fd(), "half") ? 0 : 1);   // no destructor runs
    }
    return endOf(child, "made a part file and ended outright") == 0;
}

// Waits until `ready` holds (two minutes only catch a hang); false, with a failure that names
// `what` was waited for, when it never did.
bool waitUntil(const std::function<bool()>& ready, const char* what)
{
    for (int i = 0; i < 120000; ++i) {
        if (ready())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ADD_FAILURE() << "waited two minutes for " << what;
    return false;
}

// Another process that holds the flock of a folder until it is let go.
class FolderHolder {
public:
    explicit FolderHolder(const QString& folder)
    {
        const QByteArray path = QFile::encodeName(folder);
        int ready[2], release[2];
        if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(release, O_CLOEXEC) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0)
                ::_exit(1);
            char byte = 'h';
            if (::write(ready[1], &byte, 1) != 1)
                ::_exit(1);
            ::close(release[1]);
            ::read(release[0], &byte, 1);   // until the test lets go (or ends)
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        m_release = release[1];
        pollfd p{ready[0], POLLIN, 0};
        char byte = 0;
        // Two minutes only catch a hang.
        m_holds = m_pid > 0 && ::poll(&p, 1, 120000) == 1 && ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
    }
    ~FolderHolder() { letGo(); }
    FolderHolder(const FolderHolder&) = delete;
    FolderHolder& operator=(const FolderHolder&) = delete;

    bool holds() const { return m_holds; }
    // Whether it still runs, holding the lock.
    bool stillHolds() const { return m_pid > 0 && ::waitpid(m_pid, nullptr, WNOHANG) == 0; }
    void letGo()
    {
        if (m_release >= 0)
            ::close(m_release);
        m_release = -1;
        if (m_pid > 0)
            endOf(m_pid, "held the folder's lock");
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_release = -1;
    bool m_holds = false;
};

} // namespace

// Replace puts the new file over whatever file is there; NoReplace puts it only where nothing is,
// by the rename's flag, by the link a file system without the flag makes, or, with neither, by a
// rename while the name is free. A taken name leaves what is there (a file, a link, a folder) and
// keeps the whole part file for another name; it goes with its object.
TEST(PartFile, PutInPlaceReplacesOnlyWhenAsked)
{
    using Put = PartFile::Put;
    const auto file = [](const QString& at) { QFile f(at); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); f.write("old"); };
    const auto link = [](const QString& at) { ASSERT_TRUE(QFile::link(QStringLiteral("/nowhere/x"), at)); };
    const auto folder = [](const QString& at) { ASSERT_TRUE(QDir().mkdir(at)); };
    enum Way { Flag, Link, Neither };
    const struct {
        const char* name;
        Put how;
        Way way;  // what the file system offers for NoReplace
        std::function<void(const QString&)> before;
        int error;
    } cases[] = {
        {"replace, free name", Put::Replace, Flag, {}, 0},
        {"replace, a file there", Put::Replace, Flag, file, 0},
        {"replace, a file there, neither way", Put::Replace, Neither, file, 0},
        {"no replace, free name", Put::NoReplace, Flag, {}, 0},
        {"no replace, a file there", Put::NoReplace, Flag, file, EEXIST},
        {"no replace, a dangling link there", Put::NoReplace, Flag, link, EEXIST},
        {"no replace, a folder there", Put::NoReplace, Flag, folder, EEXIST},
        {"link, free name", Put::NoReplace, Link, {}, 0},
        {"link, a file there", Put::NoReplace, Link, file, EEXIST},
        {"link, a dangling link there", Put::NoReplace, Link, link, EEXIST},
        {"neither way, free name", Put::NoReplace, Neither, {}, 0},
        {"neither way, a file there", Put::NoReplace, Neither, file, EEXIST},
        {"neither way, a dangling link there", Put::NoReplace, Neither, link, EEXIST},
        {"neither way, a folder there", Put::NoReplace, Neither, folder, EEXIST},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString dir = TestEnv::makeDir(QStringLiteral("put-%1").arg(++n));
        const QString target = dir + QStringLiteral("/pic.jpg");
        const QString other = dir + QStringLiteral("/pic_a.jpg");
        if (c.before)
            c.before(target);
        const QStringList there = entriesOf(dir);
        const QFileInfo was(target);
        const mode_t mask = ::umask(077); // the mode does not depend on the caller's mask
        int error = 0;
        {
            PartFile part(QFile::encodeName(dir), 0644);
            ::umask(mask);
            ASSERT_TRUE(part.ok()) << part.error();
            ASSERT_TRUE(writeAll(part.fd(), "new picture"));
            const QString partName = QFileInfo(QFile::decodeName(part.path())).fileName();
            EXPECT_TRUE(PartFile::isPartName(partName.toLocal8Bit()));
            g_noRenameFlag = c.way != Flag;
            g_noLinks = c.way == Neither;
            error = part.putInPlace(QFile::encodeName(target), c.how);
            EXPECT_EQ(part.fd(), -1);
            if (error == EEXIST) {
                QStringList kept = QStringList(there) << partName;
                kept.sort();
                EXPECT_EQ(entriesOf(dir), kept) << "the whole file is kept";
                const int again = part.putInPlace(QFile::encodeName(other), c.how);
                EXPECT_EQ(again, 0) << "a free name takes it: " << putError(again);
            }
            g_noRenameFlag = g_noLinks = false;
        }
        EXPECT_EQ(error, c.error) << putError(error);
        const QString placed = c.error == 0 ? target : other;
        EXPECT_EQ(bytesOf(placed), QByteArray("new picture"));
        QStringList expected = there;
        if (!expected.contains(QFileInfo(placed).fileName()))
            expected << QFileInfo(placed).fileName();
        expected.sort();
        EXPECT_EQ(entriesOf(dir), expected) << "no part file is left";
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(placed).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0644u);
        EXPECT_EQ(st.st_nlink, 1u);
        if (c.error != 0) {
            const QFileInfo now(target);
            EXPECT_EQ(now.isSymLink(), was.isSymLink());
            EXPECT_EQ(now.isDir(), was.isDir());
            if (was.isFile()) {
                EXPECT_EQ(bytesOf(target), QByteArray("old"));
            }
        }
    }

    // A part file that is never put anywhere goes with its object, after a taken name too.
    const QString dir = TestEnv::makeDir(QStringLiteral("put-kept"));
    file(dir + QStringLiteral("/pic.jpg"));
    {
        PartFile part(QFile::encodeName(dir), 0644);
        ASSERT_TRUE(part.ok());
        EXPECT_EQ(part.putInPlace(QFile::encodeName(dir + QStringLiteral("/pic.jpg")), Put::NoReplace), EEXIST);
    }
    EXPECT_EQ(entriesOf(dir), QStringList{QStringLiteral("pic.jpg")});
}

// A new file the program makes for the user has the mode open(2) would give it: 0666 less the
// umask, whatever the mask is.
TEST(PartFile, TheOrdinaryModeIsTheUmasksOwn)
{
    const struct { mode_t mask; mode_t mode; } cases[] = {{022, 0644}, {077, 0600}, {027, 0640}, {0, 0666}, {0777, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        const mode_t before = ::umask(c.mask);
        const mode_t ordinary = PartFile::ordinaryMode();
        const QByteArray probe = QFile::encodeName(TestEnv::root()) + "/mode-probe";
        ::unlink(probe.constData());
        const int fd = ::open(probe.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
        ::umask(before);
        ASSERT_GE(fd, 0);
        struct stat st {};
        ASSERT_EQ(::fstat(fd, &st), 0);
        ::close(fd);
        ::unlink(probe.constData());
        EXPECT_EQ(ordinary, c.mode);
        EXPECT_EQ(st.st_mode & 0777, c.mode) << "as open(2) makes it";
    }
}

// A part file nobody writes any more (its process ended outright) goes at the next sweep; one
// that is held stays, and so does one that is not ours to judge; a part that never got made says
// why.
TEST(PartFile, TheSweepRemovesOnlyPartFilesNobodyHolds)
{
    const QString dir = TestEnv::makeDir(QStringLiteral("sweep"));
    const QByteArray folder = QFile::encodeName(dir);
    ASSERT_TRUE(leftByARunEndedOutright(folder));
    ASSERT_EQ(entriesOf(dir).size(), 1);
    {
        PartFile held(folder, 0644);
        ASSERT_TRUE(held.ok());
        const QString heldName = QFileInfo(QFile::decodeName(held.path())).fileName();
        PartFile::sweepStale(folder);
        EXPECT_EQ(entriesOf(dir), QStringList{heldName});
    }
    EXPECT_EQ(entriesOf(dir), QStringList());   // a part that was never put in place goes with its object

    const PartFile none(folder + "/missing", 0644);
    EXPECT_FALSE(none.ok());
    EXPECT_EQ(none.error(), ENOENT);
}

// A put that fails for any reason but a taken name says why, by every way the file system
// offers, and leaves nothing behind: the part file's folder removed or renamed while it was
// written, or the name on another file system.
TEST(PartFile, AFailedPutGivesItsReasonAndLeavesNothing)
{
    using Put = PartFile::Put;
    enum Way { Flag, Link, Neither };
    enum class Place { FolderRemoved, FolderRenamed, OtherFileSystem };
    // A folder on a file system other than the test's own.
    struct stat ours {};
    ASSERT_EQ(::stat(QFile::encodeName(TestEnv::root()).constData(), &ours), 0);
    QString elsewhere;
    for (const char* candidate : {"/dev/shm", "/run", "/proc"}) {
        struct stat there {};
        if (::stat(candidate, &there) == 0 && S_ISDIR(there.st_mode) && there.st_dev != ours.st_dev) {
            elsewhere = QString::fromLatin1(candidate);
            break;
        }
    }
    ASSERT_FALSE(elsewhere.isEmpty()) << "no folder on another file system";
    const struct {
        const char* name;
        Place place;
        int error;
    } places[] = {
        {"the folder removed", Place::FolderRemoved, ENOENT},
        {"the folder renamed", Place::FolderRenamed, ENOENT},
        {"the name on another file system", Place::OtherFileSystem, EXDEV},
    };
    const struct {
        const char* name;
        Put how;
        Way way;
    } ways[] = {
        {"replace", Put::Replace, Flag},
        {"no replace, the rename's flag", Put::NoReplace, Flag},
        {"no replace, a link", Put::NoReplace, Link},
        {"no replace, neither", Put::NoReplace, Neither},
    };
    int n = 0;
    for (const auto& p : places) {
        for (const auto& w : ways) {
            SCOPED_TRACE(std::string(p.name) + ", " + w.name);
            const QString dir = TestEnv::makeDir(QStringLiteral("put-fails-%1").arg(++n));
            const QString moved = dir + QStringLiteral("-moved");
            QDir(moved).removeRecursively();
            QString target = dir + QStringLiteral("/pic.jpg");
            PartFile part(QFile::encodeName(dir), 0644);
            ASSERT_TRUE(part.ok()) << part.error();
            ASSERT_TRUE(writeAll(part.fd(), "new picture"));
            switch (p.place) {
            case Place::FolderRemoved: ASSERT_TRUE(QDir(dir).removeRecursively()); break;
            case Place::FolderRenamed: ASSERT_TRUE(QDir().rename(dir, moved)); break;
            case Place::OtherFileSystem:
                target = elsewhere + QStringLiteral("/tarvek-put-%1-%2.jpg").arg(::getpid()).arg(n);
                break;
            }
            g_noRenameFlag = w.way != Flag;
            g_noLinks = w.way == Neither;
            const int error = part.putInPlace(QFile::encodeName(target), w.how);
            g_noRenameFlag = g_noLinks = false;
            EXPECT_EQ(error, p.error) << putError(error);
            EXPECT_FALSE(QFileInfo::exists(target));
            EXPECT_EQ(entriesOf(dir), QStringList());
            EXPECT_EQ(entriesOf(moved), QStringList());
        }
    }
}

// Where the file system has neither the rename's flag nor links, a put looks at the name and
// renames to it only while it holds its folder's lock, which every such put takes, and waits for
// it while another process holds it: a file that process put under the name meanwhile is never
// replaced. The wait is bounded: a lock held past it fails the put (EWOULDBLOCK), and a caller
// that no longer wants the file gives the wait up at once (ECANCELED); neither leaves anything.
TEST(PartFile, APutWithoutTheRenamesFlagOrLinksWaitsForTheFoldersLockWithinABound)
{
    enum class Then { LetGo, HoldOn, GiveUp };
    const struct {
        const char* name;
        Then then;
        int error;
    } cases[] = {
        {"the holder lets go after putting a file there", Then::LetGo, EEXIST},
        {"the holder holds on past the bound", Then::HoldOn, EWOULDBLOCK},
        {"the caller gives the wait up", Then::GiveUp, ECANCELED},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString dir = TestEnv::makeDir(QStringLiteral("put-locked-%1").arg(++n));
        const QString target = dir + QStringLiteral("/pic.jpg");
        const LockStandIn watched;
        FolderHolder holder(dir);
        ASSERT_TRUE(holder.holds()) << "no other process holds the folder's lock";
        std::atomic<bool> wanted{true};
        int error = -1;
        std::chrono::steady_clock::duration took{};
        {
            PartFile part(QFile::encodeName(dir), 0644);
            ASSERT_TRUE(part.ok());
            ASSERT_TRUE(writeAll(part.fd(), "new picture"));
            g_noRenameFlag = g_noLinks = true;
            const HangGuard guard("a put waiting for its folder's lock");
            std::thread put([&] {
                const auto start = std::chrono::steady_clock::now();
                error = part.putInPlace(QFile::encodeName(target), PartFile::Put::NoReplace, [&] { return wanted.load(); });
                took = std::chrono::steady_clock::now() - start;
            });
            const bool waited = waitUntil([] { return RefusedFolderLocks::count.load() > 0; }, "the put to find the folder's lock held");
            EXPECT_TRUE(waited) << "the put went ahead without the folder's lock";
            if (c.then == Then::LetGo) {
                // Under the lock the holder has, another program puts its own picture there.
                QFile other(target);
                if (other.open(QIODevice::NewOnly))
                    other.write("the other program's picture");
                other.close();
                holder.letGo();
            } else if (c.then == Then::GiveUp) {
                wanted = false;
            }
            put.join();
            g_noRenameFlag = g_noLinks = false;
            EXPECT_TRUE(c.then == Then::LetGo || holder.stillHolds()) << "the wait ended only with the holder";
        }
        EXPECT_EQ(error, c.error) << putError(error);
        if (c.then == Then::HoldOn) {
            EXPECT_GE(took, std::chrono::milliseconds(PartFile::kLockWaitMs)) << "given up before the bound";
        }
        const QStringList left = entriesOf(dir);
        if (c.then == Then::LetGo) {
            EXPECT_EQ(bytesOf(target), QByteArray("the other program's picture"));
            EXPECT_EQ(left, QStringList{QStringLiteral("pic.jpg")}) << "no part file is left";
        } else {
            EXPECT_EQ(left, QStringList()) << "neither the picture nor its part file is left";
        }
    }
}

// Where the file system keeps no locks (flock(2) says ENOLCK, as NFS without its lock service
// does, or that it cannot), a part file is made, written and put all the same, unlocked, by
// every way but one: the put that looks at the name and renames under the folder's lock is
// refused with the system's reason, as unguarded it could replace another program's file. A lock
// that fails for any other reason makes no part file. A sweep leaves a part it cannot lock alone.
// Nothing is ever left behind.
TEST(PartFile, WhereTheFileSystemKeepsNoLocksOnlyTheLookThenRenameIsRefused)
{
    using Put = PartFile::Put;
    enum Way { Flag, Link, Neither };
    const struct {
        const char* name;
        int lockError;
        Put how;
        Way way;
        int makeError;
        int putResult;
    } cases[] = {
        {"no locks, replace", ENOLCK, Put::Replace, Flag, 0, 0},
        {"no locks, the rename's flag", ENOLCK, Put::NoReplace, Flag, 0, 0},
        {"no locks, a link", ENOLCK, Put::NoReplace, Link, 0, 0},
        {"no locks, neither way", ENOLCK, Put::NoReplace, Neither, 0, ENOLCK},
        {"locks not supported, neither way", EOPNOTSUPP, Put::NoReplace, Neither, 0, EOPNOTSUPP},
        {"the lock fails otherwise", EINVAL, Put::Replace, Flag, EINVAL, 0},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString dir = TestEnv::makeDir(QStringLiteral("no-locks-%1").arg(++n));
        const QString target = dir + QStringLiteral("/pic.jpg");
        const LockStandIn failing(c.lockError);
        {
            PartFile part(QFile::encodeName(dir), 0644);
            EXPECT_EQ(part.error(), c.makeError) << std::strerror(part.error());
            if (!part.ok()) {
                EXPECT_EQ(entriesOf(dir), QStringList()) << "a part file whose lock failed is left";
                continue;
            }
            EXPECT_EQ(entriesOf(dir).size(), 1) << "one part file";
            ASSERT_TRUE(writeAll(part.fd(), "new picture"));
            g_noRenameFlag = c.way != Flag;
            g_noLinks = c.way == Neither;
            const int error = part.putInPlace(QFile::encodeName(target), c.how);
            g_noRenameFlag = g_noLinks = false;
            EXPECT_EQ(error, c.putResult) << putError(error);
        }
        if (c.putResult == 0) {
            EXPECT_EQ(bytesOf(target), QByteArray("new picture"));
            EXPECT_EQ(entriesOf(dir), QStringList{QStringLiteral("pic.jpg")}) << "no part file is left";
        } else {
            EXPECT_EQ(entriesOf(dir), QStringList()) << "neither the picture nor its part file is left";
        }
    }

    // A part a run left (ended outright) on such a file system is named as made without a lock:
    // no sweep can tell it by its lock from one being written, neither where locks fail nor where
    // they work (another machine on the same share), and none takes it while it is new.
    const QString dir = TestEnv::makeDir(QStringLiteral("no-locks-sweep"));
    const QByteArray folder = QFile::encodeName(dir);
    const LockStandIn failing(ENOLCK);
    ASSERT_TRUE(leftByARunEndedOutright(folder));
    ASSERT_EQ(entriesOf(dir).size(), 1);
    EXPECT_TRUE(entriesOf(dir)[0].endsWith(QStringLiteral("-unlocked.part"))) << entriesOf(dir)[0].toStdString();
    EXPECT_TRUE(PartFile::isPartName(QFile::encodeName(entriesOf(dir)[0]).constData()));
    PartFile::sweepStale(folder);
    EXPECT_EQ(entriesOf(dir).size(), 1) << "a part file nobody could lock was swept";
    g_lockError = 0;
    PartFile::sweepStale(folder);
    EXPECT_EQ(entriesOf(dir).size(), 1) << "a sweep that keeps locks took a new part written without one";
}

// A part file that a sweep cannot judge by its lock (made without one, or the sweep's own lock
// failing for want of locks) goes only once nothing has changed it for the bound; one made with
// a lock that the sweep can lock goes at once. On exFAT through FUSE the change time is the
// modification time, which the test sets back.
TEST(PartFile, APartTheLockCannotJudgeGoesOnlyOnceLongQuiet)
{
    FuseFolder card(FuseFolder::Kind::ExFat, TestEnv::makeDir(QStringLiteral("quiet-card")));
    if (!card.mounted())
        GTEST_SKIP() << card.whyNot().toStdString();
    const struct {
        const char* name;
        int writerLock;  // the error of the writer's lock, 0 for flock(2)
        int sweepLock;   // the error of the sweep's lock
        bool atOnce;     // swept while new
    } cases[] = {
        {"made without a lock, swept with locks", ENOLCK, 0, false},
        {"made without a lock, swept without", ENOLCK, ENOLCK, false},
        {"made with a lock, swept without", 0, ENOLCK, false},
        {"made with a lock, swept with locks", 0, 0, true},
    };
    const LockStandIn standIn;
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString dir = card.path() + QStringLiteral("/case-%1").arg(++n);
        ASSERT_TRUE(QDir().mkpath(dir));
        const QByteArray folder = QFile::encodeName(dir);
        g_lockError = c.writerLock;
        ASSERT_TRUE(leftByARunEndedOutright(folder));
        ASSERT_EQ(entriesOf(dir).size(), 1);
        const QString part = dir + QLatin1Char('/') + entriesOf(dir)[0];
        g_lockError = c.sweepLock;
        PartFile::sweepStale(folder);
        EXPECT_EQ(entriesOf(dir).size(), c.atOnce ? 0 : 1) << "while new";
        if (c.atOnce)
            continue;
        for (const auto& [quiet, gone] : {std::pair{PartFile::kQuietBeforeSweep - std::chrono::hours(1), false},
                                          std::pair{PartFile::kQuietBeforeSweep + std::chrono::hours(1), true}}) {
            ASSERT_EQ(FuseFolder::setChangeTime(part, std::chrono::system_clock::now() - quiet), QString());
            PartFile::sweepStale(folder);
            EXPECT_EQ(entriesOf(dir).size(), gone ? 0 : 1)
                << "after " << std::chrono::duration_cast<std::chrono::minutes>(quiet).count() << " quiet minutes";
        }
    }
}
