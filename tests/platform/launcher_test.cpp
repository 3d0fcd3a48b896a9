#include "engines/show/LocalNames.h"
#include "platform/Launcher.h"
#include "platform/Paths.h"
#include "platform/SingleInstance.h"
#include "tests/platform/ProcessWatch.h"
#include "tests/support/HangGuard.h"
#include "tests/support/OutsidePrograms.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <grp.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace {
// Runs once, at the next flock() of this process, before the lock is asked for: how a test puts
// another copy's start into the instant between a copy's open and its lock.
std::function<void()> g_beforeNextFlock;
} // namespace

extern "C" int flock(int fd, int operation) noexcept
{
    using Flock = int (*)(int, int);
    static const auto real = reinterpret_cast<Flock>(::dlsym(RTLD_NEXT, "flock"));
    if (std::function<void()> before = std::exchange(g_beforeNextFlock, nullptr))
        before();
    return real(fd, operation);
}

namespace {
using ProcessWatch::ends;
using ProcessWatch::kHangMs;
using ProcessWatch::runTool;
using ProcessWatch::said;
using ProcessWatch::tool;


// The lines of a file once another process has written it whole (its last line ended).
QStringList waitForLines(const QString& path)
{
    QByteArray all;
    const bool whole = QTest::qWaitFor([&] {
        QFile f(path);
        all = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        return all.endsWith('\n');
    }, kHangMs);
    return whole ? QString::fromUtf8(all).split(QLatin1Char('\n')) : QStringList();
}
} // namespace

TEST(Launcher, ArgumentsArriveWholeAndShowStateTravels)
{
    const QString out = TestEnv::root() + QStringLiteral("/args.txt");
    const QString tricky = QStringLiteral("/tmp/a folder/it's \"quoted\" $(rm -rf x);.jpg");
    ASSERT_TRUE(Launcher::instance().start(QStringLiteral("tarvek_platform_tool"),
                                           {QStringLiteral("argdump"), out, tricky, QStringLiteral("two words")},
                                           Launcher::Show::Minimized));
    const QStringList lines = waitForLines(out);
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("minimized"));
    EXPECT_EQ(lines[1], tricky);
    EXPECT_EQ(lines[2], QStringLiteral("two words"));
}

