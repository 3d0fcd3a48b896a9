#include "engines/media/mpv/SoundOutput.h"

#include <cstring>
#include <dlfcn.h>
#include <mutex>

namespace {
constexpr const char* kSilence = "null";

// The sound library's error handler: one that drops what it is given.
void dropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// The player writes nothing itself (no terminal); the lines come from the sound libraries it
// loads, each writing on the error output by default: the kernel sound library (for its own
// output and for the portable one's), and the sound server's client library, which warns when it
// finds no configuration. Each is quieted through its own setting, and only when the player has
// loaded it already: nothing is loaded for it.
void quietSoundLibraries()
{
    static std::once_flag once;
    std::call_once(once, [] {
        using AlsaHandler = void (*)(const char*, int, const char*, int, const char*, ...);
        if (void* alsa = ::dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD)) {
            if (auto set = reinterpret_cast<int (*)(AlsaHandler)>(::dlsym(alsa, "snd_lib_error_set_handler")))
                set(&dropAlsaMessage);
            ::dlclose(alsa);
        }
        if (void* server = ::dlopen("libpipewire-0.3.so.0", RTLD_LAZY | RTLD_NOLOAD)) {
            if (auto level = reinterpret_cast<void (*)(int)>(::dlsym(server, "pw_log_set_level")))
                level(0);   // no messages at all
            ::dlclose(server);
        }
    });
}
} // namespace

void SoundOutput::watch(mpv_handle* mpv, uint64_t tag, const char* driver)
{
    m_tag = tag;
    m_fellSilent = false;
    m_watched = std::strcmp(driver, kSilence) != 0;
    if (m_watched)
        mpv_observe_property(mpv, tag, "current-ao", MPV_FORMAT_STRING);
}

bool SoundOutput::take(const mpv_event* e)
{
    if (!m_watched || e->event_id != MPV_EVENT_PROPERTY_CHANGE || e->reply_userdata != m_tag)
        return false;
    const auto* p = static_cast<const mpv_event_property*>(e->data);
    // No output at all (none set up yet, or let go) tells nothing either way.
    if (p->format != MPV_FORMAT_STRING || !p->data)
        return true;
    // The player falls back to silence only when the output asked for could not be opened.
    m_fellSilent = std::strcmp(*static_cast<char* const*>(p->data), kSilence) == 0;
    if (m_fellSilent)
        quietSoundLibraries();
    return true;
}
