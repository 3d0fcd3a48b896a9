#pragma once
#include <QString>

// Which device type a file opens as, by the end of its name.
namespace MediaTypes {
// The last three characters of the path, lower-cased: the key of the type table.
QString key(const QString& path);
// "AVI", "DVD", "MPG", "WAV", "MP3", "MIDI"; "" when the type is unknown.
QString typeFor(const QString& path);
// The open dialog's filter: six entries, each as "Name (patterns)".
QString openFilter();
}
