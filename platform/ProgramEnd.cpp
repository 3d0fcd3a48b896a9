/*
 * Quits through the application's event loop unless a stored hook takes over.
 */
#include "platform/ProgramEnd.h"

#include <QCoreApplication>

namespace ProgramEnd {

namespace {
std::function<void()>& hook()
{
    static std::function<void()> h;
    return h;
}
bool g_ending = false;
}

void endProgram()
{
    if (hook()) {
        hook()();
        return;
    }
    // exit() returns to its caller, so loops still waiting need this flag.
    g_ending = true;
    QCoreApplication::exit(0);
}

bool ending() { return g_ending; }

void setHook(std::function<void()> h) { hook() = std::move(h); }

} // namespace ProgramEnd
