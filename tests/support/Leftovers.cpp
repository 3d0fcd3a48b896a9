#include "tests/support/Leftovers.h"
#include "platform/SystemFiles.h"
#include "tests/support/HangGuard.h"

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <linux/loop.h>
#include <poll.h>
#include <set>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Leftovers {

namespace {

// The watcher's name among the processes.
constexpr const char* kWatcherName = "test-leftovers";
// The list of the folders alsoTakeAway names, in the binary's folder: each name ends with a NUL.
constexpr const char* kElsewhereList = ".elsewhere";
// The list of the X servers alsoClearDisplay names, in the binary's folder: a line each,
// "<display> <pid> <start>".
constexpr const char* kDisplayList = ".displays";
// How long the binary's processes have after the quit signal to end by themselves: an X server
// or a FUSE daemon cleans up in a few milliseconds of its own, which a busy machine may give it
// late. Only waited for while one of them runs.
constexpr std::chrono::seconds kQuitMoment{10};

std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

bool atOrBelow(const std::string& path, const std::string& folder)
{
    return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0
                              && path[folder.size()] == '/');
}

// A path as /proc/self/mountinfo writes it: space, tab, line end and backslash as \ooo.
std::string unescaped(const std::string& field)
{
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && std::isdigit(static_cast<unsigned char>(field[i + 1]))) {
            out += char(std::strtol(field.substr(i + 1, 3).c_str(), nullptr, 8));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

// The canonical form of `folder`, as the kernel names mount points and loop files.
std::string canonical(const std::string& folder)
{
    char resolved[PATH_MAX];
    return ::realpath(folder.c_str(), resolved) ? std::string(resolved) : folder;
}

// When the process `pid` started (clock ticks after boot): with the number it names one process,
// though the number is given again later. 0 when it is gone or has ended (a zombie).
unsigned long long startOf(int pid)
{
    const std::string stat = readSystemFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    if (close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] == 'Z')
        return 0;
    // After the name: the state (field 3) ... the start time (field 22).
    size_t at = close + 2;
    for (int field = 3; field < 22 && at != std::string::npos; ++field)
        at = stat.find(' ', at) + 1;
    return at == std::string::npos || at == 0 ? 0 : std::strtoull(stat.c_str() + at, nullptr, 10);
}

// The parent of the process `pid`, 0 when it is gone.
int parentOf(int pid)
{
    const std::string stat = readSystemFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    return close == std::string::npos || close + 4 >= stat.size() ? 0 : std::atoi(stat.c_str() + close + 4);
}

// The process an X display's lock names, 0 when there is no lock.
int lockHolder(int display)
{
    return std::atoi(readSystemFile("/tmp/.X" + std::to_string(display) + "-lock").c_str());
}

// Whether a local socket is at `path` that nobody listens on any longer.
bool deadSocket(const std::string& path)
{
    sockaddr_un address{};
    if (path.size() >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool refused = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 && errno == ECONNREFUSED;
    ::close(fd);
    return refused;
}

int removeEntry(const char* path, const struct stat*, int kind, FTW*)
{
    if (kind == FTW_DP)
        ::rmdir(path);
    else
        ::unlink(path);
    return 0;
}

} // namespace

void removeFolder(const std::string& folder)
{
    ::nftw(folder.c_str(), [](const char* p, const struct stat* st, int kind, FTW*) {
        if (kind == FTW_D)
            ::chmod(p, (st->st_mode & 07777) | S_IRWXU);
        return 0;
    }, 32, FTW_PHYS | FTW_MOUNT);
    ::nftw(folder.c_str(), removeEntry, 32, FTW_DEPTH | FTW_PHYS | FTW_MOUNT);
}

namespace {

// An X server of alsoClearDisplay.
struct DisplayServer {
    int display;
    int pid;
    unsigned long long start;
};

// What the watcher took away, whether the binary did not end by itself (its folder was still
// there), and the X servers whose leftovers it takes away once they are gone.
struct Taken {
    bool endedOutright = false;
    std::vector<std::string> what;
    std::vector<DisplayServer> displays;
};

int pidfdOpen(int pid) { return int(::syscall(SYS_pidfd_open, pid, 0)); }
bool pidfdSignal(int pidfd, int signal) { return ::syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0) == 0; }

// Waits until every process of `pidfds` has ended or `until` has come; closes them.
void waitForEnds(std::vector<int>& pidfds, std::chrono::steady_clock::time_point until)
{
    while (!pidfds.empty()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        std::vector<pollfd> ends;
        for (const int fd : pidfds)
            ends.push_back({fd, POLLIN, 0});
        const int n = ::poll(ends.data(), ends.size(), int(std::min<long long>(left.count(), INT_MAX)));
        if (n < 0 && errno != EINTR)
            break;
        for (size_t i = ends.size(); i-- > 0;)
            if (ends[i].revents) {
                ::close(pidfds[i]);
                pidfds.erase(pidfds.begin() + long(i));
            }
    }
    for (const int fd : pidfds)
        ::close(fd);
    pidfds.clear();
}

