// libmpv with chosen requests refused by libmpv itself, for the tests of what a device does
// when the player will not carry a request out. Built as a library named libmpv.so.2 that a
// test binary finds first (LD_LIBRARY_PATH); every call goes on to the real libmpv, except that
// a request to set a property named in REFUSED_MPV_REQUESTS (a comma-separated list of "name"
// or "name=value", for example "pause=no,loop-file") goes on for a property that does not
// exist, which libmpv answers with an error, at once or in its reply event.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <mpv/client.h>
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

#define REFUSING_MPV_FORWARD(ret, name, params, args, fallback) \
    ret name params                                              \
    {                                                            \
        static const auto call = find<ret(*) params>(#name);     \
        return call ? call args : fallback;                      \
    }

extern "C" {
REFUSING_MPV_FORWARD(mpv_handle*, mpv_create, (void), (), nullptr)
REFUSING_MPV_FORWARD(int, mpv_initialize, (mpv_handle * ctx), (ctx), MPV_ERROR_UNINITIALIZED)
REFUSING_MPV_FORWARD(int, mpv_set_option, (mpv_handle * ctx, const char* name, mpv_format format, void* data),
                     (ctx, name, format, data), MPV_ERROR_UNINITIALIZED)
REFUSING_MPV_FORWARD(int, mpv_set_option_string, (mpv_handle * ctx, const char* name, const char* data),
                     (ctx, name, data), MPV_ERROR_UNINITIALIZED)
REFUSING_MPV_FORWARD(int, mpv_command, (mpv_handle * ctx, const char** args), (ctx, args), MPV_ERROR_UNINITIALIZED)
REFUSING_MPV_FORWARD(int, mpv_command_async, (mpv_handle * ctx, uint64_t reply, const char** args),
                     (ctx, reply, args), MPV_ERROR_UNINITIALIZED)
REFUSING_MPV_FORWARD(int, mpv_set_property, (mpv_handle * ctx, const char* name, mpv_format format, void* data),
                     (ctx, target(name, format, data).c_str(), format, data), MPV_ERROR_UNINITIALIZED)
REFUSING_MPV_FORWARD(int, mpv_set_property_async,
                     (mpv_handle * ctx, uint64_t reply, const char* name, mpv_format format, void* data),
                     (ctx, reply, target(name, format, data).c_str(), format, data), MPV_ERROR_UNINITIALIZED)
REFUSING_MPV_FORWARD(int, mpv_get_property, (mpv_handle * ctx, const char* name, mpv_format format, void* data),
                     (ctx, name, format, data), MPV_ERROR_UNINITIALIZED)
REFUSING_MPV_FORWARD(char*, mpv_get_property_string, (mpv_handle * ctx, const char* name), (ctx, name), nullptr)
REFUSING_MPV_FORWARD(int, mpv_observe_property, (mpv_handle * ctx, uint64_t reply, const char* name, mpv_format format),
                     (ctx, reply, name, format), MPV_ERROR_UNINITIALIZED)
REFUSING_MPV_FORWARD(int, mpv_unobserve_property, (mpv_handle * ctx, uint64_t reply), (ctx, reply),
                     MPV_ERROR_UNINITIALIZED)
REFUSING_MPV_FORWARD(mpv_event*, mpv_wait_event, (mpv_handle * ctx, double timeout), (ctx, timeout), nullptr)

void mpv_terminate_destroy(mpv_handle* ctx)
{
    static const auto call = find<void (*)(mpv_handle*)>("mpv_terminate_destroy");
    if (call)
        call(ctx);
}

void mpv_free(void* data)
{
    static const auto call = find<void (*)(void*)>("mpv_free");
    if (call)
        call(data);
}

void mpv_free_node_contents(mpv_node* node)
{
    static const auto call = find<void (*)(mpv_node*)>("mpv_free_node_contents");
    if (call)
        call(node);
}
}
