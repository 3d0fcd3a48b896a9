#pragma once
#include "tests/support/SmallDisk.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <cerrno>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

// What befalls a folder while a file is being written into it, for tests of the put that ends
// such a write. The folder is `base`/`name`; happen() does it, at the moment the test chooses:
//   Removed   the folder and all in it removed                                   ENOENT
//   Renamed   renamed to `name`-moved beside it                                  ENOENT
//   ReadOnly  a read-only bind mount of itself where the test may mount (EROFS); else its mode
//             made 0555 where that stops this process (EACCES), and then the part file cannot
//             be removed either (keepsPart())
//   Covered   another file system mounted over it, as a card mounted on the folder  ENOENT
// possible() is false, with whyNot(), where the machine cannot do it. undo() (also when the
// object goes) unmounts and gives the mode back; a removed or renamed folder stays so.
class FolderMishap {
public:
    enum class Kind { Removed, Renamed, ReadOnly, Covered };
    static constexpr Kind kAll[] = {Kind::Removed, Kind::Renamed, Kind::ReadOnly, Kind::Covered};

    FolderMishap(Kind kind, const QString& base, const QString& name = QStringLiteral("saved"))
        : m_kind(kind), m_folder(base + QLatin1Char('/') + name), m_moved(m_folder + QStringLiteral("-moved"))
    {
        QDir(m_folder).removeRecursively();
        QDir(m_moved).removeRecursively();
        QDir().mkpath(m_folder);
        if (kind != Kind::ReadOnly && kind != Kind::Covered)
            return;
        const QByteArray probe = QFile::encodeName(base + QStringLiteral("/.mishap-probe"));
        ::mkdir(probe.constData(), 0755);
        const bool mounts = ::mount("tarvek-test", probe.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") == 0;
        if (mounts)
            ::umount2(probe.constData(), MNT_DETACH);
        if (!mounts && kind == Kind::ReadOnly)
            m_byMode = madeReadOnlyByMode(probe);
        ::rmdir(probe.constData());
        if (!mounts && !m_byMode)
            m_why = kind == Kind::Covered
                ? QStringLiteral("mounting over a folder needs the right to mount")
                : QStringLiteral("this process writes into read-only folders and may not mount");
    }
    ~FolderMishap() { undo(); }
    FolderMishap(const FolderMishap&) = delete;
    FolderMishap& operator=(const FolderMishap&) = delete;

    // A name for a test's parameter: Removed, Renamed, ReadOnly, Covered.
    static std::string testName(Kind k)
    {
        constexpr const char* names[] = {"Removed", "Renamed", "ReadOnly", "Covered"};
        return names[int(k)];
    }

    bool possible() const { return m_why.isEmpty(); }
    QString whyNot() const { return m_why; }
    QString folder() const { return m_folder; }

    // Does it; false where it failed.
    bool happen()
    {
        const QByteArray folder = QFile::encodeName(m_folder);
        switch (m_kind) {
        case Kind::Removed:
            return QDir(m_folder).removeRecursively();
        case Kind::Renamed:
            return ::rename(folder.constData(), QFile::encodeName(m_moved).constData()) == 0;
        case Kind::ReadOnly:
            if (m_byMode)
                return (m_modeChanged = ::chmod(folder.constData(), 0555) == 0);
            // A mount with a file open for writing cannot be made read-only: a read-only view of
            // the folder is mounted over it instead.
            if (::mount(folder.constData(), folder.constData(), nullptr, MS_BIND, nullptr) != 0)
                return false;
            m_mounted = true;
            return ::mount(nullptr, folder.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
        case Kind::Covered:
            return (m_mounted = ::mount("tarvek-test", folder.constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                                        "size=64k") == 0);
        }
        return false;
    }

    void undo()
    {
        const QByteArray folder = QFile::encodeName(m_folder);
        if (m_mounted && ::umount2(folder.constData(), 0) != 0)
            ::umount2(folder.constData(), MNT_DETACH);
        m_mounted = false;
        if (m_modeChanged)
            ::chmod(folder.constData(), 0755);
        m_modeChanged = false;
    }

    // The errno a put into the folder gets once it happened.
    int error() const
    {
        if (m_kind == Kind::ReadOnly)
            return m_byMode ? EACCES : EROFS;
        return ENOENT;
    }
    // Whether the folder refuses the removal of the part file as well: it goes at a later sweep.
    bool keepsPart() const { return m_byMode; }
    // Every entry, hidden ones too, of the folder and of where it was moved (after undo()).
    QStringList leftBehind() const
    {
        QStringList all;
        for (const QString& place : {m_folder, m_moved})
            for (const QString& entry :
                 QDir(place).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
                all << place + QLatin1Char('/') + entry;
        return all;
    }

private:
    Kind m_kind;
    QString m_folder;
    QString m_moved;
    QString m_why;
    bool m_byMode = false;
    bool m_mounted = false;
    bool m_modeChanged = false;
};
