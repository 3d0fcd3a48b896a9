#pragma once
#include <QString>
#include <QStringList>

// The program's visual-styles manifest beside its program file, written when missing.
// Qt's styles need no such file; it is kept because other tools of the suite's users may
// look for it, and it is never rewritten once present.
namespace Manifest {
// <folder>/<program>.exe.manifest (".manifest" only when the name already ends in ".exe").
QString pathFor(const QString& folder, const QString& program);
// The ten lines of the file.
QStringList lines();
// Writes the file when none is there; then the styles are initialised. False when it had to
// be written and could not be.
bool WriteManifest(const QString& folder, const QString& program);
// For the running player: its program folder and name.
void WriteManifest();
}
