#pragma once
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// Folders that refuse writes the way a real machine does, for tests of local write errors.
//
// SmallDisk: a tmpfs of `bytes` mounted over `folder` where the test may mount one (writes past
// it fail with ENOSPC); else a file-size limit for this process (writes past `bytes` fail with
// EFBIG, SIGXFSZ ignored). Either ends with the object.
class SmallDisk {
public:
    SmallDisk(const QString& folder, qint64 bytes) : m_folder(QFile::encodeName(folder))
    {
        QDir().mkpath(folder);
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
        if (::mount("tarvek-test", m_folder.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) == 0) {
            m_mounted = true;
            return;
        }
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = m_old;
        small.rlim_cur = rlim_t(bytes);
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ~SmallDisk()
    {
        if (m_mounted) {
            ::umount2(m_folder.constData(), MNT_DETACH);
            return;
        }
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // The error a write past the room gives.
    int error() const { return m_mounted ? ENOSPC : EFBIG; }

private:
    QByteArray m_folder;
    bool m_mounted = false;
    rlimit m_old {};
    void (*m_oldHandler)(int) = SIG_DFL;
};

// Makes `folder` read-only by its mode (0555); true where that keeps this process from making
// files in it (a process that passes permission checks is not kept out that way).
inline bool madeReadOnlyByMode(const QByteArray& folder)
{
    ::chmod(folder.constData(), 0555);
    const QByteArray probe = folder + "/.probe";
    const int fd = ::open(probe.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return true;
    ::close(fd);
    ::unlink(probe.constData());
    return false;
}

// ReadOnlyFolder: `folder` mounted read-only (EROFS) where the test may mount, else made
// read-only by its mode (EACCES; a process that passes permission checks cannot be kept out
// that way, and usable() says so).
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& folder) : m_folder(QFile::encodeName(folder))
    {
        QDir().mkpath(folder);
        if (::mount("tarvek-test", m_folder.constData(), "tmpfs", MS_RDONLY | MS_NOSUID | MS_NODEV, "size=64k") == 0) {
            m_mounted = true;
            return;
        }
        m_usable = madeReadOnlyByMode(m_folder);
    }
    ~ReadOnlyFolder()
    {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
        else
            ::chmod(m_folder.constData(), 0755);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool usable() const { return m_usable; }
    int error() const { return m_mounted ? EROFS : EACCES; }

private:
    QByteArray m_folder;
    bool m_mounted = false;
    bool m_usable = true;
};
