#pragma once
// The sound output of the libmpv players of a process. Where the output asked for cannot be
// opened (a machine without a sound card), a player falls back to silence, and the sound library
// writes its complaints on the error output at each attempt: at every new sound and at every
// change of sound format. Once one player of the process has seen its output fail, the process
// gives that output up: that player and every other one play into silence from then on, so the
// complaints come once.
#include <cstdint>
#include <mpv/client.h>

// The watch one player keeps on its sound output.
class SoundOutput {
public:
    // The output driver to give a new player: `asked` ("" for the library's own choice), or "null"
    // (silence) once an output failed in this process.
    static const char* driverFor(const char* asked);
    // Watches `mpv`, set up with the output `driver`, through property changes tagged `tag`.
    void watch(mpv_handle* mpv, uint64_t tag, const char* driver);
    // One event of the player: when it tells that the output asked for gave way to silence, the
    // process gives that output up. True when the event was the watch's.
    bool take(const mpv_event* e);
    // Before the player opens a new medium: when the process gave its output up meanwhile, the
    // player plays into silence from now on, without trying that output again.
    void follow();

private:
    void silence();
    mpv_handle* m_mpv = nullptr;
    uint64_t m_tag = 0;
    bool m_silent = true; // plays into silence (asked for it, or gave its output up)
};
