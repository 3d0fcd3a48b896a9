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
#include <utility>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The reply tags of the video and the sound output a device watches; the requests a device
// queues without waiting take tags from kFirstQueue on, one per batch; the questions of where the
// medium stands from kFirstAsk on (four tags for each generation, see ask()); the seeks from kFirstSeek
// on, one each.
constexpr uint64_t kOutputWatch = 2;
constexpr uint64_t kSoundWatch = 3;
constexpr uint64_t kFirstQueue = 16;
constexpr uint64_t kFirstAsk = uint64_t(1) << 40;
constexpr uint64_t kFirstSeek = uint64_t(1) << 60;
constexpr uint64_t kPause = 4;   // a pause the device asked for alone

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
        // A medium standing at its start (just opened, or sent there) is not at its end; one at
        // its end, as the player last told, starts again from its beginning.
        const bool atStart = m_held == 0 && m_lengthMs > 0;
        if (!atStart && (m_eof || m_told.eof) && !seekTo(0))
            return MediaOutcome::Failed;
        // Queued without waiting, in order: the player starts as soon as it takes them, not
        // after answering each in turn while it prepares its first frame. Their answers are
        // read after, where the player stands as it told: it answers at once then. A player that
        // has not stood yet (a pause or a seek asked for while it played, which it takes once its
        // sound output has taken what it was given) is not waited for: a refusal it answers later
        // leaves the medium standing then (take()).
        const char* loop = repeat ? "inf" : "no";
        int no = 0;
        const bool wait = m_stands;
        beginQueue();
        m_queue.play = true;
        queue("loop-file", MPV_FORMAT_STRING, &loop);
        if (!m_pictureHeld)
            queue("pause", MPV_FORMAT_FLAG, &no);
        m_stands = false;
        if (wait ? !queueTaken() : m_queue.failed) {
            setPause(true);   // a play the player did not take whole leaves the medium standing
            return MediaOutcome::Failed;
        }
        m_stopped = false;
        m_eof = false;
        if (m_held >= 0)
            m_standMs = m_held;   // told until the player says where it plays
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

    // Handed to the player without waiting for it, as every request made while a medium may
    // play: the player takes them in order, after the sound output has taken what it is given.
    MediaOutcome setSpeed(int perMille) override
    {
        if (!m_open)
            return MediaOutcome::NotOpen;
        double v = std::clamp(perMille, 10, 2000) / 1000.0;
        if (mpv_set_property_async(m_mpv, 0, "speed", MPV_FORMAT_DOUBLE, &v) < 0)
            return MediaOutcome::Failed;
        m_speed = int(std::lround(v * 1000));
        return MediaOutcome::Done;
    }

    MediaOutcome setVolume(int percent) override
    {
        if (!m_open)
            return MediaOutcome::NotOpen;
        double v = std::clamp(percent, 0, 100);
        return mpv_set_property_async(m_mpv, 0, "volume", MPV_FORMAT_DOUBLE, &v) >= 0 ? MediaOutcome::Done
                                                                                         : MediaOutcome::Failed;
    }

    void whenPictureReady(std::function<void()> ready) override { m_pictureReady = std::move(ready); }

    void holdPicture(bool held) override
    {
        if (!drawn() || held == m_pictureHeld)
            return;
        m_pictureHeld = held;
        if (!held && m_open && !m_paused)
            setPause(false);   // not waited for
    }

    MediaOutcome close() override
    {
        if (!m_open)
            return MediaOutcome::NotOpen;
        return unload() ? MediaOutcome::Done : MediaOutcome::Failed;
    }

    // A medium that stands (paused, stopped, at its end) changes only through this device's
    // own commands, so its state is answered from what they left. Where one plays, and whether
    // it reached its end, is what the player last answered (ask()): the status never waits for
    // the player, which may be held up by a sound output that takes its sound slowly.
    MediaStatus status() override
    {
        MediaStatus s;
        if (!m_open)
            return s;
        drain();
        ask();
        s.ready = true;
        s.hasVideo = m_hasVideo;
        s.lengthMs = m_lengthMs;
        s.speed = m_speed;
        if (!m_paused && m_told.eof) {
            m_eof = true;     // the player stands at the end by itself (it keeps the medium open)
            m_paused = true;
            m_stands = true;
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

    // A disc's tracks are read once, at its open; the current one is the last that starts at or
    // before where the disc plays.
    int trackCount() override { return m_open && m_disc ? int(m_trackStarts.size()) : 0; }

    int64_t trackStartMs(int track) override
    {
        if (track < 1 || track > trackCount())
            return -1;
        return m_trackStarts[size_t(track - 1)];
    }

    int currentTrack() override
    {
        if (trackCount() == 0)
            return 0;
        const int64_t at = status().positionMs;
        const auto after = std::upper_bound(m_trackStarts.begin(), m_trackStarts.end(), at);
        return std::max(1, int(after - m_trackStarts.begin()));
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
            if (loaded && e->event_id == MPV_EVENT_VIDEO_RECONFIG) {
                pictured = true;
                if (const std::function<void()> ready = std::exchange(m_pictureReady, nullptr))
                    ready();
            }
            if (loaded && e->event_id == MPV_EVENT_PLAYBACK_RESTART)
                ready = true;
            if (mine >= 0 && e->event_id == MPV_EVENT_END_FILE
                && static_cast<const mpv_event_end_file*>(e->data)->playlist_entry_id == mine)
                ended = true;
            return (ready || ended || m_queue.failed) && m_queue.left == 0;
        }, m_outputs.openTimeoutMs);
        m_pictureReady = nullptr;   // for this open only
        // What the open tells.
        int64_t entries = 0;
        bool shown = true;
        // The player stands paused at the medium's start: it answers at once.
        if (ready && !ended) {
            mpv_get_property(m_mpv, "playlist-count", MPV_FORMAT_INT64, &entries);
            m_lengthMs = lengthMs();
            if (!discDevice.isEmpty())
                readTrackStarts();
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
        m_stands = true;   // its load's batch paused it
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
    // The medium stands before it is let go, in one batch: the player answers it once its sound
    // output has taken what it was given last, and from then on answers at once.
    bool unload()
    {
        drain();   // an output set up meanwhile is told while it is there
        const char* yes = "yes";
        int on = 1;
        const bool keep = drawn() && !m_keepsOutput;
        beginQueue();
        if (keep)
            queue("force-window", MPV_FORMAT_STRING, &yes);
        queue("pause", MPV_FORMAT_FLAG, &on);
        m_paused = true;
        bool done = queueTaken();
        m_stands = done;
        if (keep)
            m_keepsOutput = done;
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
        moved();
        m_standMs = 0;
        m_seek.pending = false;
        m_trackStarts.clear();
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

    // Sends the medium to `ms` without waiting: the player takes the seek in order with the
    // requests after it. Until it plays again the device stands where it was sent, not on the
    // nearest frame or sound packet the player found there; once it plays, it is told there until
    // the player has restarted after the seek (take()), and answers where it plays from then on.
    bool seekTo(int64_t ms)
    {
        const QByteArray secs = QByteArray::number(double(ms) / 1000.0, 'f', 3);
        const char* cmd[] = {"seek", secs.constData(), "absolute+exact", nullptr};
        drain();
        const uint64_t no = m_seek.no + 1;
        if (mpv_command_async(m_mpv, kFirstSeek + no, cmd) < 0)
            return false;
        m_seek = {true, false, no};
        moved();
        m_held = ms;
        m_standMs = ms;
        return true;
    }

    // The medium moved by this device's doing (a load, a seek): answers to questions asked
    // before do not count.
    void moved()
    {
        ++m_generation;
        m_asked = false;
        m_told = {};
    }

    // Asks the player, without waiting, where the medium plays and whether it reached its end,
    // unless a question of this generation is still unanswered or a seek is under way (take()
    // reads the answers).
    void ask()
    {
        if (m_asked || m_seek.pending)
            return;
        const uint64_t tag = kFirstAsk + (m_generation << 2);
        m_asked = mpv_get_property_async(m_mpv, tag, "time-pos", MPV_FORMAT_DOUBLE) >= 0
                  && mpv_get_property_async(m_mpv, tag + 1, "eof-reached", MPV_FORMAT_FLAG) >= 0;
    }

    void readTrackStarts()
    {
        int64_t n = 0;
        mpv_get_property(m_mpv, "chapter-list/count", MPV_FORMAT_INT64, &n);
        for (int64_t i = 0; i < n; ++i) {
            const QByteArray name = "chapter-list/" + QByteArray::number(i) + "/time";
            m_trackStarts.push_back(std::llround(number(name.constData(), 0) * 1000));
        }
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
        case MPV_EVENT_GET_PROPERTY_REPLY:
            tell(e);
            break;
        case MPV_EVENT_PLAYBACK_RESTART:
            if (m_seek.pending && m_seek.taken) {
                m_seek.pending = false;   // the player plays on from where it was sent
                moved();
            }
            break;
        case MPV_EVENT_COMMAND_REPLY:
            if (m_seek.pending && e->reply_userdata == kFirstSeek + m_seek.no) {
                m_seek.taken = e->error >= 0;
                m_seek.pending = m_seek.taken;
            }
            if (e->reply_userdata == m_queue.tag && e->error >= 0)
                m_queue.entry = playlistEntryOf(static_cast<const mpv_event_command*>(e->data)->result);
            [[fallthrough]];
        case MPV_EVENT_SET_PROPERTY_REPLY:
            if (e->reply_userdata == kPause && m_paused && e->error >= 0)
                m_stands = true;   // a later play waits for the player's answer
            if (e->reply_userdata == m_queue.tag) {
                --m_queue.left;
                if (e->error < 0 && m_queue.play && !m_queue.failed && m_open && !m_paused) {
                    standStill(true);   // a play the player refused after it was left to it
                }
                m_queue.failed = m_queue.failed || e->error < 0;
            }
            break;
        case MPV_EVENT_END_FILE:
            if (m_entry >= 0 && static_cast<const mpv_event_end_file*>(e->data)->playlist_entry_id == m_entry) {
                m_entry = -1;   // the player let the medium's file go
                m_seek.pending = false;
            }
            break;
        default:
            break;
        }
    }

    // An answer to ask(), of this generation: where the medium plays, whether it reached its end.
    void tell(const mpv_event* e)
    {
        if (e->reply_userdata < kFirstAsk || e->reply_userdata >= kFirstSeek
            || (e->reply_userdata - kFirstAsk) >> 2 != m_generation)
            return;
        const bool eof = (e->reply_userdata & 3) == 1;
        if (eof)
            m_asked = false;   // the last answer of the question
        const auto* p = static_cast<const mpv_event_property*>(e->data);
        if (e->error < 0 || !p || !p->data)
            return;
        if (eof && p->format == MPV_FORMAT_FLAG) {
            m_told.eof = *static_cast<const int*>(p->data) != 0;
        } else if (!eof && p->format == MPV_FORMAT_DOUBLE) {
            m_told.position = true;
            m_told.positionMs = std::llround(*static_cast<const double*>(p->data) * 1000);
        }
    }

    // Requests queued without waiting, in order, as one batch whose answers are counted as
    // they arrive (answers to an earlier batch no longer count).
    void beginQueue() { m_queue = {m_queue.tag + 1, 0, false, -1, false}; }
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

    // Not waited for; the player's answer to a pause tells that it stands (take()).
    bool setPause(bool on)
    {
        m_paused = on;
        m_stands = false;
        int v = on ? 1 : 0;
        return mpv_set_property_async(m_mpv, on ? kPause : 0, "pause", MPV_FORMAT_FLAG, &v) >= 0;
    }

    // Where the medium plays as the player last answered; where it stood when it started to play
    // until the player has answered since.
    int64_t positionNow()
    {
        const int64_t at = m_told.position && !m_seek.pending ? m_told.positionMs : m_standMs;
        return std::clamp<int64_t>(at, 0, std::max<int64_t>(m_lengthMs, 0));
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
    bool drawn() const { return m_outputs.window && m_outputs.video != QLatin1String("null") && !m_outputRefused; }

    MediaOutputs m_outputs;
    mpv_handle* m_mpv = nullptr;
    SoundOutput m_sound;
    struct Queue {
        uint64_t tag = kFirstQueue;
        int left = 0;           // requests not answered yet
        bool failed = false;    // a request was refused
        int64_t entry = -1;     // the play-list entry the batch's load made
        bool play = false;      // the batch is a play's
    } m_queue;
    bool m_stands = false;      // the player told it stands paused: it answers at once
    int64_t m_entry = -1;       // the play-list entry of the medium while the player holds its file
    bool m_keepsOutput = false; // the output is kept while the player idles
    bool m_outputRefused = false; // the player does not know the video output asked for
    bool m_pictureHeld = false; // a play leaves the player standing on its picture (holdPicture)
    std::function<void()> m_pictureReady;   // whenPictureReady
    bool m_open = false;
    bool m_disc = false;
    bool m_stopped = false;
    bool m_paused = true;      // as this device last set the player
    bool m_eof = false;        // stands at its end
    int64_t m_lengthMs = 0;
    int m_speed = 1000;
    bool m_hasVideo = false;
    int64_t m_held = -1;       // where the device stands (a seek's target, or where it paused); -1 while it plays
    int64_t m_standMs = 0;     // where it stood when it last started to play
    uint64_t m_generation = 0; // counts the moves of the medium by this device (moved())
    bool m_asked = false;      // a question of this generation is unanswered
    struct Told {
        bool position = false; // the player told where the medium plays
        int64_t positionMs = 0;
        bool eof = false;      // the player told the medium reached its end
    } m_told;                  // the player's answers of this generation
    struct Seek {
        bool pending = false;  // sent, and the player has not restarted after it yet
        bool taken = false;    // the player took the seek command
        uint64_t no = 0;
    } m_seek;
    std::vector<int64_t> m_trackStarts;   // a disc's, in ms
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
