#pragma once
#include <QString>

// The running system's and the browser engine's versions.
namespace SystemInfo {
QString osName();        // for example "Debian GNU/Linux 12 (bookworm)"
QString osVersion();     // for example "12"
QString kernelVersion();
QString browserEngineVersion(); // the embedded browser engine's version, "major.minor" (library tarvek_web)
}
