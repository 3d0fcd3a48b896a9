#pragma once
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

// Small file helpers of the hand-over tests.
namespace HandoverFiles {
// The file's bytes, "<none>" when it cannot be read.
inline QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}
// Empty files of these names in the folder (made when missing).
inline void touch(const QString& folder, const QStringList& names)
{
    QDir().mkpath(folder);
    for (const QString& n : names) {
        QFile f(folder + QLatin1Char('/') + n);
        f.open(QIODevice::WriteOnly);
    }
}
}