TEST(Launcher, MissingOrNotExecutableIsAFailedStart)
{
    EXPECT_FALSE(Launcher::instance().start(QStringLiteral("no-such-program")));
    const QString dir = TestEnv::makeDir(QStringLiteral("progs"));
    QFile f(dir + QStringLiteral("/plain"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n");
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray saved = qgetenv("TARVEK_PROGRAM_DIR");
    qputenv("TARVEK_PROGRAM_DIR", dir.toLocal8Bit());
    EXPECT_FALSE(Launcher::instance().start(QStringLiteral("plain")));
    qputenv("TARVEK_PROGRAM_DIR", saved);
    EXPECT_FALSE(Launcher::instance().startExternal(QStringLiteral("no-such-outside-program"), {}));
}

// A variable holding bytes that are not UTF-8 (a home folder named so) reaches a program the
// suite starts as those bytes, never as a lookalike. (Outside programs get their variables
// through the same lists.)
TEST(Launcher, AVariableThatIsNotUtf8ReachesAStartedProgramAsItsBytes)
{
    const QByteArray folder = "/tmp/h\xffo\xc3me";
    qputenv("TARVEK_TEST_FOLDER", folder);
    const QString suite = TestEnv::root() + QStringLiteral("/suite-bytes.txt");
    const bool started = Launcher::instance().start(
        QStringLiteral("tarvek_platform_tool"), {QStringLiteral("envdump"), suite, QStringLiteral("TARVEK_TEST_FOLDER")});
    qunsetenv("TARVEK_TEST_FOLDER");
    ASSERT_TRUE(started);
    QByteArray written;
    EXPECT_TRUE(QTest::qWaitFor([&] {
        QFile f(suite);
        written = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        return written.endsWith('\n');
    }, kHangMs)) << "nothing written";
    EXPECT_EQ(written, folder + '\n');
}

// A program in a folder named by bytes that are not UTF-8 is found and started there: a program
// of the suite installed in such a folder, an outside one by its path, and one on such a PATH
// folder (the user's own programs below a home folder named so).
TEST(Launcher, ProgramsInFoldersNamedByAnyBytesStart)
{
    const QByteArray folder = QFile::encodeName(TestEnv::makeDir(QStringLiteral("progs-bytes"))) + "/b\xe9n";
    ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
    const QByteArray tool = QFile::encodeName(TestEnv::programDir()) + "/tarvek_platform_tool";
    ASSERT_EQ(::symlink(tool.constData(), (folder + "/tarvek_platform_tool").constData()), 0);
    ASSERT_EQ(::symlink(tool.constData(), (folder + "/my-tool").constData()), 0);
    const TestEnv::EnvOverride programs("TARVEK_PROGRAM_DIR", folder), path("PATH", "/nowhere:" + folder);
    const struct {
        const char* name;
        std::function<bool(const QStringList&)> start;
    } cases[] = {
        {"suite", [](const QStringList& args) { return Launcher::instance().start(QStringLiteral("tarvek_platform_tool"), args); }},
        {"path", [&](const QStringList& args) {
             return Launcher::instance().startExternal(LocalNames::decode(folder + "/my-tool"), args);
         }},
        {"on PATH", [](const QStringList& args) { return Launcher::instance().startExternal(QStringLiteral("my-tool"), args); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString out = TestEnv::root() + QStringLiteral("/bytes-start-") + QLatin1String(c.name);
        const bool started = c.start({QStringLiteral("envdump"), out, QStringLiteral("TARVEK_PROGRAM_DIR")});
        EXPECT_TRUE(started);
        EXPECT_TRUE(!started || !waitForLines(out).isEmpty()) << "the program wrote nothing";
    }
}

TEST(SingleInstance, SecondInstanceIsRefusedUntilTheFirstEnds)
{
    // The first holds the lock until its input is closed below.
    QProcess first;
    first.start(tool(), {QStringLiteral("lock"), QStringLiteral("probe"), QStringLiteral("600000")});
    ASSERT_TRUE(first.waitForReadyRead(kHangMs)) << said(first);
    EXPECT_EQ(first.readAll().trimmed(), "locked");
    SingleInstance here(QStringLiteral("probe"));
    EXPECT_FALSE(here.acquire());
    QByteArray out;
    EXPECT_EQ(runTool({QStringLiteral("lock"), QStringLiteral("probe"), QStringLiteral("0")}, &out), 3) << out.constData();
    first.closeWriteChannel();
    ASSERT_TRUE(ends(first));
    EXPECT_EQ(first.exitCode(), 0) << said(first);
    EXPECT_TRUE(here.acquire());
    EXPECT_TRUE(here.held());
}

// "Another copy runs" and "cannot lock" are told apart; a lock folder others control is refused.
TEST(SingleInstance, UnusableLockFolderIsNoSecondCopy)
{
    const QString open = TestEnv::makeDir(QStringLiteral("open-run"));
    QFile::setPermissions(open, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                    | QFileDevice::WriteOther | QFileDevice::ReadOther | QFileDevice::ExeOther);
    const struct { const char* name; QString folder; } cases[] = {
        {"cannot be created", QStringLiteral("/proc/no-such-tarvek")},
        {"writable by others", open},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray out;
        EXPECT_EQ(runTool({QStringLiteral("lock"), QStringLiteral("probe"), QStringLiteral("0")}, &out,
                          {QStringLiteral("TARVEK_RUNTIME_DIR=") + c.folder}),
                  4)
            << out.constData();
        EXPECT_TRUE(out.contains(c.folder.toLocal8Bit())) << out.constData();
        EXPECT_FALSE(QFile::exists(c.folder + QStringLiteral("/probe.lock")));
    }
}

// Only a live copy holds the lock. Whatever else stands under the lock's name is stale and is
// taken over; a link is replaced, and the file it points at stays as it was.
TEST(SingleInstance, OnlyALiveCopyKeepsANewStartOut)
{
    const QString path = SingleInstance(QStringLiteral("probe")).lockPath();
    const QByteArray native = QFile::encodeName(path);
    const QString userFile = TestEnv::makeDir(QStringLiteral("user")) + QStringLiteral("/notes.txt");
    const QByteArray userText = "the user's own words\n";

    // A process that is gone: its number is free (or taken by something that is no copy).
    QProcess gone;
    gone.start(OutsidePrograms::path(QStringLiteral("true")), {});
    ASSERT_TRUE(ends(gone));
    const QByteArray gonePid = QByteArray::number(gone.processId());

    const auto write = [&](const QByteArray& text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    };
    struct Case {
        const char* name;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"empty", [&] { write(""); }},
        {"other text", [&] { write("not a lock at all"); }},
        {"old text, two days old",
         [&] {
             write("4242\nprobe\nsomehost\n");
             const timespec old[2] = {{::time(nullptr) - 2 * 86400, 0}, {::time(nullptr) - 2 * 86400, 0}};
             ASSERT_EQ(::utimensat(AT_FDCWD, native.constData(), old, 0), 0);
         }},
        {"a dead process", [&] { write(gonePid + "\nprobe\n" + QSysInfo::machineHostName().toUtf8() + "\n"); }},
        {"a live process that is no copy",
         [&] { write(QByteArray::number(::getpid()) + "\nprobe\n" + QSysInfo::machineHostName().toUtf8() + "\n"); }},
        {"a link to a user file",
         [&] {
             QFile u(userFile);
             ASSERT_TRUE(u.open(QIODevice::WriteOnly | QIODevice::Truncate));
             u.write(userText);
             u.close();
             ASSERT_EQ(::symlink(QFile::encodeName(userFile).constData(), native.constData()), 0);
         }},
        {"a dangling link", [&] { ASSERT_EQ(::symlink("/nonexistent/tarvek", native.constData()), 0); }},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(native.constData(), 0600), 0); }},
        {"a socket",
         [&] {
             // Bound through the folder's descriptor: a socket's name has room for 107 bytes, which
             // a long temporary folder's path leaves behind.
             const QFileInfo at(path);
             const int folder = ::open(QFile::encodeName(at.absolutePath()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
             ASSERT_GE(folder, 0);
             const QByteArray name = "/proc/self/fd/" + QByteArray::number(folder) + '/' + QFile::encodeName(at.fileName());
             const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
             sockaddr_un addr{};
             addr.sun_family = AF_UNIX;
             ASSERT_LT(size_t(name.size()), sizeof addr.sun_path);
             std::memcpy(addr.sun_path, name.constData(), size_t(name.size()));
             ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
             ::close(fd);
             ::close(folder);
         }},
        {"a hard link to a user file",
         [&] {
             QFile u(userFile);
             ASSERT_TRUE(u.open(QIODevice::WriteOnly | QIODevice::Truncate));
             u.write(userText);
             u.close();
             ASSERT_EQ(::link(QFile::encodeName(userFile).constData(), native.constData()), 0);
         }},
        {"old text of mode 000",
         [&] {
             write("4242\nprobe\nsomehost\n");
             ASSERT_EQ(::chmod(native.constData(), 0), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::unlink(native.constData());
        c.make();
        {
            SingleInstance lock(QStringLiteral("probe"));
            {
                // A claim that opened a FIFO under the name would wait for a writer for good.
                const HangGuard guard("the claim of a lock over " + std::string(c.name));
                ASSERT_EQ(lock.claim(), SingleInstance::Claim::Acquired) << lock.problem().toStdString();
            }
            struct stat st {};
            ASSERT_EQ(::lstat(native.constData(), &st), 0);
            // The open below waits for a writer for good if a FIFO is still there.
            ASSERT_TRUE(S_ISREG(st.st_mode)) << "mode " << std::oct << st.st_mode;
            EXPECT_EQ(st.st_nlink, 1u) << "a file that is also elsewhere is replaced, not written";
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readLine().trimmed(), QByteArray::number(::getpid()));
            // Held now: another process is refused.
            QByteArray out;
            EXPECT_EQ(runTool({QStringLiteral("lock"), QStringLiteral("probe"), QStringLiteral("0")}, &out), 3)
                << out.constData();
        }
        EXPECT_FALSE(QFileInfo::exists(path)) << "the lock is removed when it is let go";
        QFile u(userFile);
        if (u.open(QIODevice::ReadOnly)) {
            EXPECT_EQ(u.readAll(), userText);
        }
    }

    // A live copy, whatever its file says, keeps a new start out, and the file stays its own.
    QProcess live;
    live.start(tool(), {QStringLiteral("lock"), QStringLiteral("probe"), QStringLiteral("600000")});
    ASSERT_TRUE(live.waitForReadyRead(kHangMs)) << said(live);
    ASSERT_EQ(live.readAll().trimmed(), "locked");
    {
        SingleInstance second(QStringLiteral("probe"));
        EXPECT_EQ(second.claim(), SingleInstance::Claim::AnotherRuns);
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readLine().trimmed(), QByteArray::number(live.processId()));
    live.kill();
    ASSERT_TRUE(ends(live));
    // Killed outright, it leaves its file; nobody holds it, so the next start takes it over.
    EXPECT_TRUE(QFileInfo::exists(path));
    SingleInstance next(QStringLiteral("probe"));
    EXPECT_EQ(next.claim(), SingleInstance::Claim::Acquired);
}

// A live copy keeps a new start out whatever is done to its lock file meanwhile: made unreadable
// or read-only (the new start runs as an ordinary user, who cannot open such a file), or linked
// under another name. The file stays the live copy's, and nothing is written into it.
TEST(SingleInstance, ALiveCopyKeepsANewStartOutWhateverIsDoneToItsFile)
{
    const QString path = SingleInstance(QStringLiteral("probe")).lockPath();
    const QByteArray native = QFile::encodeName(path);
    const QByteArray elsewhere = QFile::encodeName(TestEnv::makeDir(QStringLiteral("linked")) + QStringLiteral("/notes.txt"));
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"mode 000", [&] { ASSERT_EQ(::chmod(native.constData(), 0), 0); }},
        {"mode 0400", [&] { ASSERT_EQ(::chmod(native.constData(), S_IRUSR), 0); }},
        {"linked under another name", [&] { ASSERT_EQ(::link(native.constData(), elsewhere.constData()), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::unlink(native.constData());
        ::unlink(elsewhere.constData());
        QProcess live;
        live.start(tool(), {QStringLiteral("lock"), QStringLiteral("probe"), QStringLiteral("600000")});
        ASSERT_TRUE(live.waitForReadyRead(kHangMs)) << said(live);
        ASSERT_EQ(live.readAll().trimmed(), "locked");
        QFile held(path);
        ASSERT_TRUE(held.open(QIODevice::ReadOnly));
        const QByteArray text = held.readAll();
        held.close();
        struct stat before {};
        ASSERT_EQ(::lstat(native.constData(), &before), 0);
        c.change();

        QProcess second;
        second.setChildProcessModifier(&TestEnv::withoutRootFileAccess);
        second.setProcessChannelMode(QProcess::MergedChannels);
        second.start(tool(), {QStringLiteral("lock"), QStringLiteral("probe"), QStringLiteral("0")});
        ASSERT_TRUE(ends(second));
        EXPECT_EQ(second.exitCode(), 3) << "a second copy ran: " << said(second);

        struct stat after {};
        ASSERT_EQ(::lstat(native.constData(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "the live copy's file was replaced";
        ::chmod(native.constData(), S_IRUSR | S_IWUSR);
        ASSERT_TRUE(held.open(QIODevice::ReadOnly));
        EXPECT_EQ(held.readAll(), text);
        held.close();
        live.kill();
        ASSERT_TRUE(ends(live));
    }
    ::unlink(elsewhere.constData());
}

namespace {
// The first of `folders` that the user `uid` of group `gid` (and no other group) can pass through,
// it and every folder above it: a private temporary folder, as many systems give each user, is
// not. Empty when none is.
QString searchableBy(uid_t uid, gid_t gid, const QStringList& folders)
{
    const auto passes = [uid, gid](const QString& folder) {
        for (QString f = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());; f = QFileInfo(f).path()) {
            struct stat st {};
            if (::stat(QFile::encodeName(f).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
                return false;
            const mode_t search = st.st_uid == uid ? S_IXUSR : st.st_gid == gid ? S_IXGRP : S_IXOTH;
            if (!(st.st_mode & search))
                return false;
            if (f == QLatin1String("/"))
                return true;
        }
    };
    const auto found = std::find_if(folders.begin(), folders.end(), passes);
    return found == folders.end() ? QString() : *found;
}
} // namespace

// A lock file another user left in the user's own lock folder (a run under sudo that was killed:
// root's, mode 0600), which the user may not open: with no lock of any kind on it, a start as the
// user takes it over and replaces it; while a live process holds it (an flock as the programs
// take, or a record lock), the start is kept out and the file stays as it is. The settings lock
// beside the settings file is taken over the same way.
TEST(SingleInstance, AnotherUsersLockFileIsTakenOverOnlyWhenNobodyHoldsIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "making a file another user's needs root";
    constexpr uid_t kUser = 65534; // nobody
    // Outside the test's own private folder, so that the user can reach it.
    const QString reachable =
        searchableBy(kUser, kUser, {QDir::tempPath(), QStringLiteral("/tmp"), QStringLiteral("/var/tmp")});
    if (reachable.isEmpty())
        GTEST_SKIP() << "no temporary folder here lets user " << kUser << " through";
    QTemporaryDir base(reachable + QStringLiteral("/tarvek-other-user-XXXXXX"));
    ASSERT_TRUE(base.isValid()) << qPrintable(base.errorString());
    TestEnv::alsoTakeAway(base.path());
    ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
    const QString run = base.path() + QStringLiteral("/run"), config = base.path() + QStringLiteral("/config");
    for (const QString& folder : {run, config}) {
        ASSERT_TRUE(QDir().mkdir(folder));
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), kUser, kUser), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
    }
    const auto asUser = [&](const QStringList& args, QByteArray* out) {
        const QStringList ids{QStringLiteral("--reuid=%1").arg(kUser), QStringLiteral("--regid=%1").arg(kUser),
                              QStringLiteral("--clear-groups"), tool()};
        return TestEnv::run(QStringLiteral("setpriv"), ids + args, kHangMs,
                            {QStringLiteral("TARVEK_RUNTIME_DIR=") + run, QStringLiteral("TARVEK_CONFIG_DIR=") + config,
                             QStringLiteral("HOME=") + base.path()},
                            out);
    };
    // Root's file, as a killed run under sudo leaves it.
    const auto leave = [](const QString& path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("4242\nprobe\nsomehost\n");
        f.close();
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 0, 0), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
    };

    const QString lock = run + QStringLiteral("/probe.lock");
    const QByteArray native = QFile::encodeName(lock);
    enum class Holder { None, Flock, RecordLock };
    const struct { const char* name; Holder holder; } cases[] = {
        {"nobody holds it", Holder::None},
        {"a live process holds its flock", Holder::Flock},
        {"a live process holds a record lock on it", Holder::RecordLock},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::unlink(native.constData());
        leave(lock);
        const int held = ::open(native.constData(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(held, 0);
        if (c.holder == Holder::Flock) {
            ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
        } else if (c.holder == Holder::RecordLock) {
            struct flock whole {};
            whole.l_type = F_WRLCK;
            whole.l_whence = SEEK_SET;
            ASSERT_EQ(::fcntl(held, F_SETLK, &whole), 0);
        }
        struct stat before {};
        ASSERT_EQ(::lstat(native.constData(), &before), 0);
        QByteArray out;
        const int status = asUser({QStringLiteral("lock"), QStringLiteral("probe"), QStringLiteral("0")}, &out);
        struct stat after {};
        const bool stays = ::lstat(native.constData(), &after) == 0;
        ::close(held);
        if (c.holder == Holder::None) {
            EXPECT_EQ(status, 0) << out.constData();
            EXPECT_TRUE(out.contains("locked")) << out.constData();
            // The start's own file went when it let go; root's file is not there either.
            EXPECT_FALSE(stays && after.st_ino == before.st_ino) << "the left file is still there";
        } else {
            EXPECT_EQ(status, 3) << "a second copy ran: " << out.constData();
            ASSERT_TRUE(stays);
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_uid, 0u);
        }
    }

    // A start stopped while it clears such a file keeps the folder's lock: the next start waits
    // for it within a bound and says so, and the file stays.
    {
        ::unlink(native.constData());
        leave(lock);
        const int folder = ::open(QFile::encodeName(run).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(folder, 0);
        ASSERT_EQ(::flock(folder, LOCK_EX | LOCK_NB), 0);
        QByteArray out;
        const int status = asUser({QStringLiteral("lock"), QStringLiteral("probe"), QStringLiteral("0")}, &out);
        ::close(folder);
        EXPECT_EQ(status, 4) << out.constData();
        EXPECT_TRUE(out.contains("cannot be taken over while another program keeps its folder locked")) << out.constData();
        struct stat after {};
        ASSERT_EQ(::lstat(native.constData(), &after), 0);
        EXPECT_EQ(after.st_uid, 0u);
    }

    const QString settingsLock = config + QStringLiteral("/Tarvek32.ini.lock");
    leave(settingsLock);
    QByteArray out;
    EXPECT_EQ(asUser({QStringLiteral("write"), QStringLiteral("Left"), QStringLiteral("taken over")}, &out), 0)
        << out.constData();
    QFile ini(config + QStringLiteral("/Tarvek32.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly)) << out.constData();
    EXPECT_TRUE(ini.readAll().contains("Left=taken over"));
}

// A folder under the lock's name is left alone: the start fails with one line that names it.
TEST(SingleInstance, AFolderUnderTheLockNameIsOneClearMessage)
{
    const QString path = SingleInstance(QStringLiteral("probe")).lockPath();
    ::unlink(QFile::encodeName(path).constData());
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/inside")));
    QByteArray out;
    EXPECT_EQ(runTool({QStringLiteral("lock"), QStringLiteral("probe"), QStringLiteral("0")}, &out), 4) << out.constData();
    EXPECT_EQ(out.count('\n'), 1) << out.constData();
    EXPECT_TRUE(out.contains(QFile::encodeName(path) + " is a folder")) << out.constData();
    EXPECT_TRUE(QFileInfo(path + QStringLiteral("/inside")).isDir());
    QDir(path).removeRecursively();
}

// A copy that locks a file which another copy has meanwhile cleared away and replaced with its
// own does not run: it sees that the file under the name is no longer the one it locked, and
// finds the other copy's. Whether the name held a new file or one left by a copy that ended,
// exactly one of the two holds the lock, and the other copy's file stays.
TEST(SingleInstance, ACopyWhoseFileWasReplacedBeforeItsLockDoesNotRun)
{
    const QString path = SingleInstance(QStringLiteral("race")).lockPath();
    const QByteArray native = QFile::encodeName(path);
    for (const bool left : {false, true}) {
        SCOPED_TRACE(left ? "a file left by a copy that ended" : "no file yet");
        ::unlink(native.constData());
        if (left) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("4242\nrace\nsomehost\n");
        }
        SingleInstance first(QStringLiteral("race"));
        SingleInstance other(QStringLiteral("race"));
        // The other copy starts in the instant between the first copy's open and its lock.
        SingleInstance::Claim otherClaim = SingleInstance::Claim::CannotLock;
        g_beforeNextFlock = [&] { otherClaim = other.claim(); };
        EXPECT_EQ(first.claim(), SingleInstance::Claim::AnotherRuns) << first.problem().toStdString();
        EXPECT_EQ(otherClaim, SingleInstance::Claim::Acquired) << other.problem().toStdString();
        EXPECT_TRUE(other.held());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readLine().trimmed(), QByteArray::number(::getpid()));
    }
}

// A program that runs once and is told of the starts it keeps out: each start kept out tells the
// running copy once and ends at once with status 0, as a start of a program that is told nothing
// does; the running copy is told each time, and goes on.
TEST(StartsKeptOut, EachStartKeptOutTellsTheRunningCopyOnceAndEnds)
{
    QProcess first;
    first.start(tool(), {QStringLiteral("told"), QStringLiteral("probe")});
    QByteArray said1;
    const auto saidByFirst = [&](const QByteArray& lines) {
        return QTest::qWaitFor([&] {
            said1 += first.readAll();
            return said1 == lines || first.state() == QProcess::NotRunning;
        }, kHangMs) && said1 == lines;
    };
    ASSERT_TRUE(saidByFirst("running\n")) << said1.constData() << said(first);
    QByteArray expected = "running\n";
    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE(start);
        QByteArray out;
        EXPECT_EQ(runTool({QStringLiteral("told"), QStringLiteral("probe")}, &out), 0) << out.constData();
        EXPECT_FALSE(out.contains("running")) << out.constData();
        expected += "told\n";
        EXPECT_TRUE(saidByFirst(expected)) << said1.constData() << said(first);
    }
    // A copy of a program that is told nothing keeps the start out without a word.
    QProcess quiet;
    quiet.start(tool(), {QStringLiteral("lock"), QStringLiteral("silent"), QStringLiteral("600000")});
    ASSERT_TRUE(quiet.waitForReadyRead(kHangMs)) << said(quiet);
    QByteArray out;
    EXPECT_EQ(runTool({QStringLiteral("told"), QStringLiteral("silent")}, &out), 0) << out.constData();
    EXPECT_FALSE(out.contains("running")) << out.constData();
    quiet.closeWriteChannel();
    first.closeWriteChannel();
    ASSERT_TRUE(ends(quiet));
    ASSERT_TRUE(ends(first));
    EXPECT_EQ(first.exitCode(), 0) << said(first);
    EXPECT_EQ(said1 + first.readAll(), expected);
}

// A start kept out by a copy that ends before it hears (it was quitting) runs in its place, as a
// start after the copy's end would: its start is not lost.
TEST(StartsKeptOut, AStartKeptOutByACopyThatEndsBeforeItHearsRunsInItsPlace)
{
    auto holder = std::make_unique<SingleInstance>(QStringLiteral("probe"));
    ASSERT_EQ(holder->claim(), SingleInstance::Claim::Acquired) << holder->problem().toStdString();
    ASSERT_TRUE(holder->listen()) << holder->problem().toStdString();
    QProcess second;
    second.start(tool(), {QStringLiteral("told"), QStringLiteral("probe")});
    // The second start waits at the copy's door; the copy ends without taking it.
    pollfd waiting{holder->listener(), POLLIN, 0};
    ASSERT_EQ(::poll(&waiting, 1, kHangMs), 1) << "the second start never came to the running copy: " << said(second);
    holder.reset();
    ASSERT_TRUE(second.waitForReadyRead(kHangMs)) << said(second);
    EXPECT_EQ(second.readAll(), "running\n");
    QFile lock(SingleInstance(QStringLiteral("probe")).lockPath());
    ASSERT_TRUE(lock.open(QIODevice::ReadOnly));
    EXPECT_EQ(lock.readLine().trimmed(), QByteArray::number(second.processId()));
    second.closeWriteChannel();
    ASSERT_TRUE(ends(second));
    EXPECT_EQ(second.exitCode(), 0) << said(second);
}

// What a start kept out learnt, by name in a failure.
void PrintTo(SingleInstance::Told told, std::ostream* os)
{
    static const char* const names[] = {"Heard", "NotListening", "Ended", "NoAnswer"};
    *os << names[int(told)];
}

namespace {
// Runs `work` in a child process as user `uid` (switched to first, with its own group alone); the
// child's status, or -1 when it did not end normally.
pid_t startAs(uid_t uid, const std::function<int()>& work)
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (uid != ::geteuid() && (::setgroups(0, nullptr) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0))
            ::_exit(9);
        ::_exit(work());
    }
    return child;
}

int statusOf(pid_t child)
{
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

sockaddr_un socketIn(int folder, const char* name)
{
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "/proc/self/fd/%d/%s", folder, name);
    return addr;
}
} // namespace

// The running copy and the start it keeps out take each other only when they run as the same
// user: where the socket could be reached by another user (its folder, the user's own, lets nobody
// through), a start of another user is not answered and tells the copy nothing, and a socket
// another user listens on under the name is told nothing and believed in nothing.
TEST(StartsKeptOut, OnlyTheSameUserIsHeardOrTold)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a process of another user needs root";
    constexpr uid_t kOther = 65534; // nobody
    const QByteArray folderPath = QFile::encodeName(TestEnv::runtimeDir());
    const int folder = ::open(folderPath.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    const sockaddr_un addr = socketIn(folder, "probe.sock");
    struct Row { const char* who; uid_t uid; bool heard; };
    const Row rows[] = {{"the same user", ::geteuid(), true}, {"another user", kOther, false}};

    // The running copy's side: a start that connects is answered only when it is the user's.
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string("a start of ") + r.who);
        SingleInstance holder(QStringLiteral("probe"));
        ASSERT_EQ(holder.claim(), SingleInstance::Claim::Acquired) << holder.problem().toStdString();
        ASSERT_TRUE(holder.listen()) << holder.problem().toStdString();
        ASSERT_EQ(::chmod(folderPath.constData(), 0711), 0);
        ASSERT_EQ(::chmod((folderPath + "/probe.sock").constData(), 0666), 0);
        const pid_t start = startAs(r.uid, [&] {
            const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (::connect(s, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0)
                return 2;
            pollfd answer{s, POLLIN, 0};
            char byte = 0;
            return ::poll(&answer, 1, kHangMs) != 1 ? 3 : ::recv(s, &byte, 1, 0) == 1 ? 0 : 1;
        });
        pollfd waiting{holder.listener(), POLLIN, 0};
        EXPECT_EQ(::poll(&waiting, 1, kHangMs), 1) << "the start never came";
        EXPECT_EQ(holder.takeWaiting(), r.heard ? 1 : 0);
        EXPECT_EQ(statusOf(start), r.heard ? 0 : 1) << "0 answered, 1 closed unanswered, 2 no connection, 3 no word at all";
        ASSERT_EQ(::chmod(folderPath.constData(), 0700), 0);
    }

    // The start's side: a listener under the socket's name is told only when it is the user's.
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string("a listener of ") + r.who);
        SingleInstance start(QStringLiteral("probe"));
        ::unlink((folderPath + "/probe.sock").constData());
        ASSERT_EQ(::chmod(folderPath.constData(), 0777), 0);
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t listener = startAs(r.uid, [&] {
            const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (::bind(s, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 || ::listen(s, 4) != 0)
                return 2;
            const char byte = 1;
            if (::write(ready[1], &byte, 1) != 1)
                return 2;
            const int c = ::accept(s, nullptr, nullptr);
            if (c < 0)
                return 1;
            ::send(c, &byte, 1, MSG_NOSIGNAL);
            return 0;
        });
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the listener did not come up";
        ::close(ready[0]);
        ASSERT_EQ(::chmod(folderPath.constData(), 0700), 0);
        EXPECT_EQ(start.tellHolder(kHangMs), r.heard ? SingleInstance::Told::Heard : SingleInstance::Told::NotListening);
        EXPECT_EQ(statusOf(listener), 0);
        ::unlink((folderPath + "/probe.sock").constData());
    }
    ::close(folder);
}

// The programs the suite starts, each way it starts them, get the signal dispositions and mask
// the suite was started with: not the SIGXFSZ it ignores for itself; a signal the user started
// it with ignored (SIGHUP under nohup) stays ignored; a blocked one stays blocked. They inherit
// none of the suite's descriptors (a socket not marked to close at an exec included, as the
// browser engine's are), and neither does the watcher that waits for a watched one.
TEST(Launcher, StartedProgramsGetTheSignalsTheSuiteWasStartedWithAndNoneOfItsDescriptors)
{
    const QString dir = TestEnv::makeDir(QStringLiteral("signals"));
    QProcess suite;
    suite.setChildProcessModifier([] {
        for (int s = 1; s < NSIG; ++s)
            if (s != SIGKILL && s != SIGSTOP)
                std::signal(s, SIG_DFL);
        std::signal(SIGHUP, SIG_IGN);
        std::signal(SIGUSR1, SIG_IGN);
        sigset_t blocked;
        sigemptyset(&blocked);
        sigaddset(&blocked, SIGUSR2);
        ::sigprocmask(SIG_SETMASK, &blocked, nullptr);
    });
    suite.setProcessChannelMode(QProcess::MergedChannels);
    suite.start(tool(), {QStringLiteral("startwith"), dir});
    ASSERT_TRUE(ends(suite));
    ASSERT_EQ(suite.exitCode(), 0) << said(suite);
    const auto bit = [](int s) { return QByteArray::number(1ull << (s - 1), 16).rightJustified(16, '0'); };
    const QByteArray want = "SigBlk:\t" + bit(SIGUSR2) + "\nSigIgn:\t"
                            + QByteArray::number((1ull << (SIGHUP - 1)) | (1ull << (SIGUSR1 - 1)), 16).rightJustified(16, '0')
                            + "\n";
    QFile heldFile(dir + QStringLiteral("/held"));
    ASSERT_TRUE(heldFile.open(QIODevice::ReadOnly));
    const QList<QByteArray> held = heldFile.readAll().split('\n');
    ASSERT_GE(std::count_if(held.begin(), held.end(), [](const QByteArray& t) { return t.startsWith("socket:"); }), 2);
    for (const char* way : {"suite", "outside", "desktop", "watched"}) {
        SCOPED_TRACE(way);
        const QString file = dir + QLatin1Char('/') + QLatin1String(way);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(file); }, kHangMs)) << "it never started";
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray signalLines;
        QStringList inherited;
        for (const QByteArray& line : f.readAll().split('\n')) {
            if (line.startsWith("Sig"))
                signalLines += line + '\n';
            else if (const qsizetype target = line.indexOf("fd ") + 3; target >= 3 && held.contains(line.mid(target)))
                inherited << QString::fromLocal8Bit(line);
        }
        EXPECT_EQ(signalLines, want);
        EXPECT_EQ(inherited, QStringList());
    }
}

