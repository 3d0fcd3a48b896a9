#pragma once
#include <QByteArray>
#include <QString>

// File names as the file system holds them: bytes. A name that is valid UTF-8 is plain text;
// every byte of a name that is not valid UTF-8 becomes the code unit U+DC80 + (byte - 0x80)
// (a lone low surrogate, which no real text holds), so that encode(decode(b)) == b for any
// bytes and such a name can be listed, shown and opened again. Header-only: the platform
// layer and the engines both use it without linking each other.
namespace LocalNames {

namespace detail {
// Length of the valid UTF-8 sequence at p[0..n), or 0 when it is not valid.
inline int validSequence(const unsigned char* p, qsizetype n)
{
    const unsigned char b = p[0];
    if (b < 0x80) return 1;
    int len = 0;
    char32_t cp = 0;
    if ((b & 0xE0) == 0xC0) { len = 2; cp = b & 0x1F; }
    else if ((b & 0xF0) == 0xE0) { len = 3; cp = b & 0x0F; }
    else if ((b & 0xF8) == 0xF0) { len = 4; cp = b & 0x07; }
    else return 0;
    if (n < len) return 0;
    for (int i = 1; i < len; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}
}

inline QString decode(const QByteArray& bytes)
{
    // Text, the common case, in one conversion; only a name holding U+FFFD is looked at closely.
    QString text = QString::fromUtf8(bytes);
    if (!text.contains(QChar::ReplacementCharacter))
        return text;
    QString out;
    out.reserve(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const int len = detail::validSequence(p + i, n - i);
        if (len == 0) {
            out += QChar(char16_t(0xDC00 + p[i]));
            ++i;
        } else {
            out += QString::fromUtf8(bytes.constData() + i, len);
            i += len;
        }
    }
    return out;
}

// The name as valid text, each byte that is not text as U+FFFD: for matching patterns against it
// (a regular expression takes only valid text) and for showing it, never for the file system.
inline QString text(const QString& name)
{
    QString out = name;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const char16_t u = out.at(i).unicode();
        if (u >= 0xDC80 && u <= 0xDCFF && (i == 0 || !out.at(i - 1).isHighSurrogate()))
            out[i] = QChar::ReplacementCharacter;
    }
    return out;
}

inline QByteArray encode(const QString& name)
{
    QByteArray out;
    out.reserve(name.size());
    qsizetype start = 0;
    const qsizetype n = name.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = name.at(i).unicode();
        const bool escaped = u >= 0xDC80 && u <= 0xDCFF && (i == 0 || !name.at(i - 1).isHighSurrogate());
        if (!escaped) continue;
        out += QStringView(name).mid(start, i - start).toUtf8();
        out += char(u - 0xDC00);
        start = i + 1;
    }
    out += QStringView(name).mid(start).toUtf8();
    return out;
}
}
