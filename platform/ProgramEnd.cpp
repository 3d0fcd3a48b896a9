#include "platform/ProgramEnd.h"

#include <QCoreApplication>

namespace ProgramEnd {

namespace {
std::function<void()>& hook()
{
    static std::function<void()> h;
    return h;
}
}

void endProgram()
{
    if (hook()) {
        hook()();
        return;
    }
    QCoreApplication::exit(0);
}

void setHook(std::function<void()> h) { hook() = std::move(h); }

} // namespace ProgramEnd
