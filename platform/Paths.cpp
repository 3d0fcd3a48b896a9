#include "platform/Paths.h"
#include "engines/files/SystemFacts.h"
#include "engines/show/LocalNames.h"
#include "platform/TextFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <optional>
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

// XDG_PICTURES_DIR of the desktop's user-dirs.dirs, read by its bytes: a line
// XDG_PICTURES_DIR="$HOME/Pictures" or ="/an/absolute/path" (the last one counts); "" when none.
QString picturesFromUserDirs()
{
    const TextFiles::RawRead r =
        TextFiles::readRegular(Paths::join(xdgDir("XDG_CONFIG_HOME", ".config"), QStringLiteral("user-dirs.dirs")), 64 * 1024);
    if (r.outcome != TextFiles::ReadOutcome::Read)
        return QString();
    static const QByteArray key = "XDG_PICTURES_DIR=";
    QString found;
    for (QByteArray line : r.data.split('\n')) {
        line = line.trimmed();
        if (!line.startsWith(key))
            continue;
        QByteArray value = line.mid(key.size());
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        QByteArray plain; // the shell's backslash escapes undone
        for (qsizetype i = 0; i < value.size(); ++i)
            plain += value[i] == '\\' && i + 1 < value.size() ? value[++i] : value[i];
        QString path;
        if (plain == "$HOME" || plain.startsWith("$HOME/"))
            path = Paths::homeDir() + LocalNames::decode(plain.mid(5));
        else if (plain.startsWith('/'))
            path = LocalNames::decode(plain);
        else
            continue; // a relative folder would depend on where the program runs
        found = QDir::cleanPath(path);
    }
    return found;
}

// The desktop's picture folder, else <home>/Pictures. Read here rather than by the toolkit, which
// would make a lookalike of a home folder that is not UTF-8.
QString picturesDir()
{
    const QString p = picturesFromUserDirs();
    return p.isEmpty() ? Paths::homeDir() + QStringLiteral("/Pictures") : p;
}

// The folder of the running executable, by its bytes.
QString executableDir()
{
    QByteArray target(4096, Qt::Uninitialized);
    const ssize_t n = ::readlink("/proc/self/exe", target.data(), target.size());
    if (n <= 0 || n >= target.size())
        return QCoreApplication::applicationDirPath();
    target.truncate(n);
    return LocalNames::decode(target.left(qMax<qsizetype>(1, target.lastIndexOf('/'))));
}

// What is under `path`, by its bytes, links followed (`follow`) or not; nullopt when nothing is.
std::optional<struct stat> statOf(const QString& path, bool follow = true)
{
    struct stat st {};
    const QByteArray p = LocalNames::encode(path);
    if (path.isEmpty() || (follow ? ::stat(p.constData(), &st) : ::lstat(p.constData(), &st)) != 0)
        return std::nullopt;
    return st;
}
} // namespace

namespace Paths {

QString programDir()
{
    const QString env = envDir("TARVEK_PROGRAM_DIR");
    if (!env.isEmpty())
        return env;
    return QCoreApplication::instance() ? executableDir() : QDir::currentPath();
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

QString dataHome() { return xdgDir("XDG_DATA_HOME", ".local/share"); }

QStringList systemDataDirs()
{
    QStringList out;
    for (const QByteArray& d : qgetenv("XDG_DATA_DIRS").split(':'))
        if (d.startsWith('/'))
            out << QDir::cleanPath(LocalNames::decode(d));
    return out.isEmpty() ? QStringList{QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")} : out;
}

Folder dataFolder()
{
    QString d = envDir("TARVEK_DATA_DIR");
    if (d.isEmpty())
        d = dataHome() + QStringLiteral("/Tarvek32");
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

const QStringList& suitePrograms()
{
    static const QStringList names{QStringLiteral("tarvekon"),        QStringLiteral("tarvekviewer"),
                                   QStringLiteral("cinvor"),          QStringLiteral("tarvekassistant"),
                                   QStringLiteral("lupeon"),          QStringLiteral("brevant"),
                                   QStringLiteral("navello")};
    return names;
}

QByteArray native(const QString& path) { return LocalNames::encode(path); }

bool exists(const QString& path) { return statOf(path).has_value(); }

bool existsOrLink(const QString& path) { return statOf(path, false).has_value(); }

bool isFile(const QString& path)
{
    const auto st = statOf(path);
    return st && S_ISREG(st->st_mode);
}

bool isFolder(const QString& path)
{
    const auto st = statOf(path);
    return st && S_ISDIR(st->st_mode);
}

qint64 fileSize(const QString& path)
{
    const auto st = statOf(path);
    return st && S_ISREG(st->st_mode) ? qint64(st->st_size) : -1;
}

bool makeFolders(const QString& path) { return !path.isEmpty() && makePath(LocalNames::encode(path)) == 0; }

bool removeFile(const QString& path)
{
    const auto st = statOf(path, false);
    if (!st)
        return true;
    return !S_ISDIR(st->st_mode) && (::unlink(LocalNames::encode(path).constData()) == 0 || errno == ENOENT);
}

QString findProgram(const QString& program)
{
    if (program.isEmpty())
        return QString();
    const auto runnable = [](const QString& path) {
        return isFile(path) && ::access(LocalNames::encode(path).constData(), X_OK) == 0;
    };
    if (program.contains(QLatin1Char('/'))) {
        const QString path = QDir::cleanPath(QFileInfo(program).absoluteFilePath());
        return runnable(path) ? path : QString();
    }
    QByteArray dirs = qgetenv("PATH");
    if (dirs.isEmpty()) {
        dirs.resize(qsizetype(::confstr(_CS_PATH, nullptr, 0)));
        dirs.resize(qsizetype(::confstr(_CS_PATH, dirs.data(), size_t(dirs.size()))) - 1);
    }
    for (const QByteArray& dir : dirs.split(':')) {
        if (dir.isEmpty())
            continue;
        const QString path = QDir::cleanPath(QFileInfo(join(LocalNames::decode(dir), program)).absoluteFilePath());
        if (runnable(path))
            return path;
    }
    return QString();
}

QString fileAddress(const QString& path)
{
    const QByteArray absolute = LocalNames::encode(QFileInfo(path).absoluteFilePath());
    // What a path may hold as it is (RFC 3986 pchar) stays; other bytes are percent-encoded.
    return QStringLiteral("file://") + QString::fromLatin1(absolute.toPercentEncoding("/!$&'()*+,;=:@"));
}

} // namespace Paths
