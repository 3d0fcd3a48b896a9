#pragma once
#include <QString>
#include <QStringList>

class QListWidget;

// The download run's movie list, mplayer.txt in dataDir() through the shared hand-over list
// writer: one saved movie path per line, no header, written whole.
namespace MovieList {
QString path();
bool exists();
// Writes the paths, first to last. False when the file cannot be written or a path holds a
// line break.
bool write(const QStringList& paths);
QStringList entries(const QListWidget* list);
// A saved movie smaller than this is no movie.
constexpr qint64 kMinimumSize = 256;
}
