#include "engines/media/MediaDevice.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <mpv/client.h>
#include <algorithm>
#include <clocale>
#include <cmath>
#include <functional>

namespace {

// A local path the player may load: an existing regular file, no line break (it would end
// a list line elsewhere), absolute so it is never read as an option or a protocol.
QString acceptedFile(const QString& path)
{
    if (path.isEmpty() || path.contains(QLatin1Char('\n')) || path.contains(QLatin1Char('\r'))
        || path.contains(QChar(0)))
        return QString();
    const QFileInfo fi(path);
    if (!fi.isFile())
        return QString();
    return fi.absoluteFilePath();
}

class MpvMediaDevice final : public MediaDevice {
public:
    explicit MpvMediaDevice(const MediaOutputs& outputs) : m_outputs(outputs) {}
    ~MpvMediaDevice() override
    {
        if (m_mpv)
            mpv_terminate_destroy(m_mpv);
    }

    MediaOutcome open(const QString& path) override
    {
        const QString file = acceptedFile(path);
        if (file.isEmpty())
            return MediaOutcome::Refused;
        return load(file.toUtf8(), QByteArray());
    }

    MediaOutcome openDisc(const QString& device) override
    {
        if (!device.startsWith(QLatin1String("/dev/")) || device.contains(QLatin1Char('\n'))
            || device.contains(QLatin1Char('\r')) || !QFileInfo::exists(device))
            return MediaOutcome::Refused;
        return load(QByteArrayLiteral("cdda://"), device.toUtf8());
    }

    MediaOutcome play(bool repeat) override
    {
        if (!m_open)
            return MediaOutcome::NotOpen;
        if (flag("eof-reached") && !seekTo(0))
            return MediaOutcome::Failed;
        setString("loop-file", repeat ? "inf" : "no");
        m_stopped = false;
        m_held = -1;
        return setFlag("pause", false) ? MediaOutcome::Done : MediaOutcome::Failed;
    }

    MediaOutcome pause() override
    {
        if (!m_open)
            return MediaOutcome::NotOpen;
        m_stopped = false;
        return setFlag("pause", true) ? MediaOutcome::Done : MediaOutcome::Failed;
    }

    MediaOutcome stop() override
    {
        if (!m_open)
            return MediaOutcome::NotOpen;
        m_stopped = true;
        return setFlag("pause", true) ? MediaOutcome::Done : MediaOutcome::Failed;
    }

    MediaOutcome seek(int64_t ms) override
    {
        if (!m_open)
            return MediaOutcome::NotOpen;
        m_stopped = true;
        setFlag("pause", true);
        const int64_t length = lengthMs();
        ms = std::clamp<int64_t>(ms, 0, std::max<int64_t>(length, 0));
        return seekTo(ms) ? MediaOutcome::Done : MediaOutcome::Failed;
    }

    MediaOutcome setSpeed(int perMille) override
    {
        if (!m_open)
            return MediaOutcome::NotOpen;
        double v = std::clamp(perMille, 10, 2000) / 1000.0;
        return mpv_set_property(m_mpv, "speed", MPV_FORMAT_DOUBLE, &v) >= 0 ? MediaOutcome::Done
                                                                              : MediaOutcome::Failed;
    }

    MediaOutcome setVolume(int percent) override
    {
        if (!m_open)
            return MediaOutcome::NotOpen;
        double v = std::clamp(percent, 0, 100);
        return mpv_set_property(m_mpv, "volume", MPV_FORMAT_DOUBLE, &v) >= 0 ? MediaOutcome::Done
                                                                               : MediaOutcome::Failed;
    }

    MediaOutcome close() override
    {
        if (!m_open)
            return MediaOutcome::NotOpen;
        unload();
        return MediaOutcome::Done;
    }

    MediaStatus status() override
    {
        MediaStatus s;
        if (!m_open)
            return s;
        drain();
        s.ready = true;
        s.hasVideo = m_hasVideo;
        s.lengthMs = lengthMs();
        s.speed = int(std::lround(number("speed", 1.0) * 1000));
        s.atEnd = flag("eof-reached");
        if (s.atEnd) {
            s.mode = MediaStatus::Mode::Stopped;
            s.positionMs = s.lengthMs;
        } else {
            s.mode = mode();
            if (m_held >= 0 && s.mode != MediaStatus::Mode::Playing)
                s.positionMs = m_held;
            else
                s.positionMs = std::clamp<int64_t>(std::llround(number("time-pos", 0) * 1000), 0,
                                                   std::max<int64_t>(s.lengthMs, 0));
        }
        return s;
    }

