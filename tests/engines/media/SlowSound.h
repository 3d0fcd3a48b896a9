#pragma once
// A real sound output that takes its sound slowly: the sound library's default device, given to
// the media library's "alsa" output, writes the sound as 16-bit stereo at 44.1 kHz into a pipe
// that the reader slow_sound_reader empties at a given rate (176400 bytes a second is the sound's
// own pace). The library's own configuration is not read: the device is the only one there is.
#include "tests/support/TestEnv.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

namespace SlowSound {

constexpr long kRealTime = 44100 * 2 * 2;   // bytes a second of the sound as the device takes it

struct Output {
    QString config;   // for ALSA_CONFIG_PATH
    QString count;    // the reader's count of bytes taken
    // The bytes the reader has taken so far.
    long long taken() const
    {
        QFile f(count);
        return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLongLong() : 0;
    }
};

// The configuration of a device whose reader takes `rate` bytes a second, in a folder of its own
// named `name` below the test's root; an empty config when it cannot be written.
inline Output make(const QString& name, long rate)
{
    const QString folder = TestEnv::makeDir(name);
    Output out{folder + QStringLiteral("/asound.conf"), folder + QStringLiteral("/taken")};
    const QString reader = TestEnv::programDir() + QStringLiteral("/slow_sound_reader");
    QFile f(out.config);
    if (!QFileInfo(reader).isExecutable() || !f.open(QIODevice::WriteOnly)
        || f.write(QStringLiteral("pcm.!default {\n"
                                  "  type plug\n"
                                  "  slave { pcm \"slow\"; format S16_LE; rate 44100; channels 2 }\n"
                                  "}\n"
                                  "pcm.slow {\n"
                                  "  type file\n"
                                  "  slave.pcm { type null }\n"
                                  "  file \"| exec %1 %2 %3\"\n"
                                  "  format \"raw\"\n"
                                  "}\n")
                       .arg(reader, QString::number(rate), out.count)
                       .toLocal8Bit())
               < 0)
        out.config.clear();
    return out;
}

} // namespace SlowSound
