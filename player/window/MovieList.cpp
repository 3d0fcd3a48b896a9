/*
 * Reads and writes the movie list and takes stamps of its file. read and firstEntry both go
 * through parse, which leaves the line format to HandoverLists and derives the captions from the
 * header number; a caller can compare two stamps to see whether the list must be loaded again.
 */
#include "player/window/MovieList.h"
#include "platform/Paths.h"
#include "platform/TextFiles.h"
#include "shared/HandoverLists.h"

#include <sys/stat.h>

namespace MovieList {

Content parse(const QStringList& lines)
{
    const HandoverLists::MovieList list = HandoverLists::parseMovieList(lines);
    Content c;
    c.entries = list.paths;
    // Number 0 means no header line: header stays empty and the two captions differ by the colon.
    if (list.number == 0) {
        c.caption = QStringLiteral("Downloaded:");
        c.shadowCaption = QStringLiteral("Downloaded");
        return c;
    }
    c.header = HandoverLists::movieHeader(list.number);
    c.caption = list.number == HandoverLists::kGeneralFavorites ? QStringLiteral("Favorites:") : c.header;
    c.shadowCaption = c.caption;
    return c;
}

std::optional<Content> read(const QString& path)
{
    const auto lines = TextFiles::readLines(path);
    if (!lines)
        return std::nullopt;
    return parse(*lines);
}

std::optional<Stamp> stamp(const QString& path)
{
    struct stat st {};
    if (::stat(Paths::native(path).constData(), &st) != 0)
        return std::nullopt;
    // Seconds are widened to 64 bits before scaling: 1700000000 s becomes 1.7e18 ns, below the
    // limit of about 9.2e18.
    return Stamp{quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
                 qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

QString firstEntry(const QString& path)
{
    // A path is at most a line long: the head holds the header and the first path unless it
    // starts with many blank lines.
    const auto head = TextFiles::read(path, 4 * TextFiles::kMaxLineBytes);
    return head ? parse(head->lines).entries.value(0) : QString();
}

int countOffset(const QString& caption)
{
    if (caption == QLatin1String("Favorites 10:")) return 0;
    if (caption == QLatin1String("Favorites:")) return -300;
    if (caption == QLatin1String("Downloaded:")) return 30;
    return -80;
}

QString headerLine(int number) { return HandoverLists::movieHeader(number); }

bool write(const QString& path, const QString& header, const QStringList& entries)
{
    // The header travels as its number, so its text is not passed on as given.
    return HandoverLists::writeMovieList({HandoverLists::movieHeaderNumber(header), entries}, path);
}

QString file() { return HandoverLists::movieListFile(); }

} // namespace MovieList
