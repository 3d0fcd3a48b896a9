#include "platform/AddressPrivacy.h"

#include <QRegularExpression>
#include <QUrl>

namespace AddressPrivacy {

std::optional<QString> withoutUser(const QString& address)
{
    const QUrl url(address, QUrl::TolerantMode);
    if (url.isValid() && !url.host().isEmpty()) {
        if (url.userName().isEmpty() && url.password().isEmpty())
            return address;
        return url.toString(QUrl::RemoveUserInfo);
    }
    const qsizetype scheme = address.indexOf(QLatin1String("://"));
    const qsizetype start = scheme < 0 ? 0 : scheme + 3;
    qsizetype end = start;
    while (end < address.size() && !QStringView(u"/?#").contains(address.at(end)))
        ++end;
    const qsizetype at = end > start ? address.lastIndexOf(QLatin1Char('@'), end - 1) : -1;
    QString out = address;
    if (at >= start)
        out.remove(start, at + 1 - start);
    if (out.contains(QLatin1Char('@')))
        return std::nullopt;
    return out;
}

QString inText(const QString& text)
{
    if (!text.contains(QLatin1Char('@')))
        return text;
    // An address's authority runs from its "//" to the first "/", "?", "#" or backslash (or the
    // end), and its user part to the last "@" in it: a quote, a backtick, a blank or a second "@"
    // ends no user part.
    static const QRegularExpression scheme(QStringLiteral("[A-Za-z][A-Za-z0-9+.-]*://"));
    QString out;
    qsizetype done = 0;
    for (QRegularExpressionMatch m = scheme.match(text); m.hasMatch(); m = scheme.match(text, done)) {
        const qsizetype start = m.capturedEnd();
        qsizetype end = start;
        while (end < text.size() && !QStringView(u"/?#\\").contains(text.at(end)))
            ++end;
        const qsizetype at = end > start ? text.lastIndexOf(QLatin1Char('@'), end - 1) : -1;
        out += QStringView(text).mid(done, start - done);
        done = at >= start ? at + 1 : start;
    }
    out += QStringView(text).mid(done);
    return out;
}

QString inAddress(const QString& address)
{
    return withoutUser(address).value_or(QStringLiteral("(address left out)"));
}

} // namespace AddressPrivacy
