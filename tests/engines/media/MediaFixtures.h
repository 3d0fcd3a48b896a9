#pragma once
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

// Tiny media files made by ffmpeg when a test asks for them (nothing binary is checked in).
namespace MediaFixtures {

// A movie of `seconds` with picture and sound (or sound only), in the container the
// extension names. "" when ffmpeg is missing or failed.
inline QString make(const QString& folder, const QString& name, double seconds, bool video = true,
                    const QString& size = QStringLiteral("64x48"))
{
    const QString path = QDir(folder).filePath(name);
    if (QFile::exists(path))
        return path;
    QDir().mkpath(folder);
    const QString dur = QString::number(seconds);
    QStringList args{QStringLiteral("-nostdin"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                     QStringLiteral("-y")};
    if (video)
        args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
             << QStringLiteral("testsrc=size=%1:rate=25:duration=%2").arg(size, dur);
    args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
         << QStringLiteral("sine=frequency=440:duration=%1").arg(dur);
    const QString ext = QFileInfo(name).suffix().toLower();
    if (ext == QLatin1String("wmv"))
        args << QStringLiteral("-c:v") << QStringLiteral("wmv2") << QStringLiteral("-c:a") << QStringLiteral("wmav2");
    else if (ext == QLatin1String("avi"))
        args << QStringLiteral("-c:v") << QStringLiteral("mpeg4") << QStringLiteral("-c:a") << QStringLiteral("pcm_s16le");
    else if (ext == QLatin1String("mpg"))
        args << QStringLiteral("-c:v") << QStringLiteral("mpeg1video") << QStringLiteral("-c:a") << QStringLiteral("mp2");
    else if (ext == QLatin1String("mov"))
        args << QStringLiteral("-c:v") << QStringLiteral("mpeg4") << QStringLiteral("-c:a") << QStringLiteral("aac");
    args << QStringLiteral("-t") << dur << path;
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return path;
}

} // namespace MediaFixtures
