/*
 * Keeps the process-wide verdict on the sound output in one atomic flag, which is not cleared
 * again once raised. watch() subscribes to a player's current driver, take() raises the flag when
 * that driver turns to silence, and follow() lets the other players catch up.
 */
#include "platform/mpv/SoundOutput.h"

#include <atomic>
#include <cstring>

namespace {
// Players may live on any thread.
std::atomic<bool> g_failed{false};
constexpr const char* kSilence = "null";
} // namespace

const char* SoundOutput::driverFor(const char* asked) { return g_failed ? kSilence : asked; }

void SoundOutput::watch(mpv_handle* mpv, uint64_t tag, const char* driver)
{
    m_mpv = mpv;
    m_tag = tag;
    m_silent = std::strcmp(driver, kSilence) == 0;
    if (!m_silent)
        mpv_observe_property(mpv, tag, "current-ao", MPV_FORMAT_STRING);
}

bool SoundOutput::take(const mpv_event* e)
{
    if (!m_mpv || e->event_id != MPV_EVENT_PROPERTY_CHANGE || e->reply_userdata != m_tag)
        return false;
    const auto* p = static_cast<const mpv_event_property*>(e->data);
    // The player falls back to silence only when the output asked for could not be opened.
    if (!m_silent && p->format == MPV_FORMAT_STRING && p->data
        && std::strcmp(*static_cast<char* const*>(p->data), kSilence) == 0) {
        g_failed = true;
        silence();
    }
    return true;
}

void SoundOutput::follow()
{
    if (g_failed && !m_silent && m_mpv)
        silence();
}

void SoundOutput::silence()
{
    // Set before the calls below, so that a later event or follow() does not switch the same
    // player a second time.
    m_silent = true;
    mpv_unobserve_property(m_mpv, m_tag);
    const char* silence = kSilence;
    mpv_set_property(m_mpv, "ao", MPV_FORMAT_STRING, &silence);
}
