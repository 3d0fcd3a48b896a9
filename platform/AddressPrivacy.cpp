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
    static const QRegularExpression address(QStringLiteral("[A-Za-z][A-Za-z0-9+.-]*://[^\\s\"'<>`]*"));
    QString out;
    qsizetype done = 0;
    for (auto it = address.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(done, m.capturedStart() - done);
        out += withoutUser(m.captured()).value_or(QStringLiteral("(address left out)"));
        done = m.capturedEnd();
    }
    out += QStringView(text).mid(done);
    return out;
}

} // namespace AddressPrivacy
