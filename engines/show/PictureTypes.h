#pragma once
#include <QString>
#include <QVector>

// The viewer's picture types. A file is a picture once for every row whose extension text
// occurs anywhere in its name, letter case ignored (a.JPG and b.gif.txt are pictures, d.jpeg
// is not; d.gif.jpg is a picture twice). Row 1 serves the open dialog and never matches.
namespace PictureTypes {

struct PictureType {
    QString Description;
    QString Extension;
    bool operator==(const PictureType&) const = default;
};

// Rows 1 to 7 in order (index 0 is row 1).
const QVector<PictureType>& rows();

// How many rows match the name.
int matchCount(const QString& fileName);
inline bool isPicture(const QString& fileName) { return matchCount(fileName) > 0; }

// The open dialog's filter list: one entry per row, "Description (*Extension)", with Qt's
// blank-separated patterns behind the visible text.
QStringList openFilters();
}
