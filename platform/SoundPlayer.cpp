#include "platform/SoundPlayer.h"
#include "engines/show/LocalNames.h"
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <mpv/client.h>
#include <clocale>

namespace {
QString g_audioOutput;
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
    if (m_mpv) mpv_terminate_destroy(m_mpv);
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
    if (!ao.isEmpty()) mpv_set_option_string(m_mpv, "ao", ao.toUtf8().constData());
    if (mpv_initialize(m_mpv) < 0) {
        mpv_terminate_destroy(m_mpv);
        m_mpv = nullptr;
        return false;
    }
    return true;
}

bool SoundPlayer::play(const QString& path)
{
    // Looked at and loaded by the name's own bytes: a name that is not UTF-8 is played as named.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (path.isEmpty() || !Paths::isFile(absolute)) return false;
    if (!ensure()) return false;
    // Nobody listens to the player's events: drop the ones queued since the last sound.
    while (mpv_wait_event(m_mpv, 0)->event_id != MPV_EVENT_NONE) {
    }
    // Local files only: the path is one argument, prefixed so it is never read as an option
    // or a protocol.
    const QByteArray file = Paths::native(absolute);
    const char* cmd[] = {"loadfile", file.constData(), "replace", nullptr};
    return mpv_command(m_mpv, cmd) >= 0;
}

void SoundPlayer::stop()
{
    if (!m_mpv) return;
    const char* cmd[] = {"stop", nullptr};
    mpv_command(m_mpv, cmd);
}

QString SoundPlayer::currentPath() const
{
    if (!m_mpv) return QString();
    char* s = mpv_get_property_string(m_mpv, "path");
    if (!s) return QString();
    const QString out = LocalNames::decode(QByteArray(s));
    mpv_free(s);
    return out;
}
