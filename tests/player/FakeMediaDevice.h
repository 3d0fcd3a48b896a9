/*
 * Simulates a media device in memory: a successful open or openDisc sets the length and tracks,
 * the transport methods change mode and position, and status() reports the outcome. No clock
 * drives the position; the test moves it with playTo(). Devices log into a World they hold by
 * reference, so the World must outlive them. A transport command without an open medium returns
 * NotOpen and leaves no log entry.
 */
#pragma once
#include "engines/media/MediaDevice.h"

#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <QVector>

// A media device whose time stands still until the test moves it. Files open when they
// exist; their length comes from `lengths` (5000 ms unless set). Discs open when listed in
// `discs` with their track starts.
class FakeMediaDevice final : public MediaDevice {
public:
    struct World {
        QHash<QString, int64_t> lengths;          // by file name
        QHash<QString, QVector<int64_t>> discs;   // device -> track starts
        QStringList log;                          // "open <path>", "play", "play repeat", ...
    };
    explicit FakeMediaDevice(World& w) : m_world(w) {}

    MediaOutcome open(const QString& path) override
    {
        m_world.log << QStringLiteral("open ") + path;
        const QFileInfo fi(path);
        // A refused open is already logged, but it returns before reset(), so a medium opened
        // earlier stays as it was.
        if (!fi.isFile() || path.contains(QLatin1Char('\n')))
            return MediaOutcome::Refused;
        reset();
        m_open = true;
        m_length = m_world.lengths.value(fi.fileName(), 5000);
        // compare() gives 0 on a match, so the negation picks false for "wav" in either case;
        // other suffixes count as video.
        m_video = !fi.suffix().compare(QLatin1String("wav"), Qt::CaseInsensitive) ? false : true;
        return MediaOutcome::Done;
    }
    MediaOutcome openDisc(const QString& device) override
    {
        m_world.log << QStringLiteral("disc ") + device;
        if (!m_world.discs.contains(device))
            return MediaOutcome::Failed;
        reset();
        m_open = true;
        m_tracks = m_world.discs.value(device);
        // The last track gets 180000 ms: starts of 0, 200000 and 410000 make a disc of 590000 ms.
        m_length = m_tracks.isEmpty() ? 0 : m_tracks.last() + 180000;
        return MediaOutcome::Done;
    }
    MediaOutcome play(bool repeat) override
    {
        if (!m_open) return MediaOutcome::NotOpen;
        m_world.log << (repeat ? QStringLiteral("play repeat") : QStringLiteral("play"));
        // Starts over only from the end; from an earlier position it goes on, so play also serves
        // as resume.
        if (m_position >= m_length) m_position = 0;
        m_repeat = repeat;
        m_mode = MediaStatus::Mode::Playing;
        return MediaOutcome::Done;
    }
    MediaOutcome pause() override { return to(MediaStatus::Mode::Paused, QStringLiteral("pause")); }
    MediaOutcome stop() override { return to(MediaStatus::Mode::Stopped, QStringLiteral("stop")); }
    MediaOutcome seek(int64_t ms) override
    {
        if (!m_open) return MediaOutcome::NotOpen;
        m_world.log << QStringLiteral("seek %1").arg(ms);
        m_position = std::clamp<int64_t>(ms, 0, m_length);
        m_mode = MediaStatus::Mode::Stopped;
        return MediaOutcome::Done;
    }
    MediaOutcome setSpeed(int perMille) override
    {
        if (!m_open) return MediaOutcome::NotOpen;
        // Out-of-range speeds are clamped, not refused: 3000 becomes 2000 and still returns Done.
        m_speed = std::clamp(perMille, 10, 2000);
        return MediaOutcome::Done;
    }
    MediaOutcome setVolume(int) override { return m_open ? MediaOutcome::Done : MediaOutcome::NotOpen; }
    MediaOutcome close() override
    {
        if (!m_open) return MediaOutcome::NotOpen;
        m_world.log << QStringLiteral("close");
        reset();
        return MediaOutcome::Done;
    }
    MediaStatus status() override
    {
        MediaStatus s;
        if (!m_open) return s;
        s.ready = true;
        s.mode = m_mode;
        s.positionMs = m_position;
        s.lengthMs = m_length;
        s.speed = m_speed;
        // openDisc does not touch m_video, so the track list is what keeps a disc from reporting a
        // picture.
        s.hasVideo = m_video && m_tracks.isEmpty();
        s.atEnd = m_position >= m_length;
        return s;
    }
    int trackCount() override { return int(m_tracks.size()); }
    int64_t trackStartMs(int track) override
    {
        // Tracks count from 1; a number outside the list gives -1.
        return track >= 1 && track <= m_tracks.size() ? m_tracks[track - 1] : -1;
    }
    int currentTrack() override
    {
        int t = 0;
        for (int i = 0; i < m_tracks.size(); ++i)
            if (m_position >= m_tracks[i]) t = i + 1;
        return t;
    }

    // The medium plays on to `ms` (a repeating medium wraps round instead of ending).
    void playTo(int64_t ms)
    {
        // With a length of 5000, a repeating playTo(12000) lands on 2000, while without repeat it
        // is cut to 5000 and stops. The max avoids a modulus of 0.
        if (m_repeat && ms >= m_length) ms %= std::max<int64_t>(m_length, 1);
        m_position = std::min(ms, m_length);
        if (m_position >= m_length) m_mode = MediaStatus::Mode::Stopped;
    }
    bool isOpen() const { return m_open; }
    MediaStatus::Mode mode() const { return m_mode; }

private:
    MediaOutcome to(MediaStatus::Mode m, const QString& what)
    {
        if (!m_open) return MediaOutcome::NotOpen;
        m_world.log << what;
        m_mode = m;
        return MediaOutcome::Done;
    }
    void reset()
    {
        // Also runs at the start of each successful open, so speed, repeat and position do not
        // carry over from the previous medium.
        m_open = false;
        m_mode = MediaStatus::Mode::Stopped;
        m_position = 0;
        m_length = 0;
        m_speed = 1000;
        m_repeat = false;
        m_tracks.clear();
    }
    World& m_world;
    bool m_open = false;
    bool m_video = true;
    bool m_repeat = false;
    MediaStatus::Mode m_mode = MediaStatus::Mode::Stopped;
    int64_t m_position = 0;
    int64_t m_length = 0;
    int m_speed = 1000;
    QVector<int64_t> m_tracks;
};
