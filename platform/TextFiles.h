#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// The hand-over files (UTF-8, CR LF line ends; readers accept CR LF or LF).
// A line never holds a control character: a line with CR, LF or NUL is refused.
namespace TextFiles {
// Writes the whole file through a temporary file renamed over it; mode 0600. False on failure
// or when a line holds a control character.
bool writeLines(const QString& path, const QStringList& lines);
// Appends lines (creating the file, mode 0600). False on failure.
bool appendLines(const QString& path, const QStringList& lines);
// nullopt when the file cannot be read. A final empty line after the last line end is not a line.
std::optional<QStringList> readLines(const QString& path);
bool lineIsSafe(const QString& line);
}
