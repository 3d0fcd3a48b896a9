#pragma once
#include <functional>

// Ends the program at once: no other window's close handler runs.
namespace ProgramEnd {
void endProgram();
// True once endProgram() has ended the program: every wait of the suite gives way from then on
// (Pause returns at once; a window's loop that waits re-tests it), so the handlers on the stack
// unwind and the event loop returns. An ending replaced by a test does not count.
bool ending();
// Tests replace the ending; an empty function restores QCoreApplication::exit(0).
void setHook(std::function<void()> hook);
}
