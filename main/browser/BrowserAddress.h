#pragma once
#include <QString>

// The address box's scheme rule: a text that does not begin with "http://" or "https://"
// (exactly so, case kept) gets "http://" in front.
inline QString withWebScheme(const QString& text)
{
    if (text.startsWith(QLatin1String("http://")) || text.startsWith(QLatin1String("https://")))
        return text;
    return QStringLiteral("http://") + text;
}
