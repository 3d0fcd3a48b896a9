#include "player/window/MovieList.h"
#include "platform/TextFiles.h"
#include "shared/HandoverLists.h"

namespace MovieList {

Content parse(const QStringList& lines)
{
    const HandoverLists::MovieList list = HandoverLists::parseMovieList(lines);
    Content c;
    c.entries = list.paths;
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
    return HandoverLists::writeMovieList({HandoverLists::movieHeaderNumber(header), entries}, path);
}

QString file() { return HandoverLists::movieListFile(); }

} // namespace MovieList
