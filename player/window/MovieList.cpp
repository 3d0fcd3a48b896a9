#include "player/window/MovieList.h"
#include "platform/Paths.h"
#include "platform/TextFiles.h"

namespace MovieList {

Content parse(const QStringList& lines)
{
    Content c;
    bool first = true;
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        if (first) {
            first = false;
            bool header = false;
            for (int n = 1; n <= 11 && !header; ++n) {
                if (!line.contains(headerLine(n)))
                    continue;
                header = true;
                c.header = line;
                c.caption = n == 11 ? QStringLiteral("Favorites:") : line;
                c.shadowCaption = c.caption;
            }
            if (header)
                continue;
        }
        c.entries << line;
    }
    if (c.header.isEmpty()) {
        c.caption = QStringLiteral("Downloaded:");
        c.shadowCaption = QStringLiteral("Downloaded");
    }
    return c;
}

std::optional<Content> read(const QString& path)
{
    const auto lines = TextFiles::readLines(path);
    if (!lines)
        return std::nullopt;
    return parse(*lines);
}

int countOffset(const QString& caption)
{
    if (caption == QLatin1String("Favorites 10:")) return 0;
    if (caption == QLatin1String("Favorites:")) return -300;
    if (caption == QLatin1String("Downloaded:")) return 30;
    return -80;
}

QString headerLine(int number)
{
    return number == 0 ? QString() : QStringLiteral("Favorites %1:").arg(number);
}

bool write(const QString& path, const QString& header, const QStringList& entries)
{
    QStringList lines;
    if (!header.isEmpty())
        lines << header;
    for (const QString& e : entries)
        if (TextFiles::lineIsSafe(e))
            lines << e;
    return TextFiles::writeLines(path, lines);
}

QString file() { return Paths::dataFile(QStringLiteral("mplayer.txt")); }

} // namespace MovieList
