#pragma once
#include <QString>
#include <QStringList>

// Test environment: every test binary gets temporary config, data and runtime folders.
namespace TestEnv {
QString root();                 // the binary's temporary folder
QString configDir();
QString dataDir();
QString runtimeDir();
QString programDir();           // where the built programs are
// A new empty folder below root().
QString makeDir(const QString& name);
// Empties the settings store and the data folder (between tests that need a clean slate).
void resetStore();
// For a child's modifier (QProcess::setChildProcessModifier): the program started runs as an
// ordinary user would as to files; as root, without the capabilities that open and write any
// file whatever its mode (dropped from the bounding set, so the program does not get them back).
void withoutRootFileAccess();
// True once the process `pid` has a handler of its own for `signal` (its own words in /proc).
bool catches(qint64 pid, int signal);
// Runs a built program or helper; returns its exit code, -1 on time-out or start failure.
int run(const QString& program, const QStringList& args, int timeoutMs, const QStringList& extraEnv = {},
        QByteArray* output = nullptr);
}