    int trackCount() override
    {
        if (!m_open || !m_disc)
            return 0;
        int64_t n = 0;
        mpv_get_property(m_mpv, "chapter-list/count", MPV_FORMAT_INT64, &n);
        return int(n);
    }

    int64_t trackStartMs(int track) override
    {
        if (track < 1 || track > trackCount())
            return -1;
        const QByteArray name = "chapter-list/" + QByteArray::number(track - 1) + "/time";
        return std::llround(number(name.constData(), 0) * 1000);
    }

    int currentTrack() override
    {
        if (!m_open || !m_disc)
            return 0;
        int64_t c = -1;
        if (mpv_get_property(m_mpv, "chapter", MPV_FORMAT_INT64, &c) < 0)
            return 0;
        return int(c) + 1;
    }

private:
    bool ensure()
    {
        if (m_mpv)
            return true;
        // libmpv refuses to start unless numbers are read the C way.
        std::setlocale(LC_NUMERIC, "C");
        m_mpv = mpv_create();
        if (!m_mpv)
            return false;
        // Nothing of the user's configuration, no scripts, no key bindings, no network
        // helpers, no following of references inside files.
        const char* const options[][2] = {
            {"config", "no"}, {"terminal", "no"}, {"load-scripts", "no"}, {"ytdl", "no"},
            {"osc", "no"}, {"load-stats-overlay", "no"}, {"load-osd-console", "no"},
            {"load-auto-profiles", "no"}, {"input-default-bindings", "no"},
            {"input-vo-keyboard", "no"}, {"access-references", "no"},
            {"load-unsafe-playlists", "no"}, {"idle", "yes"}, {"keep-open", "always"},
            {"hr-seek", "yes"}, {"audio-display", "no"}, {"audio-fallback-to-null", "yes"},
            {"force-window", "no"},
        };
        for (const auto& o : options)
            mpv_set_option_string(m_mpv, o[0], o[1]);
        if (!m_outputs.video.isEmpty())
            mpv_set_option_string(m_mpv, "vo", m_outputs.video.toUtf8().constData());
        if (!m_outputs.audio.isEmpty())
            mpv_set_option_string(m_mpv, "ao", m_outputs.audio.toUtf8().constData());
        if (m_outputs.window) {
            int64_t wid = int64_t(m_outputs.window);
            mpv_set_option(m_mpv, "wid", MPV_FORMAT_INT64, &wid);
        }
        if (mpv_initialize(m_mpv) < 0) {
            mpv_terminate_destroy(m_mpv);
            m_mpv = nullptr;
            return false;
        }
        return true;
    }

    MediaOutcome load(const QByteArray& target, const QByteArray& discDevice)
    {
        if (!ensure())
            return MediaOutcome::Failed;
        if (m_open)
            unload();
        drain();
        setFlag("pause", true);
        setString("loop-file", "no");
        double normal = 1.0;
        mpv_set_property(m_mpv, "speed", MPV_FORMAT_DOUBLE, &normal);
        if (!discDevice.isEmpty())
            setString("cdrom-device", discDevice.constData());
        const char* cmd[] = {"loadfile", target.constData(), "replace", nullptr};
        if (mpv_command(m_mpv, cmd) < 0)
            return MediaOutcome::Failed;
        bool started = false;
        bool loaded = false;
        waitFor([&](const mpv_event* e) {
            if (e->event_id == MPV_EVENT_START_FILE)
                started = true;
            if (started && e->event_id == MPV_EVENT_FILE_LOADED) {
                loaded = true;
                return true;
            }
            return started && e->event_id == MPV_EVENT_END_FILE;
        }, m_outputs.openTimeoutMs);
        // A file the player took for a list of other files is not a medium.
        int64_t entries = 0;
        mpv_get_property(m_mpv, "playlist-count", MPV_FORMAT_INT64, &entries);
        if (!loaded || entries != 1 || lengthMs() < 0) {
            m_open = true;
            unload();
            return MediaOutcome::Failed;
        }
        m_open = true;
        m_disc = !discDevice.isEmpty();
        m_stopped = true;
        m_held = 0;      // an opened medium stands at its start
        m_hasVideo = detectVideo();
        return MediaOutcome::Done;
    }

