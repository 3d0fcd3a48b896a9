#include "platform/AddressReading.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

bool dropped(QChar c) { return c == u'\t' || c == u'\n' || c == u'\r'; } // browsers drop these

bool isDelimiter(QChar c) { return c == u'/' || c == u'?' || c == u'#'; }

// A browser reads "http:///u:p@host/" as "http://u:p@host/": after the "//" of these schemes it
// skips further slashes and backslashes. Others ("file:///home/") start with an empty host.
bool skipsSlashes(QStringView scheme)
{
    for (const char* s : {"http", "https", "ws", "wss", "ftp"})
        if (scheme.compare(QLatin1String(s), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool isWebScheme(QStringView scheme)
{
    return scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) == 0
           || scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

// "host", "host:port", "[v6]:port" (a browser's dropped characters aside), after a user part
// when `authority` holds an "@".
bool isHostAndPort(QStringView authority)
{
    const qsizetype at = authority.lastIndexOf(u'@');
    QString hostPort;
    for (const QChar c : authority.mid(at + 1))
        if (!dropped(c))
            hostPort += c;
    qsizetype colon = -1;
    if (hostPort.startsWith(u'[')) {
        const qsizetype close = hostPort.indexOf(u']');
        if (close < 2)
            return false;
        for (const QChar c : QStringView(hostPort).mid(1, close - 1))
            if (!(c.isDigit() || QStringView(u"abcdefABCDEF:.").contains(c)))
                return false;
        if (close + 1 < hostPort.size() && hostPort.at(close + 1) != u':')
            return false;
        colon = close + 1 < hostPort.size() ? close + 1 : -1;
    } else {
        colon = hostPort.indexOf(u':');
        const QStringView host = QStringView(hostPort).left(colon < 0 ? hostPort.size() : colon);
        if (host.isEmpty())
            return false;
        for (const QChar c : host)
            if (!c.isLetterOrNumber() && !QStringView(u"-._~%!$&'()*+,;=").contains(c))
                return false;
    }
    // A port is digits; "host:" followed by a "/" reads as the start of a password.
    if (colon >= 0) {
        const QStringView port = QStringView(hostPort).mid(colon + 1);
        if (port.isEmpty())
            return false;
        for (const QChar c : port)
            if (c < u'0' || c > u'9')
                return false;
    }
    return true;
}

// The first "/", "?" or "#" at or after `from`, or `end`.
qsizetype delimiterFrom(const QString& text, qsizetype from, qsizetype end)
{
    while (from < end && !isDelimiter(text.at(from)))
        ++from;
    return from;
}

// Where the run of the address whose authority starts at `start` ends: in free text at the first
// blank, tab or line end (an address one types or hands over is one line; a line end in a
// password is written %0A), else at the end of the text. A "scheme://" inside it does not end it:
// a password may hold one ("http://u:Pw3://X9@host/").
qsizetype runEnd(const QString& text, qsizetype start, bool blankEnds)
{
    if (!blankEnds)
        return text.size();
    qsizetype end = start;
    while (end < text.size() && !text.at(end).isSpace())
        ++end;
    return end;
}

// Just past the last "@" of the user part as the browser engine reads it: the authority ends at
// the first "/", "?", "#" and, for the web schemes, "\"; `start` when it holds no "@".
qsizetype engineUserPartEnd(const QString& text, qsizetype start, bool backslashEnds)
{
    qsizetype end = start;
    while (end < text.size() && !isDelimiter(text.at(end)) && !(backslashEnds && text.at(end) == u'\\'))
        ++end;
    const qsizetype at = end > start ? text.lastIndexOf(u'@', end - 1) : -1;
    return at >= start ? at + 1 : start;
}

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// A user name or password as typed, in the form an address carries it: every byte of its UTF-8
// but the letters, digits and the few marks an address leaves as they are percent-encoded; a "%"
// followed by two hex digits stays an escaped character.
QString encodedUserPart(QStringView typed)
{
    const QByteArray bytes = typed.toUtf8();
    QByteArray out;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                           || (c != '\0' && std::strchr("-._~!$&'()*+,;=", c));
        const bool escape = c == '%' && i + 2 < bytes.size() && isHexDigit(bytes.at(i + 1))
                            && isHexDigit(bytes.at(i + 2));
        if (plain || escape) {
            out += c;
        } else {
            out += '%';
            out += "0123456789ABCDEF"[uchar(c) >> 4];
            out += "0123456789ABCDEF"[uchar(c) & 0xF];
        }
    }
    return QString::fromLatin1(out);
}

// A part of an IPv4 address as the browser engine reads it: decimal, octal after a "0", hex after
// "0x" or "0X" (nothing after it is 0); none when it is no such number. Past 32 bits it stays 2^32.
std::optional<quint64> ipv4Part(QStringView part)
{
    int base = 10;
    if (part.size() >= 2 && part.at(0) == u'0' && (part.at(1) == u'x' || part.at(1) == u'X')) {
        base = 16;
        part = part.mid(2);
    } else if (part.size() >= 2 && part.at(0) == u'0') {
        base = 8;
        part = part.mid(1);
    }
    quint64 value = 0;
    for (const QChar c : part) {
        const char16_t u = c.unicode();
        const int digit = u >= u'0' && u <= u'9'   ? u - u'0'
                          : u >= u'a' && u <= u'f' ? u - u'a' + 10
                          : u >= u'A' && u <= u'F' ? u - u'A' + 10
                                                   : 16;
        if (digit >= base)
            return std::nullopt;
        value = std::min<quint64>(value * base + digit, quint64(1) << 32);
    }
    return value;
}

// Is `label` a number to the engine: digits, or "0x" and hex digits?
bool isNumber(QStringView label)
{
    if (label.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        return ipv4Part(label).has_value();
    return !label.isEmpty() && std::all_of(label.begin(), label.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The "scheme://" that `address` starts with; no match when it starts with none.
QRegularExpressionMatch leadingScheme(const QString& address)
{
    QRegularExpressionMatch m = AddressReading::schemePattern().match(address);
    if (m.hasMatch() && m.capturedStart() != 0)
        return {};
    return m;
}

} // namespace

namespace AddressReading {

const QRegularExpression& schemePattern()
{
    static const QRegularExpression scheme(QStringLiteral("[A-Za-z][A-Za-z0-9+.-]*://"));
    return scheme;
}

bool startsWithScheme(const QString& text) { return leadingScheme(text).hasMatch(); }

qsizetype authorityStart(const QString& text, const QRegularExpressionMatch& scheme)
{
    qsizetype start = scheme.capturedEnd();
    if (skipsSlashes(QStringView(text).mid(scheme.capturedStart(), scheme.capturedLength() - 3)))
        while (start < text.size() && (text.at(start) == u'/' || text.at(start) == u'\\'))
            ++start;
    return start;
}

qsizetype userPartEnd(const QString& text, qsizetype start, bool blankEnds)
{
    const qsizetype end = runEnd(text, start, blankEnds);
    const qsizetype delimiter = delimiterFrom(text, start, end);
    // An empty host before a path ("file:///home/bob@corp.test/") has no user part; before a "?"
    // or "#" it is no host, and what follows may be read as a login ("http://#me:pw@host/").
    if (delimiter == start && (start == end || text.at(start) == u'/'))
        return start;
    const QStringView authority = QStringView(text).mid(start, delimiter - start);
    const qsizetype searchEnd = delimiter < end && !isHostAndPort(authority) ? end : delimiter;
    const qsizetype at = searchEnd > start ? text.lastIndexOf(u'@', searchEnd - 1) : -1;
    return at >= start ? at + 1 : start;
}

bool namesNoHost(const QString& text)
{
    const qsizetype colon = text.indexOf(u':');
    if (colon <= 0)
        return false;
    const QStringView name = QStringView(text).left(colon);
    for (const char* s : {"about", "blob", "cid", "data", "geo", "javascript", "magnet", "mailto", "mid",
                          "news", "sip", "sips", "sms", "tel", "urn", "xmpp"})
        if (name.compare(QLatin1String(s), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool readsTwoWays(const QString& address)
{
    const QRegularExpressionMatch m = leadingScheme(address);
    if (!m.hasMatch())
        return false;
    const qsizetype start = authorityStart(address, m);
    const bool backslashEnds = skipsSlashes(QStringView(address).left(m.capturedLength() - 3));
    return userPartEnd(address, start, false) != engineUserPartEnd(address, start, backslashEnds);
}

QUrl toUrl(const QString& address)
{
    const QRegularExpressionMatch m = leadingScheme(address);
    if (!m.hasMatch())
        return QUrl(address, QUrl::TolerantMode);
    if (readsTwoWays(address))
        return {};
    const qsizetype start = authorityStart(address, m);
    const qsizetype userEnd = userPartEnd(address, start, false);
    // The rest is read without the user part and without the slashes a browser skips: the
    // tolerant reading of the rest (a stray "%" in its path, say) never touches the user part.
    QUrl out(address.left(m.capturedEnd()) + address.mid(userEnd), QUrl::TolerantMode);
    if (userEnd == start || !out.isValid())
        return out; // setting a user part would clear its error
    const QStringView userPart = QStringView(address).mid(start, userEnd - 1 - start);
    const qsizetype colon = userPart.indexOf(u':');
    out.setUserName(encodedUserPart(colon < 0 ? userPart : userPart.left(colon)), QUrl::StrictMode);
    if (colon >= 0)
        out.setPassword(encodedUserPart(userPart.mid(colon + 1)), QUrl::StrictMode);
    return out;
}

QString withWebScheme(const QString& typed)
{
    if (typed.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || typed.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return typed;
    return QStringLiteral("http://") + typed;
}

bool isWebAddress(const QString& address)
{
    const QRegularExpressionMatch m = leadingScheme(address);
    if (!m.hasMatch() || !isWebScheme(QStringView(address).left(m.capturedLength() - 3)))
        return false;
    const qsizetype start = authorityStart(address, m);
    const qsizetype host = userPartEnd(address, start, false);
    const qsizetype hostEnd = delimiterFrom(address, host, address.size());
    if (!isHostAndPort(QStringView(address).mid(host, hostEnd - host)))
        return false;
    const QUrl url = toUrl(address);
    return url.isValid() && !url.host().isEmpty() && readsHost(url);
}

bool readsHost(const QUrl& url)
{
    const QString host = url.host(QUrl::FullyEncoded);
    QStringView name(host);
    if (name.endsWith(u'.'))
        name.chop(1);
    if (host.contains(u':') || !isNumber(name.mid(name.lastIndexOf(u'.') + 1)))
        return true; // an IPv6 address (the reading checked it) or a name
    const QList<QStringView> parts = name.split(u'.');
    if (parts.size() > 4)
        return false;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const std::optional<quint64> part = parts.at(i).isEmpty() ? std::nullopt : ipv4Part(parts.at(i));
        // Every part but the last is one byte; the last fills the bytes left.
        const quint64 bound = i + 1 < parts.size() ? 256 : quint64(1) << (8 * (5 - parts.size()));
        if (!part || *part >= bound)
            return false;
    }
    return true;
}

}
