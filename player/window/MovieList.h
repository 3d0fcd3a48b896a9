#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// The movie list file mplayer.txt: an optional header line "Favorites N:" (N 1..10 a
// category, 11 the general favourites), then one full path per line.
namespace MovieList {

struct Content {
    QString header;          // the header line as read; "" when none
    QString caption;         // caption of the list: "Downloaded:", "Favorites:" or the header
    QString shadowCaption;   // its shadow: "Downloaded" without the colon, else the caption
    QStringList entries;
    bool operator==(const Content&) const = default;
};

// Reads the lines of the file: blank lines skipped, each other line one entry whole (a
// comma belongs to the path); only the first entry can be a header.
Content parse(const QStringList& lines);
// The file at path; nullopt when it cannot be read.
std::optional<Content> read(const QString& path);

// One state of a file: its identity (device and inode), size and modification time to the
// nanosecond. A file rewritten, replaced or appended to gets another stamp.
struct Stamp {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 mtimeNs = 0;
    bool operator==(const Stamp&) const = default;
};
// The stamp of what is under path now; nullopt when nothing is.
std::optional<Stamp> stamp(const QString& path);

// The first entry of the file, read from its head only; "" when the head holds none.
QString firstEntry(const QString& path);

// Where the count label stands after the caption: its offset from the caption's right edge.
int countOffset(const QString& caption);

// "Favorites N:" for 1..11; "" for 0.
QString headerLine(int number);

// Writes header (when not empty) and entries. Entries holding CR or LF are left out.
// False when the file could not be written.
bool write(const QString& path, const QString& header, const QStringList& entries);

// The path of mplayer.txt.
QString file();
}
