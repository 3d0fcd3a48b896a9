#pragma once
#include <QString>
#include <sys/stat.h>

// A lock held through a file of its own name: an flock(2) on that file, held for the life of
// the object (or until release()), so it ends with its process however the process ends.
//
// Only a live holder counts. Whatever else stands under the name is taken over once it is known
// that nobody holds it: a regular file nobody holds (whatever it says, however old, of whatever
// mode, with other names linked to it) is removed and made anew, never written; a symbolic link,
// a socket, a FIFO or a device is removed unopened, never followed. A folder under the name is
// left alone and the lock cannot be taken. A file of our own whose mode keeps us from opening it
// gets back the mode 0600 first, so whether somebody holds it can be seen. One we may not open
// (another user's, left by a run under sudo) is told by the system's table of locks: with no
// lock of any kind on it, it is removed (the folder is ours) and made anew; with one, the lock is
// HeldElsewhere; where the table cannot be read, the start fails with the open's reason.
//
// The holder writes "<pid>\n<holder>\n<host>\n" into its own new file for people and tools, and
// removes the file when it lets go (only while the name is still its file).
class LockFile {
public:
    enum class Take { Taken, HeldElsewhere, Failed };

    LockFile(QString path, QString holder);
    ~LockFile();
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    // One try that never waits. Taken: this object holds the lock (also when it already did).
    // HeldElsewhere: a live process holds it. Failed: problem() says why, with the path and the
    // system's reason.
    Take tryTake();
    void release();
    bool held() const { return m_fd >= 0; }
    QString problem() const { return m_problem; }
    QString path() const { return m_path; }
    // The process number a holder wrote into the file (0 when none can be read).
    qint64 holderPid() const;

private:
    // What became of a regular file under the name that may not be opened. Unknown: the table of
    // locks cannot be read; Stays: the name cannot be removed (errno says why); FolderBusy:
    // another process kept the folder's lock past its bound.
    enum class Unopened { Cleared, Held, Unknown, Stays, FolderBusy };
    Unopened clearUnopened(const QByteArray& native, const struct stat& named) const;
    Take failed(const QString& what, int error);

    QString m_path;
    QString m_holder;
    QString m_problem;
    int m_fd = -1;
};
