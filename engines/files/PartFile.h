#pragma once
#include <QByteArray>
#include <chrono>
#include <functional>
#include <sys/types.h>

// A file written under a hidden temporary name in its final folder, ".tarvek-XXXXXX.part", and put
// under its real name only when whole, so no reader ever finds half a file under that name.
// The part file is flock'ed for as long as this object holds it: sweepStale() in any process
// then tells a part file being written from one a run left when it was ended outright (SIGKILL,
// a power cut). A part file that is not put in place is removed through a descriptor of its
// folder, so it goes also where the folder was renamed or another file system was mounted over it
// meanwhile. Paths are the file system's own bytes.
// Where the file system keeps no locks (flock(2) says ENOLCK, EOPNOTSUPP or ENOSYS: NFS without
// its lock service) the part file is written unlocked, under a name that says so
// (".tarvek-XXXXXX-unlocked.part"): its new name alone keeps it apart. A sweep cannot tell such a
// part file being written from one left behind by its lock, even where its own locks work (another
// machine on the same share), nor any part file where its own locks fail: it removes those only
// when nothing has changed them for kQuietBeforeSweep, so never one that is being written. A lock
// that fails for any other reason leaves no file.
// A part file's name: a prefix, the six letters or digits that make it new, the unlocked mark
// where it has no lock, a suffix. Files written whole by name (the hand-over lists, the settings)
// keep theirs beside the name, as ".<name>.XXXXXX".
struct PartFileName {
    QByteArray prefix = ".tarvek-";
    QByteArray suffix = ".part";
    QByteArray unlocked = "-unlocked";
};

class PartFile final {
public:
    using Name = PartFileName;

    enum class Put {
        Replace,    // a file under the name is replaced
        NoReplace,  // a file under the name (a link, a folder) stays; the put fails with EEXIST
    };
    // How long a put waits for its folder's lock while another process holds it.
    static constexpr int kLockWaitMs = 5000;
    // How long nothing must have changed a part file (its change time, which a write moves and
    // nothing sets back) that a sweep cannot judge by its lock before the sweep removes it.
    static constexpr std::chrono::hours kQuietBeforeSweep{12};
    // Asked about every 20 ms while a put waits for its folder's lock: false gives the wait up.
    using StillWanted = std::function<bool()>;
    // The lock call of every part file, put and sweep: flock(2), or a test's stand-in (called on
    // whatever thread makes, puts or sweeps). nullptr puts flock(2) back.
    using LockCall = int (*)(int fd, int operation);
    static void setLockCall(LockCall call);
    // The exclusive lock of the file or folder open as `fd`, waited for kLockWaitMs at most while
    // another process holds it: 0, or EWOULDBLOCK when it stayed held, ECANCELED when
    // `stillWanted` gave the wait up, or the errno of the lock (ENOLCK where the file system
    // keeps none).
    static int lockWithinBound(int fd, const StillWanted& stillWanted = {});

    // Makes a new part file in `folder` with mode `mode` (the caller's umask does not apply).
    PartFile(const QByteArray& folder, mode_t mode, const Name& name = {});
    // The mode of a file the program makes for the user: 0666 less the process's umask, read
    // from the system without changing it (umask(2) would, for every thread at once). 0600 when
    // the umask cannot be read.
    static mode_t ordinaryMode();
    // Removes the part file unless it was put in place.
    ~PartFile();
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    bool ok() const { return m_fd >= 0; }
    // The errno of the failed making, else 0.
    int error() const { return m_error; }
    // The descriptor to write to (close-on-exec); -1 after putInPlace().
    int fd() const { return m_fd; }
    const QByteArray& path() const { return m_path; }

    // Closes the file, so a late write error (a full disk over the network) shows here, and puts
    // it under `target`. NoReplace renames with RENAME_NOREPLACE; where the file system has no
    // such rename, it links the part file under the name and removes the part name; where it has
    // no links either (FAT, exFAT through FUSE), it takes the flock of the target's folder, looks
    // at the name and renames only when nothing is there: every such put takes that lock, so two
    // programs putting two files under one name at once never replace one with the other. 0 on
    // success. NoReplace onto a taken name gives EEXIST and keeps the part file, locked, so it
    // can be put under another name; any other failure (the folder gone, renamed, read-only, the
    // name on another file system) gives the errno of the step that failed, and the part file is
    // removed where the folder lets it be (one left in a read-only folder goes at a later sweep).
    // The folder's lock is waited for kLockWaitMs at most: EWOULDBLOCK when another process
    // holds it all that time, ECANCELED when `stillWanted` gave the wait up first, and the
    // system's ENOLCK where the file system keeps no locks (the look and the rename unguarded
    // could replace another program's file). The part file goes in each case.
    // The part file's lock is held until the part name is gone, so no sweep takes it in between.
    int putInPlace(const QByteArray& target, Put how, const StillWanted& stillWanted = {});

    // Removes the part files in `folder` that nobody writes any more: one made with a lock as soon
    // as it can lock it (nobody holds it), one it cannot judge by its lock (made without one, or
    // its own lock failing because the file system keeps none) once nothing has changed it for
    // kQuietBeforeSweep. Only our own regular files under a part file's exact name; nothing is
    // followed, nothing else in the folder is touched. A part file another process holds stays.
    static void sweepStale(const QByteArray& folder, const Name& name = {});
    // Whether `entry` is a part file's name: the prefix, six letters or digits, the unlocked mark
    // or none, the suffix.
    static bool isPartName(const char* entry, const Name& name = {});
private:
    void drop();

    QByteArray m_path;
    QByteArray m_name;  // the part file's name in its folder
    int m_folder = -1;  // the folder, O_PATH
    int m_fd = -1;
    int m_holder = -1;  // keeps the lock from putInPlace() on, until the part name is gone
    int m_error = 0;
    bool m_placed = false;
};
