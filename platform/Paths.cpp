#include "platform/Paths.h"
#include "engines/files/SystemFacts.h"
#include "engines/show/LocalNames.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A folder variable's bytes, kept as bytes where they are not UTF-8 (LocalNames): the folder
// named is the folder used, never a lookalike with a replacement character.
QString envDir(const char* name)
{
    const QByteArray v = qgetenv(name);
    return v.isEmpty() ? QString() : QDir::cleanPath(LocalNames::decode(v));
}


// Makes the folder `path` and its missing parents with the usual mode; 0, or the system's error.
int makePath(const QByteArray& path)
{
    for (qsizetype cut = path.indexOf('/', 1);; cut = path.indexOf('/', cut + 1)) {
        const QByteArray part = cut < 0 ? path : path.left(cut);
        if (::mkdir(part.constData(), 0777) != 0 && errno != EEXIST)
            return errno;
        if (cut < 0)
            break;
    }
    struct stat st {};
    if (::stat(path.constData(), &st) != 0)
        return errno;
    return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

// $XDG_<name> when it is an absolute path, else home + fallback.
QString xdgDir(const char* name, const char* fallback)
{
    const QString v = envDir(name);
    if (v.startsWith(QLatin1Char('/')))
        return v;
    return Paths::join(Paths::homeDir(), QString::fromLatin1(fallback));
}

QString picturesDir()
{
    // Without HOME the toolkit would answer below "/".
    const QString home = envDir("HOME");
    QString p = home.startsWith(QLatin1Char('/')) ? QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)
                                                  : QString();
    // The toolkit reads a home that is not UTF-8 as a lookalike: the real one goes in its place.
    if (const QString lookalike = QDir::homePath(); home != lookalike && p.startsWith(lookalike + QLatin1Char('/')))
        p = home + p.mid(lookalike.size());
    if (p.isEmpty())
        p = Paths::homeDir() + QStringLiteral("/Pictures");
    return p;
}
} // namespace

namespace Paths {

QString programDir()
{
    const QString env = envDir("TARVEK_PROGRAM_DIR");
    if (!env.isEmpty())
        return env;
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
}

QString homeDir()
{
    const QString home = envDir("HOME");
    if (home.startsWith(QLatin1Char('/')))
        return home;
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_dir && *pw->pw_dir)
        return QDir::cleanPath(LocalNames::decode(QByteArray(pw->pw_dir)));
    return QDir::tempPath(); // no home at all: somewhere writable, never the root folder
}

Folder privateFolder(const QString& path)
{
    if (path.isEmpty())
        return {path, QStringLiteral("no folder is named")};
    const QByteArray native = LocalNames::encode(path);
    struct stat st {};
    if (::stat(native.constData(), &st) == 0) {
        if (!S_ISDIR(st.st_mode))
            return {path, QStringLiteral("%1 exists and is not a folder").arg(path)};
        return {path, QString()};
    }
    const QString parent = QFileInfo(path).absolutePath();
    if (const int error = makePath(LocalNames::encode(parent)))
        return {path, QStringLiteral("the folder %1 cannot be created: %2").arg(parent, systemReason(error))};
    if (::mkdir(native.constData(), 0700) != 0) {
        if (errno == EEXIST && ::stat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode))
            return {path, QString()}; // another process made it just now
        return {path, QStringLiteral("the folder %1 cannot be created: %2").arg(path, systemReason())};
    }
    ::chmod(native.constData(), 0700); // our own new folder: private whatever the umask
    return {path, QString()};
}

Folder ownedFolder(const QString& path)
{
    Folder f = privateFolder(path);
    if (!f.ok())
        return f;
    struct stat st {};
    if (::stat(LocalNames::encode(path).constData(), &st) != 0)
        return {path, QStringLiteral("%1 cannot be examined: %2").arg(path, systemReason())};
    if (st.st_uid != geteuid())
        return {path, QStringLiteral("%1 belongs to another user").arg(path)};
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return {path, QStringLiteral("%1 can be changed by other users").arg(path)};
    return f;
}

Folder dataFolder()
{
    QString d = envDir("TARVEK_DATA_DIR");
    if (d.isEmpty())
        d = xdgDir("XDG_DATA_HOME", ".local/share") + QStringLiteral("/Tarvek32");
    return privateFolder(d);
}

QString configFolderPath()
{
    const QString d = envDir("TARVEK_CONFIG_DIR");
    return d.isEmpty() ? xdgDir("XDG_CONFIG_HOME", ".config") + QStringLiteral("/Tarvek32") : d;
}

Folder configFolder() { return privateFolder(configFolderPath()); }

Folder runtimeFolder()
{
    const QString env = envDir("TARVEK_RUNTIME_DIR");
    if (!env.isEmpty())
        return ownedFolder(env);
    const QString xdg = envDir("XDG_RUNTIME_DIR");
    // A runtime folder of another user (a program started through su) is passed over.
    if (xdg.startsWith(QLatin1Char('/')) && ownedFolder(xdg).ok())
        return ownedFolder(xdg + QStringLiteral("/Tarvek32"));
    // A shared temporary folder: the user's own folder there must really be the user's.
    const QString base = QDir::tempPath() + QStringLiteral("/tarvek-") + QString::number(geteuid());
    const Folder parent = ownedFolder(base);
    if (!parent.ok())
        return {base + QStringLiteral("/Tarvek32"), parent.error};
    return ownedFolder(base + QStringLiteral("/Tarvek32"));
}

QString dataDir() { return dataFolder().path; }

QString configDir() { return configFolder().path; }

QString runtimeDir() { return runtimeFolder().path; }

QString defaultSaveFolder() { return picturesDir() + QStringLiteral("/Tarvek"); }

QString defaultFavoritesRoot() { return picturesDir() + QStringLiteral("/FavoritesCategories"); }

QString join(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return name;
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

QString dataFile(const QString& name) { return join(dataDir(), name); }

QString program(const QString& name) { return join(programDir(), name); }

} // namespace Paths
