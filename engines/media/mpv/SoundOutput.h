#pragma once
// The sound output of a libmpv player. Where the output asked for cannot be opened (a machine
// without a sound card, a sound server restarting, a device another program holds for a moment),
// the player falls back to silence by itself while it sets the sound up, and plays on: nothing is
// changed in the player from outside, so no wait for it is held up. An output that fell to
// silence is tried again with the player's next medium opened afresh: a player told so
// (fellSilent) lets its output go before it; so an output that comes back is heard again.
//
// The sound libraries beneath the player write their complaints about an output that cannot be
// opened on the error output, at each try. They are told once in a process: once a player of the
// process has seen its output fall to silence, those libraries are quieted by their own means for
// the rest of the process, and the tries go on without a word.
#include <cstdint>
#include <mpv/client.h>

// The watch one player keeps on its sound output.
class SoundOutput {
public:
    // Watches `mpv`, set up with the output `driver` ("" for the library's own choice, "null" for
    // silence asked for), through property changes tagged `tag`.
    void watch(mpv_handle* mpv, uint64_t tag, const char* driver);
    // One event of the player: tells whether the output asked for gave way to silence, or is
    // open again. True when the event was the watch's.
    bool take(const mpv_event* e);
    // The player plays into silence in place of the output asked for (as of the last event taken).
    bool fellSilent() const { return m_fellSilent; }

private:
    uint64_t m_tag = 0;
    bool m_watched = false;
    bool m_fellSilent = false;
};
