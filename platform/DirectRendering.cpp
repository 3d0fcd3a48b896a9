/*
 * Asks the X server about both extensions before reading either reply, so the answer costs one
 * round trip, not two.
 */
#include "platform/DirectRendering.h"
#include "platform/XDisplay.h"

#include <xcb/xcb.h>
#include <cstdlib>
#include <cstring>

bool displayHasDirectRendering()
{
    xcb_connection_t* c = applicationXConnection();
    if (!c)
        return false;
    const char* const names[] = {"DRI3", "DRI2"};
    xcb_query_extension_cookie_t asked[2];
    for (int i = 0; i < 2; ++i)
        asked[i] = xcb_query_extension(c, uint16_t(std::strlen(names[i])), names[i]);
    bool present = false;
    // No early exit on a hit: an unread reply would stay queued in the connection.
    for (const xcb_query_extension_cookie_t& cookie : asked) {
        xcb_query_extension_reply_t* r = xcb_query_extension_reply(c, cookie, nullptr);
        // A failed query gives null and counts as absent.
        present = present || (r && r->present);
        std::free(r);
    }
    return present;
}
