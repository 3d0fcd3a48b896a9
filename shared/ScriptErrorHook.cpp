#include "shared/ScriptErrorHook.h"

#include "platform/ScriptErrorGuard.h"

void InstallScriptErrorHook()
{
    // A guard still installed is replaced: one guard at most.
    if (ScriptErrorGuard::installed()) RemoveScriptErrorHook();
    ScriptErrorGuard::install();
}

void RemoveScriptErrorHook()
{
    ScriptErrorGuard::remove();
}
