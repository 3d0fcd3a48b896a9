#pragma once
#include "platform/LockFile.h"
#include "platform/Paths.h"

#include <QString>

// "Is another copy of this program running?" through <program>.lock in Paths::runtimeFolder(),
// a LockFile: only a live copy keeps a new start out, and the lock ends with its process however
// the process ends. Whatever else stands under the name is taken over as LockFile says.
//
// A copy that holds the lock may also be told of the starts it kept out: it listens on a local
// socket, <program>.sock in the same folder (the user's own, mode 0700), and a start kept out
// connects to it. The connection is the whole message: the start sends nothing and the holder
// reads nothing, so no path or command passes between them; each side takes the other only when
// it runs as the same user (SO_PEERCRED). The holder answers with one byte once it has taken
// the connection, so the start knows it was heard, or that the holder ended before it could be.
class SingleInstance {
public:
    enum class Claim { Acquired, AnotherRuns, CannotLock };
    // What a start kept out learnt when it told the holder. Heard: the holder took it. NotListening:
    // nobody listens (a program that is told nothing, or a holder that has not yet come to its
    // task, which it then reads as it is). Ended: the holder ended before it answered, so this start
    // may take the lock now. NoAnswer: no answer within the bound (a holder that hangs).
    enum class Told { Heard, NotListening, Ended, NoAnswer };

    explicit SingleInstance(const QString& program);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Acquired: this process is the only instance and holds the lock until destroyed.
    // AnotherRuns: a live process holds the lock. CannotLock: the lock folder is unusable or
    // the lock file cannot be made; problem() says why, with the path and the system's reason.
    Claim claim();
    // True when this process is the only instance (claim() == Acquired).
    bool acquire();
    bool held() const { return m_lock.held(); }
    QString problem() const { return m_problem; }
    QString lockPath() const { return m_lock.path(); }
    QString socketPath() const;

    // The holder starts listening for the starts it keeps out (whatever stood under the socket's
    // name is replaced, but a folder). False, with problem() saying why, when it cannot: the
    // program then runs as it would without, and the starts it keeps out tell it nothing.
    bool listen();
    // The listening socket, for an event loop to watch (-1 when not listening); not blocking.
    int listener() const { return m_listener; }
    // Takes every start waiting at the listener and answers it; how many of them ran as this
    // user (the others are closed unanswered).
    int takeWaiting();
    // A start kept out tells the holder, waiting boundMs at most for its answer.
    Told tellHolder(int boundMs);

private:
    SingleInstance(const QString& program, const Paths::Folder& folder);

    QString m_folder;
    QString m_program;
    LockFile m_lock;
    QString m_problem;
    int m_listener = -1;
};
