// Part files on the real file system: put in place whole, or not at all, and swept once their
// writer has gone.
#include "engines/files/PartFile.h"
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
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {
// The ways of putting a file in place that the file system refuses, as FAT and exFAT (no
// rename flag, no links) or a FUSE folder without the flag do.
bool g_noRenameFlag = false;
bool g_noLinks = false;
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
                EXPECT_EQ(part.putInPlace(QFile::encodeName(other), c.how), 0) << "a free name takes it";
            }
            g_noRenameFlag = g_noLinks = false;
        }
        EXPECT_EQ(error, c.error) << std::strerror(error);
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
    const pid_t child = ::fork();
    if (child == 0) {
        PartFile left(folder, 0644);
        ::_exit(left.ok() && writeAll(left.fd(), "half") ? 0 : 1);   // no destructor runs
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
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
            EXPECT_EQ(error, p.error) << std::strerror(error);
            EXPECT_FALSE(QFileInfo::exists(target));
            EXPECT_EQ(entriesOf(dir), QStringList());
            EXPECT_EQ(entriesOf(moved), QStringList());
        }
    }
}

namespace {
// Whether /proc/locks shows a flock this process waits for on the file `path` names.
bool waitsForLockOn(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return false;
    const QByteArray pid = QByteArray::number(::getpid());
    const QByteArray inode = ':' + QByteArray::number(qulonglong(st.st_ino));
    // "3: -> FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF": a waiter, its pid, device and inode.
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() >= 7 && f[1] == "->" && f[2] == "FLOCK" && f[5] == pid && f[6].endsWith(inode))
            return true;
    }
    return false;
}
} // namespace

// Where the file system has neither the rename's flag nor links, a put looks at the name and
// renames to it only while it holds its folder's lock, which every such put takes: a file another
// program put under the name while it held the lock is never replaced.
TEST(PartFile, APutWithoutTheRenamesFlagOrLinksWaitsForTheFoldersLock)
{
    const QString dir = TestEnv::makeDir(QStringLiteral("put-locked"));
    const QString target = dir + QStringLiteral("/pic.jpg");
    const int held = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    PartFile part(QFile::encodeName(dir), 0644);
    ASSERT_TRUE(part.ok());
    ASSERT_TRUE(writeAll(part.fd(), "new picture"));
    g_noRenameFlag = g_noLinks = true;
    std::atomic<bool> done{false};
    int error = -1;
    std::thread put([&] {
        error = part.putInPlace(QFile::encodeName(target), PartFile::Put::NoReplace);
        done.store(true);
    });
    // Until the put waits for the lock, or has ended without it (a minute only catches a hang).
    bool waiting = false;
    for (int i = 0; i < 60000 && !done.load() && !(waiting = waitsForLockOn(dir)); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(waiting) << "the put went ahead without the folder's lock";
    // Another program, holding the lock, puts its own picture under the name, then lets go.
    {
        QFile other(target);
        if (other.open(QIODevice::NewOnly))
            other.write("the other program's picture");
    }
    ::close(held);
    put.join();
    g_noRenameFlag = g_noLinks = false;
    EXPECT_EQ(error, EEXIST) << std::strerror(error);
    EXPECT_EQ(bytesOf(target), QByteArray("the other program's picture"));
}
