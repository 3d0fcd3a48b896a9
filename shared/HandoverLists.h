#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// The list files the programs hand to each other in dataDir(), one path per line, each a
// whole line: a comma, a quote or a leading blank stays in the path.
//   mplayer.txt   the movie list: an optional header "Favorites N:" (N 1 to 10 a category,
//                 11 the general favourites), then the movies.
//   slideshow.txt the just-downloaded pictures the viewer plays in list mode.
// Writers rewrite the whole file and leave out a path holding CR, LF or NUL (it cannot be
// one line); they report whether the file was written. Readers skip blank lines.
namespace HandoverLists {

inline constexpr int kGeneralFavorites = 11;
inline constexpr int kMaxSlideEntries = 901;

// dataDir()/mplayer.txt and dataDir()/slideshow.txt.
QString movieListFile();
QString slideListFile();

struct MovieList {
    int number = 0;          // header number 1..11; 0 when the list has no header
    QStringList paths;
    bool operator==(const MovieList&) const = default;
};

// "Favorites N:" for 1..11; "" for anything else.
QString movieHeader(int number);
// The header number of a line, 0 when the line is no header.
int movieHeaderNumber(const QString& line);

MovieList parseMovieList(const QStringList& lines);
QStringList movieListLines(const MovieList& list);
// nullopt when the file cannot be read.
std::optional<MovieList> readMovieList(const QString& path = movieListFile());
bool writeMovieList(const MovieList& list, const QString& path = movieListFile());

// At most kMaxSlideEntries entries.
QStringList parseSlideList(const QStringList& lines);
std::optional<QStringList> readSlideList(const QString& path = slideListFile());
bool writeSlideList(const QStringList& paths, const QString& path = slideListFile());
}
