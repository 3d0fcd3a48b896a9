#pragma once
// Every libmpv client function the suite calls, for a library that stands in for libmpv and
// forwards each call: TARVEK_MPV_FUNCTIONS(X, V, PROPERTY) lists them as X(result, name,
// parameters, arguments, failure value) and, for those without a result, V(name, parameters,
// arguments); a property name among the arguments is written PROPERTY(name, format, data), so
// that a stand-in may pass another name on. A function missing here is a link error: add it.
#include <cstdint>
#include <mpv/client.h>

#define TARVEK_MPV_FUNCTIONS(X, V, PROPERTY)                                                                      \
    X(mpv_handle*, mpv_create, (void), (), nullptr)                                                              \
    X(int, mpv_initialize, (mpv_handle * ctx), (ctx), MPV_ERROR_UNINITIALIZED)                                   \
    X(int, mpv_set_option, (mpv_handle * ctx, const char* name, mpv_format format, void* data),                 \
      (ctx, name, format, data), MPV_ERROR_UNINITIALIZED)                                                        \
    X(int, mpv_set_option_string, (mpv_handle * ctx, const char* name, const char* data), (ctx, name, data),     \
      MPV_ERROR_UNINITIALIZED)                                                                                   \
    X(int, mpv_command, (mpv_handle * ctx, const char** args), (ctx, args), MPV_ERROR_UNINITIALIZED)             \
    X(int, mpv_command_ret, (mpv_handle * ctx, const char** args, mpv_node* result), (ctx, args, result),       \
      MPV_ERROR_UNINITIALIZED)                                                                                   \
    X(int, mpv_command_async, (mpv_handle * ctx, uint64_t reply, const char** args), (ctx, reply, args),         \
      MPV_ERROR_UNINITIALIZED)                                                                                   \
    X(int, mpv_command_node_async, (mpv_handle * ctx, uint64_t reply, mpv_node* args), (ctx, reply, args),      \
      MPV_ERROR_UNINITIALIZED)                                                                                   \
    X(int, mpv_set_property, (mpv_handle * ctx, const char* name, mpv_format format, void* data),               \
      (ctx, PROPERTY(name, format, data), format, data), MPV_ERROR_UNINITIALIZED)                                \
    X(int, mpv_set_property_async, (mpv_handle * ctx, uint64_t reply, const char* name, mpv_format format,      \
                                    void* data),                                                                 \
      (ctx, reply, PROPERTY(name, format, data), format, data), MPV_ERROR_UNINITIALIZED)                         \
    X(int, mpv_get_property, (mpv_handle * ctx, const char* name, mpv_format format, void* data),               \
      (ctx, name, format, data), MPV_ERROR_UNINITIALIZED)                                                        \
    X(int, mpv_get_property_async, (mpv_handle * ctx, uint64_t reply, const char* name, mpv_format format),         \
      (ctx, reply, name, format), MPV_ERROR_UNINITIALIZED)                                                       \
    X(int, mpv_observe_property, (mpv_handle * ctx, uint64_t reply, const char* name, mpv_format format),       \
      (ctx, reply, name, format), MPV_ERROR_UNINITIALIZED)                                                       \
    X(int, mpv_unobserve_property, (mpv_handle * ctx, uint64_t reply), (ctx, reply), MPV_ERROR_UNINITIALIZED)    \
    X(char*, mpv_get_property_string, (mpv_handle * ctx, const char* name), (ctx, name), nullptr)               \
    X(mpv_event*, mpv_wait_event, (mpv_handle * ctx, double timeout), (ctx, timeout), tarvekNoMpvEvent())        \
    V(mpv_set_wakeup_callback, (mpv_handle * ctx, void (*cb)(void*), void* d), (ctx, cb, d))                     \
    V(mpv_terminate_destroy, (mpv_handle * ctx), (ctx))                                                         \
    V(mpv_free, (void* data), (data))                                                                           \
    V(mpv_free_node_contents, (mpv_node * node), (node))

// A forwarder that looks its function up once, through find<F>(name) of the including file.
#define TARVEK_MPV_FORWARD(ret, name, params, args, failure)      \
    ret name params                                               \
    {                                                             \
        static const auto real = find<ret(*) params>(#name);     \
        return real ? real args : failure;                        \
    }
#define TARVEK_MPV_FORWARD_VOID(name, params, args)               \
    void name params                                              \
    {                                                             \
        static const auto real = find<void(*) params>(#name);    \
        if (real)                                                 \
            real args;                                            \
    }
#define TARVEK_MPV_SAME_PROPERTY(name, format, data) name

// What waiting for an event gives without libmpv: no event.
inline mpv_event* tarvekNoMpvEvent()
{
    static mpv_event none{};
    return &none;
}
