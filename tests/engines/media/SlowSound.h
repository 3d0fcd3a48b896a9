#pragma once
// A real sound output that takes its sound slowly: the sound library's default device, given to
// the media library's "alsa" output, writes the sound as 16-bit stereo at 44.1 kHz into a pipe
// that the reader slow_sound_reader empties at a given rate (176400 bytes a second is the sound's
// own pace). The library's own configuration is not read: the device is the only one there is.
// A test may hold the output: it takes no sound then, and the media library that gives it sound is
// held up at its next write, for as long as the test wants.
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTest>
#include <sys/syscall.h>
#include <unistd.h>

namespace SlowSound {

constexpr long kRealTime = 44100 * 2 * 2;   // bytes a second of the sound as the device takes it

struct Output {
    QString config;   // for ALSA_CONFIG_PATH
    QString count;    // the readers' count of bytes taken
    // The bytes the output has taken so far.
    long long taken() const
    {
        QFile f(count);
        return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLongLong() : 0;
    }
    // Stops the output taking sound and returns once a thread of the process `pid` (0: this one)
    // waits in a write to it: the media library of that process that gives it sound is held up
    // from then on. Only while something of that process gives it sound; the wait (the event loop
    // runs) is bounded by `hangMs`, which only a hang reaches: false then.
    bool hold(int hangMs, qint64 pid = 0) const
    {
        QFile f(count + QStringLiteral(".hold"));
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.close();
        const QString process = pid > 0 ? QStringLiteral("/proc/%1").arg(pid) : QStringLiteral("/proc/self");
        return QTest::qWaitFor([&] { return writerWaits(process); }, hangMs);
    }
    // Takes sound again, at its pace from now on.
    void release() const { QFile::remove(count + QStringLiteral(".hold")); }

private:
    // A thread of `process` (its /proc folder) waits in a write into the pipe the output's reader
    // reads.
    bool writerWaits(const QString& process) const
    {
        QFile named(count + QStringLiteral(".pipe"));
        const QByteArray pipe = named.open(QIODevice::ReadOnly) ? named.readAll() : QByteArray();
        if (pipe.isEmpty())
            return false;
        const QDir tasks(process + QStringLiteral("/task"));
        for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile call(tasks.filePath(task) + QStringLiteral("/syscall"));
            const QList<QByteArray> words = call.open(QIODevice::ReadOnly) ? call.readAll().split(' ') : QList<QByteArray>();
            if (words.size() < 2 || (words[0].toLong() != SYS_write && words[0].toLong() != SYS_writev))
                continue;
            const QByteArray fd = QFile::encodeName(process) + "/fd/" + QByteArray::number(words[1].toLongLong(nullptr, 0));
            char target[64] = {};
            const ssize_t n = ::readlink(fd.constData(), target, sizeof target - 1);
            if (n > 0 && QByteArray(target, int(n)) == pipe)
                return true;
        }
        return false;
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