// Ends the processes that hold the mark of `run`, as a session's end does: a quit signal and a
// moment to end by themselves (an X server then removes its lock and socket), waited for only
// while one runs; then SIGKILL for what still runs. A killed process holds its mark until it is
// gone; a few seconds only pass a process that cannot die. Adds what it ended to `taken`.
void endProcesses(const std::string& run, std::vector<std::string>& taken)
{
    std::set<int> told;
    const auto note = [&](const Process& p) {
        if (told.insert(p.pid).second)
            taken.push_back("process " + std::to_string(p.pid) + " (" + p.name + ")");
    };
    const auto until = std::chrono::steady_clock::now() + kQuitMoment;
    for (;;) {
        // Those that came up meanwhile, started by one that was ending, are told too.
        std::vector<int> pidfds;
        for (const Process& p : processes(run)) {
            if (told.count(p.pid))
                continue;
            note(p);
            const int fd = pidfdOpen(p.pid);
            if (fd < 0)
                continue;
            pidfdSignal(fd, SIGTERM);
            pidfdSignal(fd, SIGCONT); // one stopped meets the signal too
            pidfds.push_back(fd);
        }
        if (pidfds.empty() || std::chrono::steady_clock::now() >= until)
            break;
        waitForEnds(pidfds, until);
    }
    for (int round = 0; round < 250; ++round) {
        const std::vector<Process> found = processes(run);
        if (found.empty())
            break;
        for (const Process& p : found) {
            ::kill(p.pid, SIGKILL);
            note(p);
        }
        ::usleep(20000);
    }
}

// The X servers the list in `folder` names.
std::vector<DisplayServer> listedDisplays(const std::string& folder)
{
    std::vector<DisplayServer> found;
    const std::string list = readSystemFile(folder + '/' + kDisplayList);
    for (size_t at = 0; at < list.size();) {
        const size_t end = std::min(list.find('\n', at), list.size());
        DisplayServer d{-1, 0, 0};
        if (std::sscanf(list.substr(at, end - at).c_str(), "%d %d %llu", &d.display, &d.pid, &d.start) == 3)
            found.push_back(d);
        at = end + 1;
    }
    return found;
}

// Once each X server of `displays` is gone (bounded by the longest hang), takes away what it left:
// its lock, where the lock still names it, and the display's socket, where nobody listens on it
// (a server started with -displayfd claims its display by the socket alone). A server that ended
// by itself took them along; one that came up since on the same display holds them.
void clearDisplays(const std::vector<DisplayServer>& displays, std::vector<std::string>& taken)
{
    for (const DisplayServer& d : displays) {
        const int fd = pidfdOpen(d.pid);
        if (fd >= 0) {
            std::vector<int> server{fd};
            if (startOf(d.pid) == d.start)
                waitForEnds(server, std::chrono::steady_clock::now() + kLongestHang);
            else
                ::close(fd);
        }
        if (startOf(d.pid) == d.start)
            continue;
        const std::string lock = "/tmp/.X" + std::to_string(d.display) + "-lock";
        if (lockHolder(d.display) == d.pid && ::unlink(lock.c_str()) == 0)
            taken.push_back(lock);
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(d.display);
        if (deadSocket(socket) && ::unlink(socket.c_str()) == 0)
            taken.push_back(socket);
    }
}

