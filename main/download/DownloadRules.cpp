/*
 * Works out file names, display text and delay values from plain arguments, keeping no state
 * between calls. An address is cut to its last segment and decoded, and only then cleaned by
 * safeFileName, so characters that decoding brings in are caught too. For the delay box, delayKey
 * judges a key before it goes in, delayRewrite corrects the text that results, and delayMs turns
 * the text into a time.
 */
#include "main/download/DownloadRules.h"

#include <QStringList>
#include <QUrl>

namespace DownloadRules {

QString safeFileName(const QString& segment, int reservedBytes)
{
    QString name;
    name.reserve(segment.size());
    for (QChar c : segment) {
        const ushort u = c.unicode();
        const bool bad = u < 0x20 || u == 0x7F || c == QLatin1Char('/') || c == QLatin1Char('\\');
        name += bad ? QLatin1Char('_') : c;
    }
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("file");
    // The limit counts UTF-8 bytes, not characters: with 24 reserved, 231 remain, and a letter
    // such as "é" uses two of them.
    const int limit = 255 - reservedBytes;
    while (name.toUtf8().size() > limit) {
        name.chop(1);
        // If the character just cut was the second half of a surrogate pair, the first half left
        // behind is no valid character and has to go too.
        if (!name.isEmpty() && name.back().isHighSurrogate())
            name.chop(1);
    }
    return name;
}

FileName fileNameFromAddress(const QString& address, int reservedBytes)
{
    const QString trimmed = address.trimmed();
    FileName out;
    out.deep = trimmed.mid(7).count(QLatin1Char('/')) >= 13;
    // The path as the address gives it, still percent-encoded, so "%2F" stays inside the
    // segment; then decoded for the name the user sees.
    const QUrl url(trimmed);
    QString path = url.isValid() && !url.scheme().isEmpty() ? url.path(QUrl::FullyEncoded) : trimmed;
    const int cut = path.lastIndexOf(QLatin1Char('/'));
    // Without a slash, cut is -1 and the whole text is the segment. "a%2Fb.jpg" decodes to
    // "a/b.jpg" here and leaves safeFileName as "a_b.jpg".
    QString segment = QUrl::fromPercentEncoding(path.mid(cut + 1).toUtf8());
    // Added after the cut, so a slash inside the query cannot move the start of the name.
    if (url.hasQuery())
        segment += QLatin1Char('?') + url.query(QUrl::FullyDecoded);
    out.name = safeFileName(segment, reservedBytes);
    return out;
}

bool isMovie(const QString& path)
{
    for (const char* ext : {".mpg", ".mpeg", ".avi", ".wmv"})
        if (path.contains(QLatin1String(ext), Qt::CaseSensitive))
            return true;
    return false;
}

QString shortenedPath(const QString& path, int boxWidthTwips)
{
    if (path.size() < 49)
        return QString();
    const int n = boxWidthTwips >= 7040 ? 26 : 19;
    return path.left(n) + QStringLiteral("...") + path.right(n);
}

int nextActivity(int position)
{
    // Only exactly 100 wraps, so positions must stay multiples of 20.
    return (position == 100 ? 0 : position) + 20;
}

KeyRule delayKey(const QString& text, QChar key)
{
    const bool digit = key >= QLatin1Char('0') && key <= QLatin1Char('9');
    if (text.size() == 2) {
        if (key == QLatin1Char('1'))
            return {true, std::nullopt};
        if (!digit)
            return {};
        // The leading zero makes way for the new digit: "05" becomes "5", and typing 7 then gives
        // "57".
        if (text.front() == QLatin1Char('0'))
            return {true, text.right(1)};
        return {true, std::nullopt};
    }
    // A zero may follow another digit, as in "30", but may not start the number.
    if (key == QLatin1Char('0'))
        return {!(text.isEmpty() || text == QLatin1String("0")), std::nullopt};
    return {digit, std::nullopt};
}

std::optional<QString> delayRewrite(const QString& text, const QString& before)
{
    if (text.isEmpty() || text == QLatin1String("0")) {
        // An earlier text that is itself empty or "0" would be turned down again on the next pass,
        // hence the fixed "10".
        if (before.isEmpty() || before == QLatin1String("0"))
            return QStringLiteral("10");
        return before;
    }
    // "07" becomes "7"; "00" becomes "0", which the next pass handles in the branch above.
    if (text.size() > 1 && text.front() == QLatin1Char('0'))
        return text.right(1);
    return std::nullopt;
}

int delayMs(const QString& text)
{
    bool ok = false;
    const int s = text.trimmed().toInt(&ok);
    return ok && s >= 1 && s <= 99 ? s * 1000 : 5000;
}

std::optional<QString> newUserTip(int newTip)
{
    static const QStringList tips = {
        QStringLiteral("Right Click Picture For Popup Menu"),
        QStringLiteral("Double Click Picture To Open Using IE"),
        QStringLiteral("Use Web Show To Set Download Speed"),
        QStringLiteral("Use Loop Show To Keep Viewing Shows"),
        QStringLiteral("Use Power Show For 1/2 Sec Viewing"),
        QStringLiteral("Use Tarvek Viewer To View Shows"),
    };
    // The stored value is an index into this list, so reordering the tips changes which one a user
    // sees next. A negative value gives no tip either.
    if (newTip < 0 || newTip >= tips.size())
        return std::nullopt;
    return tips[newTip];
}

} // namespace DownloadRules
