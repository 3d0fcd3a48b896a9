#include "engines/media/MediaDevice.h"
#include "engines/media/mpv/PlaylistEntry.h"
#include "engines/media/mpv/SoundOutput.h"
#include "engines/show/LocalNames.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QMutex>
#include <mpv/client.h>
#include <algorithm>
#include <clocale>
#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The reply tags of the video and the sound output a device watches; the requests a device
// queues without waiting take tags from kFirstQueue on, one per batch.
constexpr uint64_t kOutputWatch = 2;
constexpr uint64_t kSoundWatch = 3;
constexpr uint64_t kFirstQueue = 16;

// A local path the player may load, as the file system's bytes (a name that is not UTF-8 keeps
// its own): an existing regular file, no line break (it would end a list line elsewhere),
// absolute so it is never read as an option or a protocol. Empty when it may not be loaded.
QByteArray acceptedFile(const QString& path)
{
    if (path.isEmpty() || path.contains(QLatin1Char('\n')) || path.contains(QLatin1Char('\r'))
        || path.contains(QChar(0)))
        return QByteArray();
    QByteArray bytes = LocalNames::encode(path);
    if (!bytes.startsWith('/')) {
        char here[PATH_MAX];
        if (!::getcwd(here, sizeof here))
            return QByteArray();
        bytes = QByteArray(here) + '/' + bytes;
    }
    struct stat st {};
    if (::stat(bytes.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return QByteArray();
    return bytes;
}

// The output a chain gave this process; guarded because devices may live on any thread.
QMutex g_outputLock;
QString g_chosenOutput;

QString chosen()
{
    const QMutexLocker lock(&g_outputLock);
    return g_chosenOutput;
}

// The outputs a device asks for: a chain is replaced by what it gave earlier in this process.
QString videoOutputFor(const MediaOutputs& outputs)
{
    const QString kept = chosen();
    if (outputs.video.contains(QLatin1Char(',')) && !kept.isEmpty())
        return kept;
    return outputs.video;
}

class MpvMediaDevice final : public MediaDevice {
public:
    explicit MpvMediaDevice(const MediaOutputs& outputs) : m_outputs(outputs) {}
    ~MpvMediaDevice() override
    {
        if (!m_mpv)
            return;
        drain();   // an output set up since the last look is still told
        mpv_terminate_destroy(m_mpv);
    }

    MediaOutcome open(const QString& path) override
    {
        const QByteArray file = acceptedFile(path);
        if (file.isEmpty())
            return MediaOutcome::Refused;
        return load(file, QByteArray());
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
        // A medium standing at its start (just opened, or sent there) is not at its end: the
        // player is asked only otherwise.
        const bool atStart = m_held == 0 && m_lengthMs > 0;
        if (!atStart && flag("eof-reached") && !seekTo(0))
            return MediaOutcome::Failed;
        // Queued without waiting, in order: the player starts as soon as it takes them, not
        // after answering each in turn while it prepares its first frame. Their answers are
        // read after.
        const char* loop = repeat ? "inf" : "no";
        int no = 0;
        beginQueue();
        queue("loop-file", MPV_FORMAT_STRING, &loop);
        if (!m_pictureHeld)
            queue("pause", MPV_FORMAT_FLAG, &no);
        if (!queueTaken()) {
            setPause(true);   // a play the player did not take whole leaves the medium standing
            return MediaOutcome::Failed;
        }
        m_stopped = false;
        m_eof = false;
        m_held = -1;
        m_paused = false;
        return MediaOutcome::Done;
    }

    MediaOutcome pause() override { return standStill(false); }
    MediaOutcome stop() override { return standStill(true); }

    MediaOutcome seek(int64_t ms) override
    {
        if (!m_open)
            return MediaOutcome::NotOpen;
        m_stopped = true;
        m_eof = false;
        setPause(true);
        ms = std::clamp<int64_t>(ms, 0, std::max<int64_t>(m_lengthMs, 0));
        return seekTo(ms) ? MediaOutcome::Done : MediaOutcome::Failed;
    }

    MediaOutcome setSpeed(int perMille) override
    {
        if (!m_open)
            return MediaOutcome::NotOpen;
        double v = std::clamp(perMille, 10, 2000) / 1000.0;
        if (mpv_set_property(m_mpv, "speed", MPV_FORMAT_DOUBLE, &v) < 0)
            return MediaOutcome::Failed;
        m_speed = int(std::lround(v * 1000));
        return MediaOutcome::Done;
    }

    MediaOutcome setVolume(int percent) override
    {
        if (!m_open)
            return MediaOutcome::NotOpen;
        double v = std::clamp(percent, 0, 100);
        return mpv_set_property(m_mpv, "volume", MPV_FORMAT_DOUBLE, &v) >= 0 ? MediaOutcome::Done
                                                                               : MediaOutcome::Failed;
    }

    void holdPicture(bool held) override
    {
        if (!drawn() || held == m_pictureHeld)
            return;
        m_pictureHeld = held;
        if (!held && m_open && !m_paused)
            setFlag("pause", false);
    }

    MediaOutcome close() override
    {
        if (!m_open)
            return MediaOutcome::NotOpen;
        return unload() ? MediaOutcome::Done : MediaOutcome::Failed;
    }

    // A medium that stands (paused, stopped, at its end) changes only through this device's
    // own commands, so its state is answered from what they left, without asking the
    // player: a player polled while it stands costs next to nothing.
    MediaStatus status() override
    {
        MediaStatus s;
        if (!m_open)
            return s;
        drain();
        s.ready = true;
        s.hasVideo = m_hasVideo;
        s.lengthMs = m_lengthMs;
        s.speed = m_speed;
        if (!m_paused && flag("eof-reached")) {
            m_eof = true;     // the player stands at the end by itself (it keeps the medium open)
            m_paused = true;
        }
        s.atEnd = m_eof;
        if (m_eof) {
            s.mode = MediaStatus::Mode::Stopped;
            s.positionMs = s.lengthMs;
        } else if (!m_paused) {
            s.mode = MediaStatus::Mode::Playing;
            s.positionMs = positionNow();
        } else {
            s.mode = m_stopped ? MediaStatus::Mode::Stopped : MediaStatus::Mode::Paused;
            s.positionMs = m_held >= 0 ? m_held : positionNow();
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
        // libmpv refuses to start unless numbers are read the C way. Set only when it is not
        // yet, so a device made on another thread leaves the locale alone.
        if (const char* now = std::setlocale(LC_NUMERIC, nullptr); !now || qstrcmp(now, "C") != 0)
            std::setlocale(LC_NUMERIC, "C");
        m_mpv = mpv_create();
        if (!m_mpv)
            return false;
        // A video output the player does not know is refused, and the player would draw with one
        // of its own choice: it draws nothing instead, and no medium with a picture opens.
        for (const auto& o : mpvOptions(m_outputs)) {
            if (mpv_set_option_string(m_mpv, o.first.constData(), o.second.constData()) < 0 && o.first == "vo") {
                m_outputRefused = true;
                mpv_set_option_string(m_mpv, "vo", "null");
            }
        }
        if (drawn()) {
            int64_t wid = int64_t(m_outputs.window);
            mpv_set_option(m_mpv, "wid", MPV_FORMAT_INT64, &wid);
        }
        if (mpv_initialize(m_mpv) < 0) {
            mpv_terminate_destroy(m_mpv);
            m_mpv = nullptr;
            return false;
        }
        if (m_outputs.video.contains(QLatin1Char(',')) && chosen().isEmpty())
            mpv_observe_property(m_mpv, kOutputWatch, "current-vo", MPV_FORMAT_STRING);
        m_sound.watch(m_mpv, kSoundWatch, m_outputs.audio.toUtf8().constData());
        return true;
    }

    // A chain of outputs is tried once per process: the first output the player sets up settles
    // which one works here, and the log says which.
    void settleOutput(const QString& got)
    {
        if (got.isEmpty())
            return;
        mpv_unobserve_property(m_mpv, kOutputWatch);
        {
            const QMutexLocker lock(&g_outputLock);
            if (!g_chosenOutput.isEmpty())
                return;
            g_chosenOutput = got;
        }
        const QString first = m_outputs.video.section(QLatin1Char(','), 0, 0);
        if (got == first)
            qInfo("media: video output %s", qPrintable(got));
        else
            qInfo("media: video output %s (%s is not available here)", qPrintable(got), qPrintable(first));
    }

    // Replaces whatever the player holds with the new medium (the video output stays as it
    // is) and returns as soon as the player has either loaded or refused it.
    MediaOutcome load(const QByteArray& target, const QByteArray& discDevice)
    {
        if (!ensure())
            return MediaOutcome::Failed;
        drain();
        forget();
        // Queued without waiting, the load too: the player takes queued requests in order (a
        // request it is made to wait for would overtake them), so they hold before the load.
        m_paused = true;
        int yes = 1;
        const char* no = "no";
        double normal = 1.0;
        beginQueue();
        queue("pause", MPV_FORMAT_FLAG, &yes);
        queue("loop-file", MPV_FORMAT_STRING, &no);
        queue("speed", MPV_FORMAT_DOUBLE, &normal);
        const char* drive = discDevice.constData();
        if (!discDevice.isEmpty())
            queue("cdrom-device", MPV_FORMAT_STRING, &drive);
        queueLoad(target);
        // The load's answer names its play-list entry, which tells its events from those of the
        // medium replaced (a stand-in a close left, see letGo). The medium is open once the
        // player has prepared its first frame (it restarts): with a picture, only when a frame
        // of it was decoded first (the output is set up for it); a picture track that ends
        // before its first frame restarts all the same. A player that gives the medium up after
        // loading it (no video output could be made for its picture) ends it instead, and the
        // facts asked meanwhile may already be those of no medium.
        int64_t mine = -1;
        bool loaded = false;
        bool pictured = false;
        bool ready = false;
        bool ended = false;
        waitFor([&](const mpv_event* e) {
            if (e->event_id == MPV_EVENT_START_FILE && mine < 0) {
                // A player whose answer names no entry: the first medium started after it.
                const int64_t id = static_cast<const mpv_event_start_file*>(e->data)->playlist_entry_id;
                if (m_queue.entry >= 0 ? id == m_queue.entry : m_queue.left == 0 && !m_queue.failed)
                    mine = m_entry = id;
            }
            if (mine >= 0 && e->event_id == MPV_EVENT_FILE_LOADED)
                loaded = true;
            if (loaded && e->event_id == MPV_EVENT_VIDEO_RECONFIG)
                pictured = true;
            if (loaded && e->event_id == MPV_EVENT_PLAYBACK_RESTART)
                ready = true;
            if (mine >= 0 && e->event_id == MPV_EVENT_END_FILE
                && static_cast<const mpv_event_end_file*>(e->data)->playlist_entry_id == mine)
                ended = true;
            return (ready || ended || m_queue.failed) && m_queue.left == 0;
        }, m_outputs.openTimeoutMs);
        // What the open tells.
        int64_t entries = 0;
        bool shown = true;
        if (ready && !ended) {
            mpv_get_property(m_mpv, "playlist-count", MPV_FORMAT_INT64, &entries);
            m_lengthMs = lengthMs();
            const Picture picture = pictureTrack();
            m_hasVideo = picture.present;
            // A picture that never gave a frame (a file cut after its header, a picture track
            // of garbage), or one for which no video output could be made, is no medium that
            // plays as asked, even where the player would go on with its sound alone.
            shown = !m_hasVideo || (picture.selected && pictured && !m_outputRefused && outputMade());
        }
        // A file the player took for a list of other files is not a medium; one loaded without
        // the settings queued before it would not stand at its start.
        if (!ready || ended || !shown || entries != 1 || m_lengthMs < 0 || m_queue.left != 0 || m_queue.failed) {
            if (!ended)
                stopAsync();   // still loading, or loaded as something else: let it go, unwaited
            m_entry = -1;
            return MediaOutcome::Failed;
        }
        m_open = true;
        m_disc = !discDevice.isEmpty();
        m_stopped = true;
        m_held = 0;      // an opened medium stands at its start
        m_speed = 1000;
        return MediaOutcome::Done;
    }

    // The load command, its picture track chosen afresh for the new medium (a close leaves the
    // player with none), as named arguments, which every version of the player reads alike.
    void queueLoad(const QByteArray& target)
    {
        const auto text = [](const char* s) {
            mpv_node n{};
            n.format = MPV_FORMAT_STRING;
            n.u.string = const_cast<char*>(s);
            return n;
        };
        mpv_node optionValues[] = {text("auto")};
        char* optionKeys[] = {const_cast<char*>("vid")};
        mpv_node_list optionList{1, optionValues, optionKeys};
        mpv_node options{};
        options.format = MPV_FORMAT_NODE_MAP;
        options.u.list = &optionList;
        mpv_node values[] = {text("loadfile"), text(target.constData()), text("replace"), options};
        char* keys[] = {const_cast<char*>("name"), const_cast<char*>("url"), const_cast<char*>("flags"),
                        const_cast<char*>("options")};
        mpv_node_list list{4, values, keys};
        mpv_node command{};
        command.format = MPV_FORMAT_NODE_MAP;
        command.u.list = &list;
        queued(mpv_command_node_async(m_mpv, m_queue.tag, &command));
    }

    // Closing lets the picture and the file go at once. The player is left with a silent
    // stand-in of no file in the medium's place (see letGo), paused: a player left idle would
    // close its sound output, which so stays open from one medium to the next. A player that
    // plays into silence because its output could not be opened is left idle instead, so that
    // the next medium tries the output again (SoundOutput). With a window to
    // draw in, the video output is kept from the first close on, empty (black), so no frame of
    // the medium closed is ever drawn again.
    bool unload()
    {
        drain();   // an output set up meanwhile is told while it is there
        bool done = true;
        if (drawn() && !m_keepsOutput) {
            const char* yes = "yes";
            m_keepsOutput = mpv_set_property(m_mpv, "force-window", MPV_FORMAT_STRING, &yes) >= 0;
            done = m_keepsOutput;
        }
        done = setPause(true) && done;
        done = letGo() && done;
        forget();
        return done;
    }

    // Replaces the medium with a silent stand-in that holds no file, made for the sound output
    // as it is open (its rate and channels, which the player compares to keep an output), or
    // with nothing where no sound output is open or it fell to silence. Returns once the player
    // has let the medium's file go and taken up what replaces it, with the video output it keeps
    // set up black.
    bool letGo()
    {
        if (m_entry < 0)
            return true;   // the player ended the medium by itself
        const QByteArray standIn = m_sound.fellSilent() ? QByteArray() : silentStandIn();
        const char* load[] = {"loadfile", standIn.constData(), "replace", nullptr};
        const char* stop[] = {"stop", nullptr};
        if (mpv_command(m_mpv, standIn.isEmpty() ? stop : load) < 0)
            return false;
        bool replaced = false;   // a stand-in that fails leaves the player idle
        waitFor([&](const mpv_event* e) {
            replaced = replaced || e->event_id == MPV_EVENT_IDLE || (!standIn.isEmpty() && e->event_id == MPV_EVENT_FILE_LOADED);
            return replaced && m_entry < 0;
        }, m_outputs.answerTimeoutMs);
        return m_entry < 0;
    }

    // A source of silence of a second in the player's own filter library, with the rate and
    // channel layout of the medium's sound, else of the sound output an earlier medium opened;
    // "" when neither is known.
    QByteArray silentStandIn()
    {
        for (const char* from : {"audio-params", "audio-out-params"}) {
            const QByteArray rate = text(QByteArray(from) + "/samplerate");
            const QByteArray layout = text(QByteArray(from) + "/channels");
            const auto plain = [](const QByteArray& t, const char* allowed) {
                return !t.isEmpty() && std::all_of(t.begin(), t.end(), [allowed](char c) {
                    return std::isalnum(static_cast<unsigned char>(c)) || std::strchr(allowed, c);
                });
            };
            if (plain(rate, "") && plain(layout, ".()+"))
                return "av://lavfi:anullsrc=r=" + rate + ":cl=" + layout + ":d=1";
        }
        return QByteArray();
    }

    QByteArray text(const QByteArray& name)
    {
        char* v = mpv_get_property_string(m_mpv, name.constData());
        const QByteArray t(v ? v : "");
        mpv_free(v);
        return t;
    }

    void forget()
    {
        m_pictureHeld = false;
        m_open = false;
        m_eof = false;
        m_disc = false;
        m_hasVideo = false;
        m_stopped = false;
        m_held = -1;
    }

    void stopAsync()
    {
        const char* cmd[] = {"stop", nullptr};
        mpv_command_async(m_mpv, 0, cmd);
    }

    // One question for the whole track list: a picture track that is not cover art, and
    // whether the player plays it.
    struct Picture {
        bool present = false;
        bool selected = false;
    };
    Picture pictureTrack()
    {
        Picture picture;
        mpv_node list;
        if (mpv_get_property(m_mpv, "track-list", MPV_FORMAT_NODE, &list) < 0)
            return picture;
        if (list.format == MPV_FORMAT_NODE_ARRAY) {
            for (int i = 0; i < list.u.list->num; ++i) {
                const mpv_node& track = list.u.list->values[i];
                if (track.format != MPV_FORMAT_NODE_MAP)
                    continue;
                bool isVideo = false;
                bool coverArt = false;
                bool selected = false;
                for (int k = 0; k < track.u.list->num; ++k) {
                    const char* key = track.u.list->keys[k];
                    const mpv_node& v = track.u.list->values[k];
                    if (qstrcmp(key, "type") == 0 && v.format == MPV_FORMAT_STRING)
                        isVideo = qstrcmp(v.u.string, "video") == 0;
                    if (qstrcmp(key, "albumart") == 0 && v.format == MPV_FORMAT_FLAG)
                        coverArt = v.u.flag != 0;
                    if (qstrcmp(key, "selected") == 0 && v.format == MPV_FORMAT_FLAG)
                        selected = v.u.flag != 0;
                }
                if (isVideo && !coverArt) {
                    picture.present = true;
                    picture.selected = picture.selected || selected;
                }
            }
        }
        mpv_free_node_contents(&list);
        return picture;
    }

    bool seekTo(int64_t ms)
    {
        const QByteArray secs = QByteArray::number(double(ms) / 1000.0, 'f', 3);
        const char* cmd[] = {"seek", secs.constData(), "absolute+exact", nullptr};
        drain();
        if (mpv_command(m_mpv, cmd) < 0)
            return false;
        // The seek is done when the player restarts after it has begun it: the restart of a
        // load can still arrive first. (Where it restarts is no test: on an MPEG file it can
        // land a quarter of a second past the target.) The bound only guards against a player
        // that never answers.
        bool begun = false;
        waitFor([&](const mpv_event* e) {
            begun = begun || e->event_id == MPV_EVENT_SEEK;
            return e->event_id == MPV_EVENT_END_FILE || (begun && e->event_id == MPV_EVENT_PLAYBACK_RESTART);
        }, m_outputs.answerTimeoutMs);
        // Until it plays again the device stands where it was sent, not on the nearest
        // frame or sound packet the player found there.
        m_held = ms;
        return true;
    }

    // Handles the device's events until `done`, shown each event once it is taken, says so or
    // the time is up.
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
            take(e);
            if (done(e))
                return;
        }
    }

    // What every event reader does with an event: a watched video output settles the chain, the
    // sound output's watch learns whether it fell to silence, and the answers to queued requests
    // are counted.
    void take(const mpv_event* e)
    {
        switch (e->event_id) {
        case MPV_EVENT_PROPERTY_CHANGE:
            if (!m_sound.take(e) && e->reply_userdata == kOutputWatch) {
                const auto* p = static_cast<const mpv_event_property*>(e->data);
                if (p->format == MPV_FORMAT_STRING && p->data)
                    settleOutput(QString::fromUtf8(*static_cast<char* const*>(p->data)));
            }
            break;
        case MPV_EVENT_COMMAND_REPLY:
            if (e->reply_userdata == m_queue.tag && e->error >= 0)
                m_queue.entry = playlistEntryOf(static_cast<const mpv_event_command*>(e->data)->result);
            [[fallthrough]];
        case MPV_EVENT_SET_PROPERTY_REPLY:
            if (e->reply_userdata == m_queue.tag) {
                --m_queue.left;
                m_queue.failed = m_queue.failed || e->error < 0;
            }
            break;
        case MPV_EVENT_END_FILE:
            if (m_entry >= 0 && static_cast<const mpv_event_end_file*>(e->data)->playlist_entry_id == m_entry)
                m_entry = -1;   // the player let the medium's file go
            break;
        default:
            break;
        }
    }

    // Requests queued without waiting, in order, as one batch whose answers are counted as
    // they arrive (answers to an earlier batch no longer count).
    void beginQueue() { m_queue = {m_queue.tag + 1, 0, false, -1}; }
    void queue(const char* name, mpv_format format, void* value)
    {
        queued(mpv_set_property_async(m_mpv, m_queue.tag, name, format, value));
    }
    void queued(int result)
    {
        if (result < 0)
            m_queue.failed = true;
        else
            ++m_queue.left;
    }
    // Waits for the batch's answers: true when the player took every request.
    bool queueTaken()
    {
        if (m_queue.left > 0)
            waitFor([this](const mpv_event*) { return m_queue.left == 0; }, m_outputs.answerTimeoutMs);
        return m_queue.left == 0 && !m_queue.failed;
    }

    // Nobody waits for the events queued since the last call.
    void drain()
    {
        for (const mpv_event* e = mpv_wait_event(m_mpv, 0); e->event_id != MPV_EVENT_NONE; e = mpv_wait_event(m_mpv, 0))
            take(e);
    }

    // The player has a video output now.
    bool outputMade()
    {
        char* name = mpv_get_property_string(m_mpv, "current-vo");
        const bool made = name != nullptr;
        mpv_free(name);
        return made;
    }

    MediaOutcome standStill(bool stopped)
    {
        if (!m_open)
            return MediaOutcome::NotOpen;
        if (!setPause(true))
            return MediaOutcome::Failed;
        m_stopped = stopped;
        if (m_held < 0 && !m_eof)
            m_held = positionNow();   // where it stands from now on
        return MediaOutcome::Done;
    }

    bool setPause(bool on)
    {
        m_paused = on;
        return setFlag("pause", on);
    }

    int64_t positionNow()
    {
        return std::clamp<int64_t>(std::llround(number("time-pos", 0) * 1000), 0, std::max<int64_t>(m_lengthMs, 0));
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

    bool drawn() const { return m_outputs.window && m_outputs.video != QLatin1String("null") && !m_outputRefused; }

    MediaOutputs m_outputs;
    mpv_handle* m_mpv = nullptr;
    SoundOutput m_sound;
    struct Queue {
        uint64_t tag = kFirstQueue;
        int left = 0;           // requests not answered yet
        bool failed = false;    // a request was refused
        int64_t entry = -1;     // the play-list entry the batch's load made
    } m_queue;
    int64_t m_entry = -1;       // the play-list entry of the medium while the player holds its file
    bool m_keepsOutput = false; // the output is kept while the player idles
    bool m_outputRefused = false; // the player does not know the video output asked for
    bool m_pictureHeld = false; // a play leaves the player standing on its picture (holdPicture)
    bool m_open = false;
    bool m_disc = false;
    bool m_stopped = false;
    bool m_paused = true;      // as this device last set the player
    bool m_eof = false;        // stands at its end
    int64_t m_lengthMs = 0;
    int m_speed = 1000;
    bool m_hasVideo = false;
    int64_t m_held = -1;       // where the device stands (a seek's target, or where it paused); -1 while it plays
};

} // namespace

std::unique_ptr<MediaDevice> makeMpvDevice(const MediaOutputs& outputs)
{
    return std::make_unique<MpvMediaDevice>(outputs);
}

QString chosenVideoOutput() { return chosen(); }

QList<QPair<QByteArray, QByteArray>> mpvOptions(const MediaOutputs& outputs)
{
    // Nothing of the user's configuration, no scripts, no key bindings, no network helpers,
    // no following of references inside files. The video output is made with the first medium
    // that has a picture, not for an idle player.
    QList<QPair<QByteArray, QByteArray>> o{
        {"config", "no"}, {"terminal", "no"}, {"load-scripts", "no"}, {"ytdl", "no"},
        {"osc", "no"}, {"load-stats-overlay", "no"}, {"load-osd-console", "no"},
        {"load-auto-profiles", "no"}, {"input-default-bindings", "no"},
        {"input-vo-keyboard", "no"}, {"access-references", "no"},
        {"load-unsafe-playlists", "no"}, {"idle", "yes"}, {"keep-open", "always"},
        {"hr-seek", "yes"}, {"audio-display", "no"}, {"audio-fallback-to-null", "yes"},
    };
    const QString video = videoOutputFor(outputs);
    using Option = QPair<QByteArray, QByteArray>;
    o.append(Option("force-window", "no"));
    if (!video.isEmpty())
        o.append(Option("vo", video.toUtf8()));
    // An output named alone draws also where the display lets it draw in software only (the
    // GPU output without direct rendering); in a chain such an output gives way to the next.
    if (!video.isEmpty() && !video.contains(QLatin1Char(',')))
        o.append(Option("gpu-sw", "yes"));
    if (!outputs.audio.isEmpty())
        o.append(Option("ao", outputs.audio.toUtf8()));
    return o;
}
