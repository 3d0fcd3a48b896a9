// Second process for the favourites copy tests: files FILE into category N of the favourites at
// ROOT and prints the outcome ("Copied PATH", "Cancelled", "CopyFailed REASON", ...).
//   copy ROOT N FILE   files it as the store does
//   hold ROOT N FILE   the same, but after the first piece prints "copying" and waits for SIGUSR1
//   quit ROOT N FILE   starts as every program does (quit signals end it) and files it as a window
//                      does; when the copy is about to start it prints "copying" and waits until a
//                      signal has come, so the copy runs while the program takes its quit
//   window ROOT N FILE starts as every program does and files it as a window does; prints
//                      "waiting" when its put first finds the folder's lock held by another
//   lock FOLDER        takes the folder's lock, prints "locked" and holds it until it is ended
#include "engines/files/PartFile.h"
#include "platform/AppStart.h"
#include "shared/FavouritesSetUp.h"

#include <QApplication>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <initializer_list>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

const char* outcomeName(FileOutcome o)
{
    switch (o) {
    case FileOutcome::Copied: return "Copied";
    case FileOutcome::AlreadyThere: return "AlreadyThere";
    case FileOutcome::NotSetUp: return "NotSetUp";
    case FileOutcome::FolderMissing: return "FolderMissing";
    case FileOutcome::Refused: return "Refused";
    case FileOutcome::CopyFailed: return "CopyFailed";
    case FileOutcome::Cancelled: return "Cancelled";
    }
    return "?";
}

void say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// Prints "copying" and waits until one of `signals` comes; they are blocked in every thread since
// the start, so the one thread that waits here takes it.
void waitFor(std::initializer_list<int> which)
{
    say("copying");
    sigset_t waiting;
    pthread_sigmask(SIG_BLOCK, nullptr, &waiting);
    for (const int s : which)
        sigdelset(&waiting, s);
    sigsuspend(&waiting);
}

void block(std::initializer_list<int> which)
{
    sigset_t set;
    sigemptyset(&set);
    for (const int s : which)
        sigaddset(&set, s);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void onResume(int) {}

// flock(2), saying "waiting" the first time a folder's lock is found held.
int lockSayingWaiting(int fd, int operation)
{
    static std::atomic<bool> said{false};
    const int result = ::flock(fd, operation);
    const int error = errno;
    struct stat st {};
    if (result != 0 && error == EWOULDBLOCK && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && !said.exchange(true))
        say("waiting");
    errno = error;
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "lock") {
        const int fd = ::open(argv[2], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
            return 1;
        say("locked");
        for (;;)
            ::pause();
    }
    if (argc != 5)
        return 2;
    const QString command = QString::fromLocal8Bit(argv[1]);
    const QString root = QString::fromLocal8Bit(argv[2]);
    const int n = QByteArray(argv[3]).toInt();
    const QString file = QString::fromLocal8Bit(argv[4]);
    FileResult r;
    if (command == QLatin1String("quit")) {
        const auto quitSignals = {SIGTERM, SIGINT, SIGHUP};
        block(quitSignals);
        auto app = AppStart::create(argc, argv, QStringLiteral("favourites_tool"));
        bool first = true;
        r = FavouritesSetUp::fileIntoShowing(FavouritesStore(root), n, file, NameClash::Lettered,
                                             [&](const QString&) {
                                                 if (std::exchange(first, false))
                                                     waitFor(quitSignals);
                                             });
    } else if (command == QLatin1String("window")) {
        PartFile::setLockCall(lockSayingWaiting);
        auto app = AppStart::create(argc, argv, QStringLiteral("favourites_tool"));
        r = FavouritesSetUp::fileIntoShowing(FavouritesStore(root), n, file, NameClash::Lettered, {});
    } else {
        block({SIGUSR1});
        std::signal(SIGUSR1, onResume);
        const bool hold = command == QLatin1String("hold");
        bool first = true;
        r = FavouritesStore(root).fileInto(n, file, NameClash::Lettered, [&](qint64, qint64) {
            if (hold && std::exchange(first, false))
                waitFor({SIGUSR1});
            return true;
        });
    }
    std::printf("%s %s\n", outcomeName(r.outcome),
                qPrintable(r.outcome == FileOutcome::Copied ? r.storedPath : r.reason));
    return 0;
}
