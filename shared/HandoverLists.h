#pragma once
#include <QString>
#include <QStringList>
#include <cstdint>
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

// The movie probe of a folder: its movies by pattern (shared/FolderSearch), written as the
// movie list under the header number. found: at least one movie line was written.
struct FolderMovies {
    bool written = false;
    bool found = false;
    bool operator==(const FolderMovies&) const = default;
};
FolderMovies writeFolderMovies(const QString& folder, int number, const QStringList& patterns,
                               const QString& path = movieListFile());

// The two folder probes of the windows that hand over (the same routines in each): DrivePath
// gets its trailing "/" ("" stays no folder), the event loop runs once, then the folder is
// listed. probeMovies writes the movie list under `number` and sets it back to 0.
bool probePictures(QString& DrivePath, const QStringList& patterns);
FolderMovies probeMovies(QString& DrivePath, int16_t& number, const QStringList& patterns);

// At most kMaxSlideEntries entries.
QStringList parseSlideList(const QStringList& lines);
std::optional<QStringList> readSlideList(const QString& path = slideListFile());
bool writeSlideList(const QStringList& paths, const QString& path = slideListFile());
}
