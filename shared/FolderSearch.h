#pragma once
#include <QString>
#include <QStringList>

// Searches of one folder (no sub-folders) for files matching wildcard patterns.
namespace FolderSearch {
// The folder with a trailing "/" ("" becomes "/").
QString withSeparator(const QString& folder);
// Ordinary, non-hidden files of the folder matching each pattern in turn, ignoring case;
// within a pattern sorted by name ignoring case. Full paths.
QStringList matches(const QString& folder, const QStringList& patterns);
// Whether any such file exists.
bool any(const QString& folder, const QStringList& patterns);
// The movie patterns of the save-folder show and the picture patterns.
QStringList moviePatterns();
QStringList picturePatterns();
// Whether a list entry names a movie (case-sensitive, anywhere in the text).
bool namesMovie(const QString& entry);
}
