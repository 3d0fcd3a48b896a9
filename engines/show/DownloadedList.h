#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

// The list of just-downloaded pictures (slideshow.txt, read by HandoverLists). A show in
// list mode plays only the slides whose full path stands in the list, in play order.
namespace DownloadedList {

// Indices of the slides (folder + name, compared exactly) that stand in the list, in play
// order; each slide once, however often the list names it.
QVector<int> listedSlides(const QString& folder, const QStringList& names, const QStringList& entries);
}
