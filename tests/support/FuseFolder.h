#pragma once
#include "tests/support/OutsidePrograms.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

// A folder on a real FUSE file system that lacks the rename's RENAME_NOREPLACE flag, mounted at
// `base`/mnt where the machine allows it, for tests of copies onto such file systems:
//   ExFat   an exFAT image through a loop device and exfat-fuse (a memory card's file system):
//           no rename flag (EINVAL), no links (EPERM);
//   BindFs  a bindfs view of `base`/src: links, but no rename flag.
// mounted() is false where it cannot be mounted (not root, no FUSE device, a program missing),
// and whyNot() says why; a program missing also fails the running test, naming its package.
// Unmounted when the object goes.
class FuseFolder {
public:
    enum class Kind { ExFat, BindFs };

    FuseFolder(Kind kind, const QString& base) : m_mount(base + QStringLiteral("/mnt"))
    {
        QDir().mkpath(m_mount);
        m_why = whyNotHere();
        if (!m_why.isEmpty())
            return;
        if (kind == Kind::BindFs) {
            const QString source = base + QStringLiteral("/src");
            QDir().mkpath(source);
            m_mounted = step(QStringLiteral("bindfs"), {source, m_mount});
            return;
        }
        const QString image = base + QStringLiteral("/exfat.img");
        QFile f(image);
        if (!f.open(QIODevice::WriteOnly) || !f.resize(32 * 1024 * 1024)) {
            m_why = QStringLiteral("the image %1 cannot be made").arg(image);
            return;
        }
        f.close();
        QByteArray device;
        if (!step(QStringLiteral("mkfs.exfat"), {image})
            || !step(QStringLiteral("losetup"), {QStringLiteral("--find"), QStringLiteral("--show"), image}, &device))
            return;
        m_device = QString::fromLocal8Bit(device.trimmed());
        m_mounted = step(QStringLiteral("mount.exfat-fuse"), {m_device, m_mount});
    }
    ~FuseFolder()
    {
        if (m_mounted) {
            const QByteArray mount = QFile::encodeName(m_mount);
            if (::umount2(mount.constData(), 0) != 0)
                ::umount2(mount.constData(), MNT_DETACH);
        }
        if (!m_device.isEmpty())
            step(QStringLiteral("losetup"), {QStringLiteral("-d"), m_device}); // busy: cleared when let go
    }
    FuseFolder(const FuseFolder&) = delete;
    FuseFolder& operator=(const FuseFolder&) = delete;

    // Why no FUSE file system can be mounted on this machine; empty where one can.
    static QString whyNotHere()
    {
        if (::geteuid() != 0)
            return QStringLiteral("mounting a FUSE file system here needs root");
        if (::access("/dev/fuse", R_OK | W_OK) != 0)
            return QStringLiteral("no usable /dev/fuse on this machine");
        return {};
    }

    bool mounted() const { return m_mounted; }
    QString whyNot() const { return m_why; }
    QString path() const { return m_mount; }

    // Makes a file on an ExFat folder look unchanged since `then`: exFAT keeps no change time, so
    // the driver gives the modification time as one, and that can be set (both times at once: the
    // driver sets neither where one is left out). "" when done, else what failed.
    static QString setChangeTime(const QString& file, std::chrono::system_clock::time_point then)
    {
        const QByteArray path = QFile::encodeName(file);
        const timespec at{std::chrono::system_clock::to_time_t(then), 0}, times[2] = {at, at};
        struct stat st {};
        if (::utimensat(AT_FDCWD, path.constData(), times, AT_SYMLINK_NOFOLLOW) != 0 || ::stat(path.constData(), &st) != 0)
            return QStringLiteral("the times of %1 cannot be set: %2").arg(file, QString::fromLocal8Bit(std::strerror(errno)));
        if (st.st_ctim.tv_sec != at.tv_sec)
            return QStringLiteral("the change time of %1 does not follow its modification time").arg(file);
        return {};
    }

private:
    // Runs a program of the machine to its end; false, with the reason in m_why, when it cannot.
    bool step(const QString& name, const QStringList& args, QByteArray* out = nullptr) const
    {
        // A program that is missing fails the test, with its package.
        const QString program = OutsidePrograms::path(name);
        if (program.isEmpty()) {
            m_why = name + QStringLiteral(" is missing");
            return false;
        }
        QProcess p;
        p.setProcessChannelMode(QProcess::SeparateChannels);
        p.start(program, args);
        // A minute only catches a hang.
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            if (p.state() != QProcess::NotRunning) {
                p.kill();
                p.waitForFinished(60000);
            }
            m_why = QStringLiteral("%1 %2 failed: %3").arg(name, args.join(QLatin1Char(' ')),
                                                          QString::fromLocal8Bit(p.readAllStandardError().trimmed()));
            return false;
        }
        if (out)
            *out = p.readAllStandardOutput();
        return true;
    }

    QString m_mount;
    QString m_device;
    mutable QString m_why;
    bool m_mounted = false;
};
