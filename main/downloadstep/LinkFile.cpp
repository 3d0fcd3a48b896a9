/*
 * Finds the text paired with an address by scanning line by line: for "a", the line "a b c" yields
 * "b c".
 */
#include "main/downloadstep/LinkFile.h"

namespace LinkFile {

std::optional<QString> thumbnailFor(const QStringList& lines, const QString& address)
{
    for (const QString& line : lines) {
        const int blank = line.indexOf(QLatin1Char(' '));
        if (blank < 0)
            continue;
        if (line.left(blank) == address)
            return line.mid(blank + 1);
    }
    return std::nullopt;
}

} // namespace LinkFile
