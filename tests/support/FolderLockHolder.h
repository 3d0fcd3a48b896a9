#pragma once
#include "tests/support/TestEnv.h"

#include <QProcess>
#include <QString>
#include <atomic>
#include <cerrno>
#include <sys/file.h>
#include <sys/stat.h>

// Another program holding the flock of a folder, as a second copy of a program filing into it
// would: tarvek_favourites_tool (built with the favourites tests) takes the lock and holds it
// until this object goes. holds() says whether it took it; whyNot() says why not.
class FolderLockHolder {
public:
    explicit FolderLockHolder(const QString& folder)
    {
        m_process.setProgram(TestEnv::programDir() + QStringLiteral("/tarvek_favourites_tool"));
        m_process.setArguments({QStringLiteral("lock"), folder});
        m_process.start();
        // A minute only catches a hang.
        while (!m_process.canReadLine() && m_process.state() != QProcess::NotRunning && m_process.waitForReadyRead(60000)) {
        }
        m_holds = m_process.canReadLine() && m_process.readLine().trimmed() == "locked";
        if (!m_holds)
            m_why = QStringLiteral("tarvek_favourites_tool did not lock %1 within a minute: %2")
                        .arg(folder, m_process.errorString());
    }
    ~FolderLockHolder()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(60000);
        }
    }
    FolderLockHolder(const FolderLockHolder&) = delete;
    FolderLockHolder& operator=(const FolderLockHolder&) = delete;

    bool holds() const { return m_holds; }
    // Whether it still runs, and so still holds the lock.
    bool stillHolds() const { return m_process.state() == QProcess::Running; }
    QString whyNot() const { return m_why; }

private:
    QProcess m_process;
    bool m_holds = false;
    QString m_why;
};

// flock(2) as a part file's lock call (PartFile::setLockCall), counting the tries a folder's
// holder refused: a test waits for the first before it acts while a put waits for the lock.
namespace RefusedFolderLocks {
inline std::atomic<int> count{0};
inline int flockCounting(int fd, int operation)
{
    const int result = ::flock(fd, operation);
    const int error = errno;
    struct stat st {};
    if (result != 0 && error == EWOULDBLOCK && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode))
        ++count;
    errno = error;
    return result;
}
} // namespace RefusedFolderLocks