    void unload()
    {
        const char* cmd[] = {"stop", nullptr};
        mpv_command(m_mpv, cmd);
        waitFor([](const mpv_event* e) { return e->event_id == MPV_EVENT_END_FILE; }, 2000);
        m_open = false;
        m_disc = false;
        m_hasVideo = false;
        m_stopped = false;
        m_held = -1;
    }

    bool detectVideo()
    {
        int64_t n = 0;
        mpv_get_property(m_mpv, "track-list/count", MPV_FORMAT_INT64, &n);
        for (int64_t i = 0; i < n; ++i) {
            const QByteArray base = "track-list/" + QByteArray::number(i) + "/";
            char* type = mpv_get_property_string(m_mpv, (base + "type").constData());
            const bool video = type && qstrcmp(type, "video") == 0;
            mpv_free(type);
            if (video && !flag((base + "albumart").constData()))
                return true;
        }
        return false;
    }

    bool seekTo(int64_t ms)
    {
        const QByteArray secs = QByteArray::number(double(ms) / 1000.0, 'f', 3);
        const char* cmd[] = {"seek", secs.constData(), "absolute+exact", nullptr};
        drain();   // a restart still queued from an earlier start is not this seek's
        if (mpv_command(m_mpv, cmd) < 0)
            return false;
        waitFor([](const mpv_event* e) { return e->event_id == MPV_EVENT_PLAYBACK_RESTART; }, 3000);
        // Until it plays again the device stands where it was sent, not on the nearest
        // frame or sound packet the player found there.
        m_held = ms;
        return true;
    }

    // Handles the device's events until `done` says so or the time is up.
    void waitFor(const std::function<bool(const mpv_event*)>& done, int timeoutMs)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < timeoutMs) {
            const double left = (timeoutMs - t.elapsed()) / 1000.0;
            const mpv_event* e = mpv_wait_event(m_mpv, std::max(left, 0.0));
            if (e->event_id == MPV_EVENT_NONE)
                continue;
            if (e->event_id == MPV_EVENT_SHUTDOWN)
                return;
            if (done(e))
                return;
        }
    }

    // Nobody waits for the events queued since the last call.
    void drain()
    {
        while (mpv_wait_event(m_mpv, 0)->event_id != MPV_EVENT_NONE) {
        }
    }

    MediaStatus::Mode mode()
    {
        if (!flag("pause"))
            return MediaStatus::Mode::Playing;
        return m_stopped ? MediaStatus::Mode::Stopped : MediaStatus::Mode::Paused;
    }

    int64_t lengthMs()
    {
        double d = -1;
        if (mpv_get_property(m_mpv, "duration", MPV_FORMAT_DOUBLE, &d) < 0)
            return 0;
        return std::llround(d * 1000);
    }
    double number(const char* name, double def)
    {
        double v = def;
        if (mpv_get_property(m_mpv, name, MPV_FORMAT_DOUBLE, &v) < 0)
            return def;
        return v;
    }
    bool flag(const char* name)
    {
        int v = 0;
        if (mpv_get_property(m_mpv, name, MPV_FORMAT_FLAG, &v) < 0)
            return false;
        return v != 0;
    }
    bool setFlag(const char* name, bool on)
    {
        int v = on ? 1 : 0;
        return mpv_set_property(m_mpv, name, MPV_FORMAT_FLAG, &v) >= 0;
    }
    void setString(const char* name, const char* value)
    {
        mpv_set_property_string(m_mpv, name, value);
    }

    MediaOutputs m_outputs;
    mpv_handle* m_mpv = nullptr;
    bool m_open = false;
    bool m_disc = false;
    bool m_stopped = false;
    bool m_hasVideo = false;
    int64_t m_held = -1;       // the position a seek asked for, while the device stands there
};

} // namespace

std::unique_ptr<MediaDevice> makeMpvDevice(const MediaOutputs& outputs)
{
    return std::make_unique<MpvMediaDevice>(outputs);
}
