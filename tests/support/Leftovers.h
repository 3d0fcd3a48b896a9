#pragma once
// What a test binary leaves behind when it ends, and the watcher that takes it away however the
// binary ends: by its own end, a hang guard's _Exit, a crash, a SIGKILL of the binary alone, or
// CTest's kill of it and its children at its bound (which passes over daemons such as a FUSE
// file system's, and over mounts and loop devices, which belong to no process).
//
// What is the binary's: the processes whose environment holds its mark (kMark=<its folder>: every
// program it starts inherits it, a detached or daemonised one too), the mounts at or below its
// temporary folder, the loop devices whose file lies below it, the folder itself (every temporary
// folder of the binary and of the programs it starts lies below it: TestEnv::leaveNothingBehind),
// a folder a test needs elsewhere, and the folder xvfb-run made for it.
// Plain POSIX: the watcher runs these in a forked process without the toolkit.
#include <string>
#include <vector>

namespace Leftovers {

// The environment variable that marks the binary's processes.
inline constexpr const char* kMark = "TARVEK_TEST_RUN";

struct Process {
    int pid;
    std::string name;
};
// The live processes whose environment holds kMark=`run`, but this one and the watchers.
std::vector<Process> processes(const std::string& run);
// The mount points at or below `folder`, deepest first (one for each mount, stacked ones too).
std::vector<std::string> mounts(const std::string& folder);
// The loop devices (/dev/loopN) whose backing file lies below `folder`.
std::vector<std::string> loops(const std::string& folder);

// Removes `folder` and all in it by the bytes of its names, its read-only folders too, but never
// what is mounted below it.
void removeFolder(const std::string& folder);

// A folder the process that started the binary made for it, and removes at its own end: the
// folder of xvfb-run's authority file (XAUTHORITY), where xvfb-run started the binary. None
// (folder empty) otherwise. `display`: the number of xvfb-run's display (DISPLAY), else -1.
struct StartersFolder {
    int pid = 0;
    std::string folder;
    int display = -1;
};
StartersFolder startersFolder();

// An X server the binary runs on or started, whose display `display` it is: where the server was
// killed outright (CTest kills the binary's whole tree at its bound, its starter's server too,
// with SIGKILL), the watcher of the binary whose folder is `folder` takes away what the server
// left once it is gone: its lock (/tmp/.X<n>-lock) where the lock still names it, the display's
// socket (/tmp/.X11-unix/X<n>) where nobody listens on it. Listed in a file in `folder` while
// the server runs.
void alsoClearDisplay(const std::string& folder, int display, int serverPid);

// A folder outside `folder` (the binary's) that a test needs elsewhere, where another user can
// reach it: the watcher of the binary whose folder is `folder` removes it too, where the binary
// does not end by itself. Listed in a file in `folder`.
void alsoTakeAway(const std::string& folder, const std::string& elsewhere);

// Marks this process with kMark=`folder` and starts the watcher: a process outside the binary's
// tree and session that, once the binary has ended, ends what holds the mark (a quit signal, a
// moment for each to end by itself and clean up after itself, as an X server removes its lock and
// socket, then SIGKILL for what still runs), unmounts lazily
// what is mounted below `folder`, lets go of its loop devices and removes the folder and the
// folders listed by alsoTakeAway; then, once the starter of `starters` has ended too (CTest ends
// both at once), its folder where it left it, and what the servers of alsoClearDisplay left, its
// display's included. Where the binary did not end by itself (its folder still there), the
// watcher says on the error output what it took away. With `endWithStarter` it
// also ends the binary when the process that started it ends (CTest or xvfb-run ended outright),
// so it never runs on alone; without, the binary runs on to its result (started to outlive its
// starter). Called first in main(), before any thread.
void watchFromOutside(const std::string& folder, bool endWithStarter, const StartersFolder& starters = {});

} // namespace Leftovers
