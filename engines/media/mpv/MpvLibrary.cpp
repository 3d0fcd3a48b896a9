// libmpv's client functions, defined here and forwarded to libmpv, which is opened on first use
// instead of being linked: libmpv and the codec libraries it brings cost a program half a
// second of its start, which a second copy that ends at once, and a program that never plays
// a sound, should not pay. Callers include <mpv/client.h> and call the functions as usual; a
// function not listed in MpvFunctions.h is a link error (add it there). Without libmpv on the
// machine, mpv_create() gives nullptr, the other calls fail with MPV_ERROR_UNINITIALIZED, and
// the reason goes to standard error once.
#include "engines/media/mpv/MpvFunctions.h"

#include <cstdio>
#include <dlfcn.h>

namespace {
void* library()
{
    static void* const handle = [] {
        // Bound lazily, as a program's own libraries are: of the codec libraries' functions
        // only those called are ever looked up, which takes a tenth off the load.
        void* h = ::dlopen("libmpv.so.2", RTLD_LAZY | RTLD_LOCAL);
        if (!h)
            std::fprintf(stderr, "libmpv cannot be loaded: %s\n", ::dlerror());
        return h;
    }();
    return handle;
}

template <typename F>
F find(const char* name)
{
    void* h = library();
    return h ? reinterpret_cast<F>(::dlsym(h, name)) : nullptr;
}
} // namespace

extern "C" {
TARVEK_MPV_FUNCTIONS(TARVEK_MPV_FORWARD, TARVEK_MPV_FORWARD_VOID, TARVEK_MPV_SAME_PROPERTY)
}
