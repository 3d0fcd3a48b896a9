#include "platform/TextFiles.h"

#include <QFile>
#include <QSaveFile>

namespace TextFiles {

bool lineIsSafe(const QString& line)
{
    for (QChar c : line)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c.unicode() == 0)
            return false;
    return true;
}

static QByteArray encode(const QStringList& lines)
{
    QByteArray out;
    for (const QString& l : lines) {
        out += l.toUtf8();
        out += "\r\n";
    }
    return out;
}

bool writeLines(const QString& path, const QStringList& lines)
{
    for (const QString& l : lines)
        if (!lineIsSafe(l))
            return false;
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (f.write(encode(lines)) < 0)
        return false;
    return f.commit();
}

bool appendLines(const QString& path, const QStringList& lines)
{
    for (const QString& l : lines)
        if (!lineIsSafe(l))
            return false;
    QFile f(path);
    const bool existed = f.exists();
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    if (!existed)
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray data = encode(lines);
    return f.write(data) == data.size();
}

std::optional<QStringList> readLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString text = QString::fromUtf8(f.readAll());
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    return lines;
}

} // namespace TextFiles