// A quit signal runs the program's quit through its event loop; a second one, of the same kind
// or another (a closed terminal's HUP, then a `kill`), ends the program the system's way even
// when the loop never comes back to read the first.
TEST(AppStart, ASecondQuitSignalEndsAProgramWhoseWindowThreadIsStuck)
{
    const int quitSignals[] = {SIGTERM, SIGINT, SIGHUP};
    const struct { int first, second; } cases[] = {
        {SIGTERM, SIGTERM}, {SIGINT, SIGINT}, {SIGHUP, SIGHUP},
        {SIGHUP, SIGTERM}, {SIGHUP, SIGINT}, {SIGTERM, SIGINT}, {SIGINT, SIGHUP}, {SIGTERM, SIGHUP},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.first)) + ", then " + strsignal(c.second));
        QProcess p;
        p.start(tool(), {QStringLiteral("stuck")});
        ASSERT_TRUE(p.waitForStarted(kHangMs)) << said(p);
        ASSERT_TRUE(QTest::qWaitFor([&] { return p.canReadLine() || p.state() != QProcess::Running; }, kHangMs))
            << said(p);
        ASSERT_EQ(p.readLine().trimmed(), "stuck") << said(p);
        for (const int s : quitSignals)
            ASSERT_TRUE(TestEnv::catches(p.processId(), s)) << strsignal(s);
        ::kill(pid_t(p.processId()), c.first);
        // The first is taken, and with it every quit handler goes: the system's handling is back.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return std::none_of(std::begin(quitSignals), std::end(quitSignals),
                                [&](int s) { return TestEnv::catches(p.processId(), s); });
        }, kHangMs)) << "a quit handler stays after the first signal";
        EXPECT_EQ(p.state(), QProcess::Running);
        ::kill(pid_t(p.processId()), c.second);
        ASSERT_TRUE(QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, kHangMs))
            << "the second signal did not end it: " << said(p);
        EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(p.exitCode(), c.second) << "ended by another signal";
    }
}

// A quit signal ends a program whatever it waits in: the suite's pause gives way at once (it
// would otherwise sleep out its whole time), and so does a message box's own loop.
TEST(AppStart, EveryWaitGivesWayToAQuitSignal)
{
    for (const char* wait : {"pause", "box"}) {
        SCOPED_TRACE(wait);
        QProcess p;
        p.start(tool(), {QStringLiteral("wait"), QString::fromLatin1(wait)});
        ASSERT_TRUE(p.waitForStarted(kHangMs)) << said(p);
        ASSERT_TRUE(QTest::qWaitFor([&] { return p.canReadLine() || p.state() != QProcess::Running; }, kHangMs))
            << said(p);
        ASSERT_EQ(p.readLine().trimmed(), "waiting") << said(p);
        ::kill(pid_t(p.processId()), SIGTERM);
        ASSERT_TRUE(ends(p)) << "the wait held the program after the signal";
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << said(p);
        EXPECT_EQ(p.exitCode(), 0) << said(p);
    }
}
