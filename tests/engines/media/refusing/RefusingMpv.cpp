// libmpv with chosen requests refused by libmpv itself, for the tests of what a device does
// when the player will not carry a request out. Built as a library named libmpv.so.2 that a
// test binary finds first (LD_LIBRARY_PATH); every call goes on to the real libmpv, except that
// a request to set a property named in REFUSED_MPV_REQUESTS (a comma-separated list of "name"
// or "name=value", for example "pause=no,loop-file") goes on for a property that does not
// exist, which libmpv answers with an error, at once or in its reply event.
#include "engines/media/mpv/MpvFunctions.h"

#include <cstdlib>
#include <dlfcn.h>
#include <string>

namespace {

void* real()
{
    static void* const handle = ::dlopen(TARVEK_REAL_MPV, RTLD_LAZY | RTLD_LOCAL);
    return handle;
}

template <typename F>
F find(const char* name)
{
    return real() ? reinterpret_cast<F>(::dlsym(real(), name)) : nullptr;
}

// The value of a request as the list writes it ("yes"/"no" for flags, the text of a string).
std::string valueText(mpv_format format, const void* data)
{
    if (format == MPV_FORMAT_FLAG)
        return *static_cast<const int*>(data) ? "yes" : "no";
    if (format == MPV_FORMAT_STRING)
        return *static_cast<const char* const*>(data);
    return std::string();
}

// The property a request goes on for: its own, or one that does not exist when it is refused.
std::string target(const char* name, mpv_format format, const void* data)
{
    const char* list = std::getenv("REFUSED_MPV_REQUESTS");
    std::string rest = list ? list : "";
    while (!rest.empty()) {
        const size_t comma = rest.find(',');
        const std::string entry = rest.substr(0, comma);
        rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
        const size_t eq = entry.find('=');
        if (entry.substr(0, eq) != name)
            continue;
        if (eq == std::string::npos || entry.substr(eq + 1) == valueText(format, data))
            return std::string("refused-") + name;
    }
    return name;
}

} // namespace

#define TARVEK_MPV_REFUSED_PROPERTY(name, format, data) target(name, format, data).c_str()

extern "C" {
TARVEK_MPV_FUNCTIONS(TARVEK_MPV_FORWARD, TARVEK_MPV_FORWARD_VOID, TARVEK_MPV_REFUSED_PROPERTY)
}
