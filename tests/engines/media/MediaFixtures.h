#pragma once
#include "engines/media/MediaDevice.h"
#include "tests/support/OutsidePrograms.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QtEndian>
#include <unistd.h>

// Tiny media files made by ffmpeg when a test asks for them (nothing binary is checked in).
namespace MediaFixtures {

// `outputs` (by default null picture and sound) for a device that waits for the player as long
// as it takes: a test of it never fails on the device's own time bounds, which a loaded machine
// could reach too; a wait that never ends is a hang, for a hang guard to tell.
inline MediaOutputs patient(MediaOutputs outputs = {})
{
    outputs.openTimeoutMs = outputs.answerTimeoutMs = 60 * 60 * 1000;
    return outputs;
}

// A medium of `seconds` in the container the extension names: the picture of the ffmpeg
// source `picture` (none when empty) and a tone, `extra` given to ffmpeg before the output. ""
// when ffmpeg is missing or failed, with what it said as a warning.
inline QString makeFrom(const QString& folder, const QString& name, double seconds, const QString& picture,
                        const QStringList& extra = {})
{
    const QString path = QDir(folder).filePath(name);
    if (QFile::exists(path))
        return path;
    QDir().mkpath(folder);
    const QString dur = QString::number(seconds);
    QStringList args{QStringLiteral("-nostdin"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                     QStringLiteral("-y")};
    if (!picture.isEmpty())
        args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i") << picture;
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
    args << extra << QStringLiteral("-t") << dur << path;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(OutsidePrograms::path(QStringLiteral("ffmpeg")), args);
    // The bound only tells a hang.
    const bool ended = p.waitForStarted(120000) && p.waitForFinished(120000);
    if (!ended || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        const QString why = !ended                                   ? QStringLiteral("did not start or end: ") + p.errorString()
                            : p.exitStatus() != QProcess::NormalExit ? QStringLiteral("crashed")
                                                                     : QStringLiteral("ended with status %1").arg(p.exitCode());
        qWarning().noquote() << "ffmpeg made no" << name << "(" + why + "):" << QString::fromLocal8Bit(p.readAll());
        p.kill();
        p.waitForFinished(120000);
        QFile::remove(path);
        return QString();
    }
    return path;
}

// A movie of `seconds` with the test picture and a tone (or the tone only).
inline QString make(const QString& folder, const QString& name, double seconds, bool video = true,
                    const QString& size = QStringLiteral("64x48"))
{
    const QString picture = QStringLiteral("testsrc=size=%1:rate=25:duration=%2").arg(size, QString::number(seconds));
    return makeFrom(folder, name, seconds, video ? picture : QString());
}

// A movie of `seconds` whose whole picture is the colour `first` (a colour name ffmpeg knows)
// and turns `last` for its final `lastSeconds`.
inline QString makeColoured(const QString& folder, const QString& name, double seconds, const QString& first,
                            const QString& last, double lastSeconds)
{
    const QString picture = QStringLiteral("color=c=%1:size=320x240:rate=25:duration=%2,"
                                           "drawbox=x=0:y=0:w=iw:h=ih:color=%3:t=fill:enable='gte(t,%4)'")
                                .arg(first, QString::number(seconds), last, QString::number(seconds - lastSeconds));
    return makeFrom(folder, name, seconds, picture);
}

// Movies whose picture track never gives a picture, as a cut download or a damaged file has
// them: "" when ffmpeg made nothing.
enum class Damage {
    CutAfterHeader,   // a .wmv of its header and its data's header only: the tracks, and no frame
    GarbledPicture,   // an .avi whose picture frames are noise (its sound is whole)
};
inline QString makeDamaged(const QString& folder, const QString& name, Damage damage)
{
    const QString path = QDir(folder).filePath(name);
    if (QFile::exists(path))
        return path;
    if (damage == Damage::GarbledPicture)
        return makeFrom(folder, name, 2.0, QStringLiteral("testsrc=size=64x48:rate=25:duration=2"),
                        {QStringLiteral("-bsf:v"), QStringLiteral("noise=amount=1")});
    const QString whole = make(folder, QStringLiteral("whole-") + name, 2.0);
    QFile in(whole);
    if (whole.isEmpty() || !in.open(QIODevice::ReadOnly))
        return QString();
    // The header object's size follows its 16-byte identifier; the data object's own header is
    // 50 bytes.
    const QByteArray head = in.read(24);
    if (head.size() < 24)
        return QString();
    const qint64 cut = qint64(qFromLittleEndian<quint64>(head.constData() + 16)) + 50;
    in.seek(0);
    const QByteArray kept = in.read(cut);
    QFile out(path);
    if (kept.size() != cut || cut >= in.size() || !out.open(QIODevice::WriteOnly) || out.write(kept) != cut) {
        QFile::remove(path);
        return QString();
    }
    return path;
}

// How many of this process's descriptors hold `path` open.
inline int descriptorsOn(const QString& path)
{
    const QString target = QFileInfo(path).canonicalFilePath();
    const QDir fds(QStringLiteral("/proc/self/fd"));
    int n = 0;
    for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char link[4096];
        const ssize_t len = ::readlink(QFile::encodeName(fds.filePath(fd)).constData(), link, sizeof link);
        n += len > 0 && QFile::decodeName(QByteArray(link, int(len))) == target ? 1 : 0;
    }
    return n;
}

} // namespace MediaFixtures
