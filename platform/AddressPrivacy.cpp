#include "platform/AddressPrivacy.h"

#include <QRegularExpression>

namespace {

const QRegularExpression& schemePattern()
{
    static const QRegularExpression scheme(QStringLiteral("[A-Za-z][A-Za-z0-9+.-]*://"));
    return scheme;
}

bool dropped(QChar c) { return c == u'\t' || c == u'\n' || c == u'\r'; } // browsers drop these

bool isDelimiter(QChar c) { return c == u'/' || c == u'?' || c == u'#' || c == u'\\'; }

// A browser reads "http:///u:p@host/" as "http://u:p@host/": after the "//" of these schemes it
// skips further slashes and backslashes. Others ("file:///home/") start with an empty host.
bool skipsSlashes(QStringView scheme)
{
    for (const char* s : {"http", "https", "ws", "wss", "ftp"})
        if (scheme.compare(QLatin1String(s), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Schemes whose addresses name no host ("mailto:bob@corp.test", "data:text/html,..."): a text
// that starts with one is no address without its scheme, and has no user part of its own.
bool startsWithHostlessScheme(const QString& text)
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

// The end of the user part of the address whose run is text[start, end): the index just past
// its last "@", or `start` when it has none. A user part stands between the "//" and the host:
// an address whose host is empty ("file:///home/bob@corp.test/") has none.
qsizetype userPartEnd(const QString& text, qsizetype start, qsizetype end)
{
    qsizetype delimiter = start;
    while (delimiter < end && !isDelimiter(text.at(delimiter)))
        ++delimiter;
    if (delimiter == start)
        return start;
    const QStringView authority = QStringView(text).mid(start, delimiter - start);
    const qsizetype searchEnd = delimiter < end && !isHostAndPort(authority) ? end : delimiter;
    const qsizetype at = searchEnd > start ? text.lastIndexOf(u'@', searchEnd - 1) : -1;
    return at >= start ? at + 1 : start;
}

// Where the run of the address whose authority starts at `start` ends: at the next address, and
// in free text at the first blank, tab or line end (an address one types or hands over is one
// line; a line end in a password is written %0A).
qsizetype runEnd(const QString& text, qsizetype start, bool blankEnds)
{
    const QRegularExpressionMatch next = schemePattern().match(text, start);
    const qsizetype limit = next.hasMatch() ? next.capturedStart() : text.size();
    if (!blankEnds)
        return limit;
    qsizetype end = start;
    while (end < limit && !text.at(end).isSpace())
        ++end;
    return end;
}

// `text` with the user part of every address in it removed; `first` is where the first
// address's authority starts, or -1 when the first address is the first "scheme://".
QString withoutUserParts(const QString& text, bool blankEnds, qsizetype first)
{
    QString out;
    qsizetype done = 0;
    qsizetype start = first;
    for (;;) {
        if (start < 0) {
            const QRegularExpressionMatch m = schemePattern().match(text, done);
            if (!m.hasMatch())
                break;
            start = m.capturedEnd();
            if (skipsSlashes(QStringView(text).mid(m.capturedStart(), m.capturedLength() - 3)))
                while (start < text.size() && (text.at(start) == u'/' || text.at(start) == u'\\'))
                    ++start;
        }
        const qsizetype userEnd = userPartEnd(text, start, runEnd(text, start, blankEnds));
        out += QStringView(text).mid(done, start - done);
        done = userEnd;
        start = -1;
    }
    out += QStringView(text).mid(done);
    return out;
}

} // namespace

namespace AddressPrivacy {

std::optional<QString> withoutUser(const QString& address)
{
    if (!address.contains(u'@'))
        return address;
    const QRegularExpressionMatch m = schemePattern().match(address);
    const bool hasScheme = (m.hasMatch() && m.capturedStart() == 0) || startsWithHostlessScheme(address);
    const QString out = withoutUserParts(address, false, hasScheme ? -1 : 0);
    if (!hasScheme && out.contains(u'@'))
        return std::nullopt;
    return out;
}

QString inText(const QString& text)
{
    if (!text.contains(u'@'))
        return text;
    return withoutUserParts(text, true, -1);
}

QString inAddress(const QString& address)
{
    return withoutUser(address).value_or(QStringLiteral("(address left out)"));
}

} // namespace AddressPrivacy
