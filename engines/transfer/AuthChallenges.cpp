/*
 * Reads a header field from left to right with a single position that the helpers of one Reader
 * share. challenges() takes a scheme, then either a token68 or parameters, and repeats until the
 * end. Since a comma separates both parameters and challenges, params() has to read one token too
 * far to tell them apart, and steps back when it meets the next scheme.
 */
#include "engines/transfer/AuthChallenges.h"

namespace AuthChallenges {
namespace {

bool isTokenChar(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    switch (c) {
    case '!': case '#': case '$': case '%': case '&': case '\'': case '*': case '+': case '-':
    case '.': case '^': case '_': case '`': case '|': case '~':
        return true;
    default:
        return false;
    }
}

// "=" is left out because token68() accepts it only as padding at the end.
bool isToken68Char(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_' || c == '~' || c == '+' || c == '/';
}

// Keeps a reference to the text, so the byte array must outlive the reader.
class Reader {
public:
    explicit Reader(const QByteArray& text) : m_s(text) {}

    QList<Challenge> challenges()
    {
        QList<Challenge> list;
        for (;;) {
            skipSpacesAndCommas();
            if (atEnd())
                return list;
            const QByteArray scheme = token();
            if (scheme.isEmpty()) {
                // Moves past the character that cannot start a scheme; without this the loop would
                // stay on it for ever.
                skipToComma();
                continue;
            }
            Challenge challenge{scheme.toLower(), {}};
            // Parameters need a blank after the scheme. token68() is tried first and leaves the
            // position alone when it fails, so params() starts at the same place.
            if (skipSpaces() > 0 && !token68())
                params(challenge);
            list << challenge;
        }
    }

private:
    bool atEnd() const { return m_i >= m_s.size(); }
    // The '\0' at the end matches no blank, comma or token character, which lets the skipping
    // loops stop there without a test of their own.
    char peek() const { return atEnd() ? '\0' : m_s[m_i]; }

    int skipSpaces()
    {
        const qsizetype from = m_i;
        while (peek() == ' ' || peek() == '\t')
            ++m_i;
        return int(m_i - from);
    }

    void skipSpacesAndCommas()
    {
        while (peek() == ' ' || peek() == '\t' || peek() == ',')
            ++m_i;
    }

    QByteArray token()
    {
        const qsizetype from = m_i;
        while (!atEnd() && isTokenChar(peek()))
            ++m_i;
        return m_s.mid(from, m_i - from);
    }

    // At '"': the string's text; the reader stands after its closing quote.
    QByteArray quoted()
    {
        QByteArray text;
        ++m_i;
        while (!atEnd()) {
            const char c = m_s[m_i++];
            if (c == '"')
                return text;
            if (c == '\\' && !atEnd())
                text += m_s[m_i++];
            else
                text += c;
        }
        return text;
    }

    void skipToComma()
    {
        while (!atEnd() && peek() != ',') {
            // A quoted string is passed as a whole, so a comma inside it does not count as a
            // separator.
            if (peek() == '"')
                quoted();
            else
                ++m_i;
        }
    }

    // A token68 that stands alone up to the next comma or the end is passed over.
    bool token68()
    {
        qsizetype j = m_i;
        while (j < m_s.size() && isToken68Char(m_s[j]))
            ++j;
        if (j == m_i)
            return false;
        while (j < m_s.size() && m_s[j] == '=')
            ++j;
        while (j < m_s.size() && (m_s[j] == ' ' || m_s[j] == '\t'))
            ++j;
        // In `realm="x"` the scan passes "realm" and "=", then meets the quote: this is a
        // parameter, not a token68. "YWJj=" followed by a comma or the end is accepted.
        if (j < m_s.size() && m_s[j] != ',')
            return false;
        m_i = j;
        return true;
    }

    // The challenge's "name=value" parameters; the reader stops before a token that is not
    // followed by "=": the scheme of the next challenge.
    void params(Challenge& challenge)
    {
        bool realmSeen = false;
        for (;;) {
            const qsizetype item = m_i;
            skipSpaces();
            const QByteArray name = token();
            skipSpaces();
            if (name.isEmpty() || peek() != '=') {
                // In `Basic realm="a", Digest realm="b"` the second round reads "Digest" and finds
                // "r" instead of "=". Going back to the start of the item lets challenges() read
                // Digest as a scheme.
                m_i = item;
                return;
            }
            ++m_i;
            skipSpaces();
            const QByteArray value = peek() == '"' ? quoted() : token();
            // The first realm counts, even when it is empty; the flag is needed because an empty
            // realm looks the same as none.
            if (!realmSeen && name.compare("realm", Qt::CaseInsensitive) == 0) {
                challenge.realm = QString::fromLatin1(value);
                realmSeen = true;
            }
            skipSpaces();
            if (!atEnd() && peek() != ',')
                skipToComma();
            if (atEnd())
                return;
            skipSpacesAndCommas();
        }
    }

    const QByteArray& m_s;
    qsizetype m_i = 0;
};

} // namespace

QList<Challenge> parse(const QByteArray& field) { return Reader(field).challenges(); }

} // namespace AuthChallenges
