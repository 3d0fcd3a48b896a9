#include "platform/AddressPrivacy.h"
#include "platform/AddressReading.h"

namespace {

// `text` with the user part of every address in it removed; `first` is where the first
// address's authority starts, or -1 when the first address is the first "scheme://".
QString withoutUserParts(const QString& text, bool blankEnds, qsizetype first)
{
    QString out;
    qsizetype done = 0;
    qsizetype start = first;
    for (;;) {
        if (start < 0) {
            const QRegularExpressionMatch m = AddressReading::schemePattern().match(text, done);
            if (!m.hasMatch())
                break;
            start = AddressReading::authorityStart(text, m);
        }
        const qsizetype userEnd = AddressReading::userPartEnd(text, start, blankEnds);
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
    const bool hasScheme = AddressReading::startsWithScheme(address) || AddressReading::namesNoHost(address);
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
