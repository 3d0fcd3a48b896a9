#pragma once
#include <functional>

// Ends the program at once: no other window's close handler runs.
namespace ProgramEnd {
void endProgram();
// Tests replace the ending; an empty function restores QCoreApplication::exit(0).
void setHook(std::function<void()> hook);
}
