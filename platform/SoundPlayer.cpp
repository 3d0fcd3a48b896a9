#include "platform/SoundPlayer.h"
#include "engines/media/mpv/PlaylistEntry.h"
#include "engines/media/mpv/SoundOutput.h"
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>
#include <mpv/client.h>
#include <clocale>

namespace {
QString g_audioOutput;
constexpr uint64_t kSoundWatch = 1;
constexpr uint64_t kLoad = 2;   // the reply tag of a sound's load
constexpr uint64_t kStop = 3;   // and of a stop
}

SoundPlayer& SoundPlayer::instance()
{
    static SoundPlayer* player = [] {
        auto* p = new SoundPlayer();
        if (QCoreApplication::instance()) p->setParent(QCoreApplication::instance());
        return p;
    }();
    return *player;
}

void SoundPlayer::setAudioOutput(const QString& ao)
{
    g_audioOutput = ao;
}

SoundPlayer::SoundPlayer() = default;

SoundPlayer::~SoundPlayer()
{
    if (!m_mpv) return;
    mpv_set_wakeup_callback(m_mpv, nullptr, nullptr);
    mpv_terminate_destroy(m_mpv);
}

bool SoundPlayer::ensure()
{
    if (m_mpv) return true;
    // libmpv refuses to start unless numbers are read the C way.
    std::setlocale(LC_NUMERIC, "C");
    m_mpv = mpv_create();
    if (!m_mpv) return false;
    QString ao = g_audioOutput;
    if (ao.isEmpty()) ao = qEnvironmentVariable("TARVEK_AUDIO_OUTPUT");
    mpv_set_option_string(m_mpv, "config", "no");
    mpv_set_option_string(m_mpv, "terminal", "no");
    mpv_set_option_string(m_mpv, "video", "no");
    mpv_set_option_string(m_mpv, "vo", "null");
    mpv_set_option_string(m_mpv, "audio-display", "no");
    mpv_set_option_string(m_mpv, "idle", "yes");
    mpv_set_option_string(m_mpv, "input-default-bindings", "no");
    mpv_set_option_string(m_mpv, "ytdl", "no");
    // An output that cannot be opened plays the sound into silence and is tried again with the
    // next sound (the player is idle between sounds, its output closed); what the sound libraries
    // say about it is told once in the process (SoundOutput).
    mpv_set_option_string(m_mpv, "audio-fallback-to-null", "yes");
    const QByteArray driver = ao.toUtf8();
    if (!driver.isEmpty()) mpv_set_option_string(m_mpv, "ao", driver.constData());
    if (mpv_initialize(m_mpv) < 0) {
        mpv_terminate_destroy(m_mpv);
        m_mpv = nullptr;
        return false;
    }
    m_sound.watch(m_mpv, kSoundWatch, driver.constData());
    // The player's events are read as they come, on this object's thread: the watch sees the
    // output the sound plays through while it plays (the player tells only the output it has
    // when its events are read, none once the sound has ended).
    mpv_set_wakeup_callback(m_mpv, [](void* self) {
        auto* player = static_cast<SoundPlayer*>(self);
        QMetaObject::invokeMethod(player, [player] { player->readEvents(); }, Qt::QueuedConnection);
    }, this);
    return true;
}

bool SoundPlayer::play(const QString& path)
{
    // Looked at and loaded by the name's own bytes: a name that is not UTF-8 is played as named.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (path.isEmpty() || !Paths::isFile(absolute)) return false;
    if (!ensure()) return false;
    readEvents();
    // Local files only: the path is one argument, prefixed so it is never read as an option
    // or a protocol. Not waited for: a sound output that takes its sound slowly holds the player
    // up, never the caller. The load's answer names the sound's play-list entry (readEvents).
    const QByteArray file = Paths::native(absolute);
    const char* cmd[] = {"loadfile", file.constData(), "replace", nullptr};
    if (mpv_command_async(m_mpv, kLoad, cmd) < 0)
        return false;
    ++m_loads;
    m_entry = -1;
    m_path = absolute; // told until the sound's entry ends
    return true;
}

void SoundPlayer::readEvents()
{
    // Nobody waits for the player's events: they are only looked at for what they tell of the
    // sound output, and for the end of the sound played.
    if (!m_mpv) return;
    for (const mpv_event* e = mpv_wait_event(m_mpv, 0); e->event_id != MPV_EVENT_NONE; e = mpv_wait_event(m_mpv, 0)) {
        if (e->event_id == MPV_EVENT_COMMAND_REPLY && e->reply_userdata == kLoad && m_loads > 0) {
            // The answers come in the order of the loads: only the last load's names the sound.
            if (--m_loads > 0)
                continue;
            m_entry = e->error >= 0 ? playlistEntryOf(static_cast<const mpv_event_command*>(e->data)->result) : -1;
            if (m_entry < 0)
                m_path.clear();
        } else if ((e->event_id == MPV_EVENT_END_FILE && m_entry >= 0
                    && static_cast<const mpv_event_end_file*>(e->data)->playlist_entry_id == m_entry)
                   || (e->event_id == MPV_EVENT_IDLE && m_loads == 0)) {
            // The player let the sound's file go, or holds none after the last load: a stop that
            // reached it before the sound started ends a sound it never tells the end of.
            m_entry = -1;
            m_path.clear();
        } else if (e->event_id == MPV_EVENT_COMMAND_REPLY && e->reply_userdata == kStop && m_loads == 0 && e->error >= 0) {
            // The player took a stop after every load asked for: it holds no sound, also one it
            // was stopped before it started, of which it tells neither the end nor, already idle,
            // that it is idle.
            m_entry = -1;
            m_path.clear();
        }
        m_sound.take(e);
    }
}

void SoundPlayer::stop()
{
    if (!m_mpv) return;
    const char* cmd[] = {"stop", nullptr};
    mpv_command_async(m_mpv, kStop, cmd);
}

QString SoundPlayer::currentPath() const { return m_path; }
