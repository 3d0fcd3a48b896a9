#pragma once

class QWidget;

// Starts a program of the suite from the viewer; a failed start names the program's path.
namespace LaunchMessages {
enum class Program { Tarvekon, Lupeon, Assistant };
// True when it started; otherwise the critical box with the program's title was shown.
bool startOrSay(Program p, QWidget* owner);
}