bool isFolder(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// After the binary's end: takes away what holds its mark, what lies below its folder and the
// folders its list names elsewhere. A binary's own end may leave what goes with it anyway: a
// session bus launched for its display.
Taken takeAway(const std::string& run, const std::string& folder)
{
    struct stat st {};
    Taken result;
    result.endedOutright = ::lstat(folder.c_str(), &st) == 0;
    std::vector<std::string>& taken = result.what;
    result.displays = listedDisplays(folder);
    // The processes first: a FUSE daemon ended lets its mount go, and whoever waited on the mount
    // with it.
    endProcesses(run, taken);
    for (int round = 0; round < 20; ++round) {
        const std::vector<std::string> found = mounts(folder);
        if (found.empty())
            break;
        for (const std::string& m : found)
            if (::umount2(m.c_str(), MNT_DETACH) == 0)
                taken.push_back("mount " + m);
    }
    // A device still open (its FUSE daemon not yet gone) is let go of when it is closed.
    for (const std::string& device : loops(folder)) {
        const int fd = ::open(device.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0 && ::ioctl(fd, LOOP_CLR_FD, 0) == 0)
            taken.push_back("loop device " + device);
        if (fd >= 0)
            ::close(fd);
    }
    const std::string list = readSystemFile(folder + '/' + kElsewhereList);
    for (size_t at = 0; at < list.size();) {
        const size_t end = std::min(list.find('\0', at), list.size());
        const std::string elsewhere = list.substr(at, end - at);
        at = end + 1;
        if (!elsewhere.empty() && isFolder(elsewhere) && mounts(elsewhere).empty()) {
            removeFolder(elsewhere);
            taken.push_back("folder " + elsewhere);
        }
    }
    if (mounts(folder).empty() && ::lstat(folder.c_str(), &st) == 0) {
        removeFolder(folder);
        taken.push_back("folder " + folder);
    }
    return result;
}

// The process `pidfd` refers to ends, or has ended; false when it still runs after a bound only a
// hang reaches.
bool starterEnds(int pidfd)
{
    pollfd ended{pidfd, POLLIN, 0};
    const int boundMs = int(std::chrono::milliseconds(kLongestHang).count());
    for (;;) {
        const int n = ::poll(&ended, 1, boundMs);
        if (n < 0 && errno == EINTR)
            continue;
        return n != 0;
    }
}

// The watcher's life: waits until the binary's end closes the pipe's other end (however it ends:
// its last descriptors close when it is gone), then takes away what it left, and once the starter
// of `starters` has ended too, its folder where it left it; says what it took when the binary did
// not end by itself.
[[noreturn]] void watch(int end, const std::string& run, const std::string& folder, const StartersFolder& starters)
{
    ::prctl(PR_SET_NAME, kWatcherName);
    // Holds nothing of the binary's (an open file keeps a mount busy) but the error output, for
    // what it says; and the starter, to see it end (opened while it runs: it started the binary).
    ::dup2(end, 3);
    const int starter = starters.folder.empty() ? -1 : int(::syscall(SYS_pidfd_open, starters.pid, 0));
    const bool starterGone = starter < 0 && errno == ESRCH;
    if (starter >= 0)
        ::dup2(starter, 4);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, STDIN_FILENO);
    ::dup2(null, STDOUT_FILENO);
    ::close_range(starter >= 0 ? 5 : 4, ~0U, 0);
    std::signal(SIGPIPE, SIG_IGN);
    for (char buffer[64];;) {
        const ssize_t n = ::read(3, buffer, sizeof buffer);
        if (n > 0 || (n < 0 && errno == EINTR))
            continue;
        break;
    }
    Taken taken = takeAway(run, folder);
    // The starter removes its folder at its own end, and fails when it finds it gone: it is left
    // to it until it has ended.
    const bool starterEnded = starterGone || (starter >= 0 && starterEnds(4));
    if (!starters.folder.empty() && starterEnded && isFolder(starters.folder)) {
        removeFolder(starters.folder);
        taken.what.push_back("folder " + starters.folder);
    }
    // The starter's display's server ends with the starter.
    if (starters.folder.empty() || starterEnded)
        clearDisplays(taken.displays, taken.what);
    if (!taken.what.empty() && taken.endedOutright) {
        std::string said = "LEFT BEHIND by the test binary, taken away after its end:";
        for (const std::string& t : taken.what)
            said += "\n  " + t;
        said += '\n';
        [[maybe_unused]] const ssize_t w = ::write(STDERR_FILENO, said.data(), said.size());
    }
    ::_exit(0);
}

} // namespace

std::vector<Process> processes(const std::string& run)
{
    std::string mark = std::string(kMark) + '=' + run;
    mark += '\0';
    std::vector<Process> found;
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return found;
    const pid_t self = ::getpid();
    while (const dirent* e = ::readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(e->d_name, &end, 10);
        if (*end != '\0' || pid <= 0 || pid == self)
            continue;
        const std::string dir = std::string("/proc/") + e->d_name;
        // Another binary's watcher holds the environment its binary started with: a binary started
        // by this one takes away its own leftovers.
        const std::string name = firstLine(readSystemFile(dir + "/comm"));
        if (name == kWatcherName)
            continue;
        std::string environment = readSystemFile(dir + "/environ");
        environment += '\0';
        for (size_t at = 0; at < environment.size(); at = environment.find('\0', at) + 1) {
            if (environment.compare(at, mark.size(), mark) == 0) {
                found.push_back({int(pid), name});
                break;
            }
        }
    }
    ::closedir(proc);
    return found;
}

