#pragma once
#include <QList>
#include <QString>

class QLabel;
class QWidget;

// A help text of a few sentences with a marker beside each: every sentence starts a line of its
// own, and each marker stands beside the first line of its sentence as the label draws it, at any
// font size. The texts part their sentences by runs of blanks, which put each on a line of its
// own only at the width and font they were drawn for.
namespace HelpMarkers {
// The text's sentences (parted by runs of two or more blanks), each on a line of its own.
QString sentencesOnLines(const QString& text);
// Moves markers[i] beside the first drawn line of the i-th line of `help`'s text; a marker keeps
// its x. The markers stand in the same window as the label.
void place(const QLabel* help, const QList<QWidget*>& markers);
// Puts `help`'s sentences on lines of their own and places the markers now and whenever the
// label is shown, resized or restyled. Labels that share their markers place them when shown.
void follow(QLabel* help, const QList<QWidget*>& markers);
}
