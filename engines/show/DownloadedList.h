#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

// The list of just-downloaded pictures (slideshow.txt): one full path per line. A show in
// list mode plays only the slides whose full path stands in the list, in play order.
namespace DownloadedList {

inline constexpr int kMaxEntries = 901;

// The entries of the file's lines: whole lines (a comma stays in the path), lines empty or
// holding only blanks skipped, at most kMaxEntries.
QStringList entries(const QStringList& lines);

// Indices of the slides (folder + name, compared exactly) that stand in the list, in play
// order; each slide once, however often the list names it.
QVector<int> listedSlides(const QString& folder, const QStringList& names, const QStringList& entries);
}
