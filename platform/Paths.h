#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// Where the suite's programs and files live.
namespace Paths {
// A folder the suite keeps its files in, or why it cannot be used.
struct Folder {
    QString path;
    QString error;   // empty when the folder is there and usable
    bool ok() const { return error.isEmpty(); }
    bool operator==(const Folder&) const = default;
};

// Folder of the suite's executables (TARVEK_PROGRAM_DIR overrides, for tests), by its bytes.
QString programDir();
// The user's home folder: HOME when it is an absolute path, else the user database's entry.
// Never "/" because HOME is unset.
QString homeDir();
// A folder that is missing is created with mode 0700 (its missing parents with the usual mode);
// an existing folder is used as it is, its mode untouched; a path that exists and is not a
// folder, or that cannot be created, is an error.
Folder privateFolder(const QString& path);
// As privateFolder, and the folder must belong to this user and be writable by nobody else;
// lock files in a folder that others can change prove nothing.
Folder ownedFolder(const QString& path);

// The user's data folder: $XDG_DATA_HOME when it is an absolute path, else <home>/.local/share.
QString dataHome();
// The system's data folders: the absolute ones of $XDG_DATA_DIRS, else /usr/local/share and
// /usr/share.
QStringList systemDataDirs();

// Per-user folder for hand-over files and the site log.
// $XDG_DATA_HOME/Tarvek32, overridden by TARVEK_DATA_DIR.
Folder dataFolder();
// Folder of the settings files: $XDG_CONFIG_HOME/Tarvek32, overridden by TARVEK_CONFIG_DIR.
Folder configFolder();
// The path configFolder() names, without looking at the disk or creating anything.
QString configFolderPath();
// Per-user folder for instance locks: TARVEK_RUNTIME_DIR, else $XDG_RUNTIME_DIR/Tarvek32 when
// that folder is the user's own, else /tmp/tarvek-<uid>/Tarvek32. Checked as ownedFolder (the /tmp parent too).
Folder runtimeFolder();
// The paths of the three folders above, whether usable or not (the callers' writes then fail
// and say so).
QString dataDir();
QString configDir();
QString runtimeDir();

// <Pictures>/Tarvek: the default save folder.
QString defaultSaveFolder();
// <Pictures>/FavoritesCategories: the default favourites root.
QString defaultFavoritesRoot();
// folder + "/" + name, without doubling the separator.
QString join(const QString& folder, const QString& name);
// dataDir()/name.
QString dataFile(const QString& name);
// Full path of a program of the suite in programDir().
QString program(const QString& name);
// The names of the suite's programs, as program() takes them; each is also the name its windows
// give as their class to the window manager.
const QStringList& suitePrograms();

// The file system as a path's own bytes name it (LocalNames). Every path the suite makes from a
// folder variable or the home folder is looked at through these: the toolkit's file classes look
// up a name that is not UTF-8 as a lookalike with replacement characters.
QByteArray native(const QString& path);
// Anything under the name, links followed.
bool exists(const QString& path);
// Anything under the name, a dangling link too.
bool existsOrLink(const QString& path);
bool isFile(const QString& path);     // a regular file, links followed
bool isFolder(const QString& path);   // links followed
// The size of the regular file under the name (links followed); -1 when there is none.
qint64 fileSize(const QString& path);
// Makes the folder and its missing parents with the usual mode; true when a folder is there then.
bool makeFolders(const QString& path);
// Removes the file or link under the name (never a folder); true when nothing is left there.
bool removeFile(const QString& path);
// The executable regular file a program name stands for: a name with a slash as it is (made
// absolute), else the first on PATH, its folders taken by their bytes; empty when none is.
QString findProgram(const QString& program);
// The file:// address of a path, its bytes percent-encoded where they are not plain.
QString fileAddress(const QString& path);
}
