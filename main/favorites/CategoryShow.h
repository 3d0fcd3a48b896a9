#pragma once
#include <QString>
#include <QStringList>

// What a favourites show hands to the viewer and the movie player: whether a folder holds
// pictures, its movies, and the movie list with its "Favorites N:" header. Only the files
// directly in the folder count; patterns match without regard to case.
namespace CategoryShow {
// Whether the folder holds a "*.bmp", "*.jpg" or "*.gif" file.
bool hasPictures(const QString& folder);
// Full paths of the folder's movies, pattern by pattern ("*.wmv", "*.mpg", "*.mpeg", "*.avi"),
// each pattern's files in name order.
QStringList movies(const QString& folder);
// The lines of the movie list: "Favorites <header>:" (1..10 a category, 11 the general
// favourites), then the movies.
QStringList movieList(int header, const QStringList& movies);
// The header number of category n (0 = the general favourites: 11).
int headerFor(int n);
}
