// libmpv's client functions, defined here and forwarded to libmpv, which is opened on first use
// instead of being linked: libmpv and the codec libraries it brings cost a program half a
// second of its start, which a second copy that ends at once, and a program that never plays
// a sound, should not pay. Callers include <mpv/client.h> and call the functions as usual; a
// function not forwarded here is a link error (add it below). Without libmpv on the machine,
// mpv_create() gives nullptr, the other calls fail with MPV_ERROR_UNINITIALIZED, and the reason
// goes to standard error once.
#include <cstdint>
#include <cstdio>
#include <dlfcn.h>
#include <mpv/client.h>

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

// Each forwarder looks its function up once.
#define TARVEK_MPV_FORWARD(ret, name, params, args, fallback)   \
    ret name params                                             \
    {                                                           \
        static const auto real = find<ret(*) params>(#name);   \
        if (!real)                                              \
            return fallback;                                    \
        return real args;                                       \
    }

extern "C" {
TARVEK_MPV_FORWARD(mpv_handle*, mpv_create, (void), (), nullptr)
TARVEK_MPV_FORWARD(int, mpv_initialize, (mpv_handle * ctx), (ctx), MPV_ERROR_UNINITIALIZED)
TARVEK_MPV_FORWARD(int, mpv_set_option, (mpv_handle * ctx, const char* name, mpv_format format, void* data),
                   (ctx, name, format, data), MPV_ERROR_UNINITIALIZED)
TARVEK_MPV_FORWARD(int, mpv_set_option_string, (mpv_handle * ctx, const char* name, const char* data),
                   (ctx, name, data), MPV_ERROR_UNINITIALIZED)
TARVEK_MPV_FORWARD(int, mpv_command, (mpv_handle * ctx, const char** args), (ctx, args), MPV_ERROR_UNINITIALIZED)
TARVEK_MPV_FORWARD(int, mpv_command_async, (mpv_handle * ctx, uint64_t reply, const char** args), (ctx, reply, args),
                   MPV_ERROR_UNINITIALIZED)
TARVEK_MPV_FORWARD(int, mpv_set_property, (mpv_handle * ctx, const char* name, mpv_format format, void* data),
                   (ctx, name, format, data), MPV_ERROR_UNINITIALIZED)
TARVEK_MPV_FORWARD(int, mpv_set_property_async,
                   (mpv_handle * ctx, uint64_t reply, const char* name, mpv_format format, void* data),
                   (ctx, reply, name, format, data), MPV_ERROR_UNINITIALIZED)
TARVEK_MPV_FORWARD(int, mpv_get_property, (mpv_handle * ctx, const char* name, mpv_format format, void* data),
                   (ctx, name, format, data), MPV_ERROR_UNINITIALIZED)
TARVEK_MPV_FORWARD(int, mpv_observe_property, (mpv_handle * ctx, uint64_t reply, const char* name, mpv_format format),
                   (ctx, reply, name, format), MPV_ERROR_UNINITIALIZED)
TARVEK_MPV_FORWARD(int, mpv_unobserve_property, (mpv_handle * ctx, uint64_t reply), (ctx, reply), MPV_ERROR_UNINITIALIZED)
TARVEK_MPV_FORWARD(char*, mpv_get_property_string, (mpv_handle * ctx, const char* name), (ctx, name), nullptr)

mpv_event* mpv_wait_event(mpv_handle* ctx, double timeout)
{
    static mpv_event none{};
    static const auto real = find<mpv_event* (*)(mpv_handle*, double)>("mpv_wait_event");
    return real ? real(ctx, timeout) : &none;
}

void mpv_terminate_destroy(mpv_handle* ctx)
{
    static const auto real = find<void (*)(mpv_handle*)>("mpv_terminate_destroy");
    if (real)
        real(ctx);
}

void mpv_free(void* data)
{
    static const auto real = find<void (*)(void*)>("mpv_free");
    if (real)
        real(data);
}

void mpv_free_node_contents(mpv_node* node)
{
    static const auto real = find<void (*)(mpv_node*)>("mpv_free_node_contents");
    if (real)
        real(node);
}
}
