#pragma once

// Swallows the embedded browser's script-error boxes while installed.
void InstallScriptErrorHook();
void RemoveScriptErrorHook();
