#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <sys/stat.h>

// The hand-over files (UTF-8, CR LF line ends; readers accept CR LF, LF or a lone CR). A path
// that is not UTF-8 goes in and comes back as its own bytes (LocalNames).
// A line never holds a control character: a line with CR, LF or NUL is refused.
//
// Readers open regular files only and never block: a FIFO, a device or a folder under the name
// (also behind a link) counts as no file and is never opened. They read at most kMaxFileBytes
// and keep lines of at most kMaxLineBytes; past either they keep what fits and say so once.
// Writers never write through a symbolic link: the new file is written beside the name and
// renamed over it, so a link under the name is replaced by a file of our own, and neither its
// target nor (for a dangling link) a file where it points is ever touched.
namespace TextFiles {

inline constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;
inline constexpr qint64 kMaxLineBytes = 32 * 1024;

enum class ReadOutcome {
    Read,        // data holds the file's bytes (the first maxBytes of them)
    Missing,     // nothing under the name, or a dangling link
    NotRegular,  // a FIFO, socket, device or folder: never opened for reading
    Failed,      // there but unreadable; reason says why
};

struct Opened {
    ReadOutcome outcome = ReadOutcome::Missing; // Read: fd is open
    int fd = -1;             // the caller closes it
    QString reason;          // Failed: the system's reason
    struct stat info {};     // Read: the opened file's status
};

// Opens a regular file (links followed) for reading without ever blocking or opening anything
// else: the name is looked at first and what is not a regular file is refused unopened; the
// open (O_NONBLOCK, then cleared) is then confirmed to be that same regular file. For every
// file read by name: the hand-over lists, settings and pictures.
Opened openRegular(const QByteArray& nativePath);

struct RawRead {
    ReadOutcome outcome = ReadOutcome::Missing;
    QByteArray data;
    bool cut = false;        // the file holds more than maxBytes
    QString reason;          // Failed: the system's reason
    struct stat info {};     // Read: the opened file's status
};

// The bytes of a regular file, at most maxBytes of them. Never blocks on what is not one.
RawRead readRegular(const QString& path, qint64 maxBytes);

struct Lines {
    QStringList lines;
    bool cut = false;        // only the first kMaxFileBytes were read
    int leftOut = 0;         // lines longer than kMaxLineBytes or holding NUL, left out
    bool lastLeftOut = false; // the file's last line was left out or lies past the size cap
    bool operator==(const Lines&) const = default;
};

// The file's lines; nullopt when it is missing, not a regular file or unreadable. A final empty
// line after the last line end is not a line; at the size cap the unfinished last line is left
// out. A line longer than maxLineBytes or holding NUL cannot be a path: it is left out whole.
std::optional<Lines> read(const QString& path, qint64 maxBytes = kMaxFileBytes,
                          qint64 maxLineBytes = kMaxLineBytes);
// read(), telling the log once per call when anything was cut or left out.
std::optional<Lines> readTold(const QString& path);
// readTold()'s lines.
std::optional<QStringList> readLines(const QString& path);

struct WriteResult {
    bool ok = false;
    QString reason;          // why not, with the name, when !ok
    bool replacedLink = false; // a symbolic link stood under the name and is now a file
    bool operator==(const WriteResult&) const = default;
};

// Writes `data` as the whole file: a temporary file in the same folder (".<name>.XXXXXX", mode
// 0600, flock'ed while it is written), flushed to disk and renamed over `path`. A reader sees the
// old file or the new one, never a part. Fails (the old file untouched) when `path` is a folder
// or its folder cannot be written.
WriteResult replaceFile(const QString& path, const QByteArray& data);
// Removes the temporary files of `path` that replaceFile() left and no writer holds: left by a
// writer that was ended outright (a second signal, SIGKILL, a power cut). Only our own regular
// files by that name; nothing is followed or opened that is not one.
void removeStaleTemporaries(const QString& path);

// Writes the whole file through replaceFile(); mode 0600. False on failure or when a line
// holds a control character.
bool writeLines(const QString& path, const QStringList& lines);
// Appends lines (creating the file, mode 0600). A symbolic link under the name is replaced by a
// file holding what it pointed at plus the new lines. False on failure, on a name that is not
// a regular file, or when a line holds a control character.
bool appendLines(const QString& path, const QStringList& lines);
bool lineIsSafe(const QString& line);
}