std::vector<std::string> mounts(const std::string& folder)
{
    const std::string root = canonical(folder);
    std::vector<std::string> found;
    const std::string table = readSystemFile("/proc/self/mountinfo");
    for (size_t at = 0; at < table.size();) {
        const size_t end = std::min(table.find('\n', at), table.size());
        const std::string line = table.substr(at, end - at);
        at = end + 1;
        // id, parent, device, root, mount point, ...
        std::vector<std::string> fields;
        for (size_t from = 0; from <= line.size() && fields.size() < 5;) {
            const size_t space = std::min(line.find(' ', from), line.size());
            fields.push_back(line.substr(from, space - from));
            from = space + 1;
        }
        if (fields.size() < 5)
            continue;
        const std::string point = unescaped(fields[4]);
        if (atOrBelow(point, root))
            found.push_back(point);
    }
    std::stable_sort(found.begin(), found.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    return found;
}

std::vector<std::string> loops(const std::string& folder)
{
    const std::string root = canonical(folder);
    std::vector<std::string> found;
    DIR* block = ::opendir("/sys/block");
    if (!block)
        return found;
    while (const dirent* e = ::readdir(block)) {
        if (std::strncmp(e->d_name, "loop", 4) != 0)
            continue;
        std::string file = firstLine(readSystemFile(std::string("/sys/block/") + e->d_name + "/loop/backing_file"));
        const std::string deleted = " (deleted)";
        if (file.size() > deleted.size() && file.compare(file.size() - deleted.size(), deleted.size(), deleted) == 0)
            file.resize(file.size() - deleted.size());
        if (!file.empty() && atOrBelow(file, root))
            found.push_back(std::string("/dev/") + e->d_name);
    }
    ::closedir(block);
    return found;
}

void alsoClearDisplay(const std::string& folder, int display, int serverPid)
{
    const unsigned long long start = startOf(serverPid);
    if (display < 0 || start == 0)
        return;
    const int fd = ::open((folder + '/' + kDisplayList).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const std::string entry = std::to_string(display) + ' ' + std::to_string(serverPid) + ' ' + std::to_string(start) + '\n';
    [[maybe_unused]] const ssize_t w = ::write(fd, entry.data(), entry.size());
    ::close(fd);
}

StartersFolder startersFolder()
{
    const char* authority = std::getenv("XAUTHORITY");
    if (!authority)
        return {};
    std::string folder(authority);
    const size_t slash = folder.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return {};
    folder.resize(slash);
    const std::string name = folder.substr(folder.rfind('/') + 1);
    const pid_t parent = ::getppid();
    struct stat st {};
    // Never the user's own authority file's folder: only the one xvfb-run made, while it runs.
    if (name.rfind("xvfb-run.", 0) != 0 || firstLine(readSystemFile("/proc/" + std::to_string(parent) + "/comm")) != "xvfb-run"
        || ::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return {};
    // Its display, ":<n>" or ":<n>.<screen>" on this machine.
    int display = -1;
    const char* shown = std::getenv("DISPLAY");
    if (shown && shown[0] == ':' && std::isdigit(static_cast<unsigned char>(shown[1])))
        display = std::atoi(shown + 1);
    return {int(parent), folder, display};
}

void alsoTakeAway(const std::string& folder, const std::string& elsewhere)
{
    const int fd = ::open((folder + '/' + kElsewhereList).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const std::string entry = elsewhere + '\0';
    [[maybe_unused]] const ssize_t w = ::write(fd, entry.data(), entry.size());
    ::close(fd);
}

void watchFromOutside(const std::string& folder, bool endWithStarter, const StartersFolder& starters)
{
    const std::string root = canonical(folder);
    ::setenv(kMark, folder.c_str(), 1);
    // The starter's display, where its server is the starter's own.
    if (starters.display >= 0) {
        const int server = lockHolder(starters.display);
        if (server > 0 && parentOf(server) == starters.pid)
            alsoClearDisplay(folder, starters.display, server);
    }
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        std::perror("test leftovers: no pipe for the watcher");
        return;
    }
    const pid_t parent = ::getppid();
    const pid_t first = ::fork();
    if (first == 0) {
        // A grandchild in a session of its own: no child of the binary (a kill of the binary's
        // tree passes it by), and no signal of the binary's terminal or process group reaches it.
        ::setsid();
        if (::fork() != 0)
            ::_exit(0);
        ::close(ends[1]);
        watch(ends[0], folder, root, starters);
    }
    ::close(ends[0]);
    if (first < 0) {
        std::perror("test leftovers: no watcher");
        ::close(ends[1]);
        return;
    }
    ::waitpid(first, nullptr, 0);
    // ends[1] stays open, unused, for the binary's whole life; programs it starts do not get it.
    if (!endWithStarter)
        return;
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent)
        ::raise(SIGKILL);
}

} // namespace Leftovers
