/*
 * Turns lists of paths into text lines and back for the files the programs hand to each other.
 * Writing passes the paths through safeLines() to TextFiles; reading passes the file's lines to a
 * parser that drops blank ones. The parse functions and movieListLines() touch no file, so the
 * list format can be changed there apart from the file access.
 */
#include "shared/HandoverLists.h"

#include "platform/Paths.h"
#include "platform/TextFiles.h"

namespace HandoverLists {

namespace {
QStringList safeLines(const QStringList& paths)
{
    QStringList out;
    for (const QString& p : paths) {
        // A path that cannot be one line costs only itself; the others are still written.
        if (TextFiles::lineIsSafe(p))
            out << p;
        else
            qWarning("hand-over list: a path with a line break was left out");
    }
    return out;
}

bool blank(const QString& line) { return line.trimmed().isEmpty(); }
} // namespace

QString movieListFile() { return Paths::dataFile(QStringLiteral("mplayer.txt")); }
QString slideListFile() { return Paths::dataFile(QStringLiteral("slideshow.txt")); }

QString movieHeader(int number)
{
    if (number < 1 || number > kGeneralFavorites)
        return {};
    return QStringLiteral("Favorites %1:").arg(number);
}

int movieHeaderNumber(const QString& line)
{
    static const QString prefix = QStringLiteral("Favorites ");
    if (!line.startsWith(prefix) || !line.endsWith(QLatin1Char(':')))
        return 0;
    // For "Favorites 3:" the slice starts at 10 and is 12 - 10 - 1 = 1 character long, "3". The
    // length cannot go negative, since the prefix ends in a blank and the colon must follow it.
    // "Favorites 12:" parses as 12 but is refused below, because movieHeader(12) is empty.
    const QStringView digits = QStringView(line).mid(prefix.size(), line.size() - prefix.size() - 1);
    bool ok = false;
    const int n = digits.toInt(&ok);
    // Only the canonical text: "Favorites 03:" is a path-like line, not a header.
    return ok && movieHeader(n) == line ? n : 0;
}

MovieList parseMovieList(const QStringList& lines)
{
    MovieList list;
    bool first = true;
    for (const QString& line : lines) {
        if (blank(line))
            continue;
        // Only the first non-blank line may be the header. If it is none, it falls through and is
        // kept as a path, and so is a later line that reads "Favorites 2:".
        if (first) {
            first = false;
            if (const int n = movieHeaderNumber(line)) {
                list.number = n;
                continue;
            }
        }
        list.paths << line;
    }
    return list;
}

QStringList movieListLines(const MovieList& list)
{
    QStringList lines;
    // A number outside 1 to 11, such as the default 0, writes no header line at all.
    if (const QString header = movieHeader(list.number); !header.isEmpty())
        lines << header;
    return lines + safeLines(list.paths);
}

std::optional<MovieList> readMovieList(const QString& path)
{
    const auto lines = TextFiles::readLines(path);
    if (!lines)
        return std::nullopt;
    return parseMovieList(*lines);
}

bool writeMovieList(const MovieList& list, const QString& path)
{
    return TextFiles::writeLines(path, movieListLines(list));
}

QStringList parseSlideList(const QStringList& lines)
{
    QStringList out;
    for (const QString& line : lines) {
        if (blank(line))
            continue;
        out << line;
        // Tested after the append, so the list stops at exactly kMaxSlideEntries and further lines
        // are ignored.
        if (out.size() == kMaxSlideEntries)
            break;
    }
    return out;
}

std::optional<QStringList> readSlideList(const QString& path)
{
    const auto lines = TextFiles::readLines(path);
    if (!lines)
        return std::nullopt;
    return parseSlideList(*lines);
}

bool writeSlideList(const QStringList& paths, const QString& path)
{
    return TextFiles::writeLines(path, safeLines(paths));
}

} // namespace HandoverLists
