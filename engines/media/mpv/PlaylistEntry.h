#pragma once
// The play-list entry libmpv's answer to a load names.
#include <cstdint>
#include <cstring>
#include <mpv/client.h>

// The entry a load's answer names; -1 for any other answer.
inline int64_t playlistEntryOf(const mpv_node& result)
{
    if (result.format != MPV_FORMAT_NODE_MAP)
        return -1;
    for (int k = 0; k < result.u.list->num; ++k)
        if (std::strcmp(result.u.list->keys[k], "playlist_entry_id") == 0 && result.u.list->values[k].format == MPV_FORMAT_INT64)
            return result.u.list->values[k].u.int64;
    return -1;
}
