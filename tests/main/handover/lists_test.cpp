// The list files the programs hand to each other: bytes written, lines read back.
#include "shared/HandoverLists.h"
#include "main/downloadstep/MovieList.h"
#include "tests/main/handover/Files.h"

#include "platform/Paths.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using HandoverFiles::bytesOf;
} // namespace

// All rows write to one file, so each write has to replace what the row before left there: the
// empty fourth row must leave no bytes of "Favorites 11:" behind.
TEST(HandoverLists, MovieListBytes)
{
    // The number decides the header: 3, 5 and 11 give a "Favorites n:" line, even with no paths
    // after it, while 0 and 12 give none. In the last row the path holding a line feed is left
    // out, as it would read back as two entries, and the write still succeeds.
    const struct {
        int number;
        QStringList paths;
        QByteArray bytes;
    } rows[] = {
        {0, {"/m/a.wmv", "/m/b.avi"}, "/m/a.wmv\r\n/m/b.avi\r\n"},
        {3, {"/f/3/a, b.mpg"}, "Favorites 3:\r\n/f/3/a, b.mpg\r\n"},
        {11, {}, "Favorites 11:\r\n"},
        {0, {}, ""},
        {12, {"/m/x.avi"}, "/m/x.avi\r\n"},
        {5, {QString::fromUtf8("/m/Ärger \"q\".mpeg"), "/m/evil\n/etc/passwd.avi"},
         "Favorites 5:\r\n/m/\xc3\x84rger \"q\".mpeg\r\n"},
    };
    const QString file = TestEnv::makeDir(QStringLiteral("movies")) + QStringLiteral("/mplayer.txt");
    for (const auto& r : rows) {
        SCOPED_TRACE(r.bytes.toStdString());
        ASSERT_TRUE(HandoverLists::writeMovieList({r.number, r.paths}, file));
        EXPECT_EQ(bytesOf(file), r.bytes);
    }
    EXPECT_EQ(HandoverLists::movieListFile(), Paths::dataFile(QStringLiteral("mplayer.txt")));
    // The folder in this path does not exist, so the file cannot be opened and the write reports
    // false.
    EXPECT_FALSE(HandoverLists::writeMovieList({1, {"/m/a.avi"}}, file + QStringLiteral(".d/none/mplayer.txt")));
}

TEST(HandoverLists, MovieListReadsWholeLinesAndOnlyAFirstHeader)
{
    // Blank lines before the header are skipped, and leading spaces and quotes stay part of a
    // path. A header counts only ahead of the first path: "Favorites 12:" is out of range and
    // becomes a path, so "Favorites 03:" after it is one too.
    const struct {
        QStringList lines;
        int number;
        QStringList paths;
    } rows[] = {
        {{"Favorites 4:", "/m/a,b.avi", "  /m/lead.avi"}, 4, {"/m/a,b.avi", "  /m/lead.avi"}},
        {{"", " ", "Favorites 11:", "/m/a.avi"}, 11, {"/m/a.avi"}},
        {{"/m/a.avi", "Favorites 2:"}, 0, {"/m/a.avi", "Favorites 2:"}},
        {{"Favorites 12:", "Favorites 03:"}, 0, {"Favorites 12:", "Favorites 03:"}},
        {{"\"/m/q.avi\""}, 0, {"\"/m/q.avi\""}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.lines.join('|').toStdString());
        EXPECT_EQ(HandoverLists::parseMovieList(r.lines), (HandoverLists::MovieList{r.number, r.paths}));
    }
    const QString file = TestEnv::makeDir(QStringLiteral("movies-read")) + QStringLiteral("/mplayer.txt");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Mixed line ends, a blank line in the middle and a last line with no line end must still give
    // two whole paths, decoded from UTF-8.
    f.write("Favorites 7:\n/m/a, b.avi\r\n\r\n/m/\xc3\xa9t\xc3\xa9.mpg");
    f.close();
    const auto list = HandoverLists::readMovieList(file);
    ASSERT_TRUE(list);
    EXPECT_EQ(*list, (HandoverLists::MovieList{7, {"/m/a, b.avi", QString::fromUtf8("/m/été.mpg")}}));
    EXPECT_FALSE(HandoverLists::readMovieList(file + QStringLiteral(".missing")));
}

TEST(HandoverLists, SlideListKeepsCommasAndStopsAtItsLimit)
{
    const QString file = TestEnv::makeDir(QStringLiteral("slides")) + QStringLiteral("/slideshow.txt");
    const QStringList paths = {"/p/a,b.jpg", "/p/c.jpg", "/p/c.jpg", "\"/p/q.jpg\"", QString::fromUtf8("/p/ß.gif")};
    // The path with a carriage return is dropped without failing the write, so reading back gives
    // just the five others, the repeated one included.
    ASSERT_TRUE(HandoverLists::writeSlideList(paths + QStringList{"/p/x\r.jpg"}, file));
    EXPECT_EQ(bytesOf(file), QByteArray("/p/a,b.jpg\r\n/p/c.jpg\r\n/p/c.jpg\r\n\"/p/q.jpg\"\r\n/p/\xc3\x9f.gif\r\n"));
    EXPECT_EQ(HandoverLists::readSlideList(file), paths);

    // The two blank entries must not use up the limit: the entries kept run from 0.jpg to 900.jpg,
    // which is 901 of the 1000 paths.
    QStringList many = {"", "   "};
    for (int i = 0; i < 1000; ++i)
        many << QStringLiteral("/p/%1.jpg").arg(i);
    const QStringList read = HandoverLists::parseSlideList(many);
    ASSERT_EQ(read.size(), HandoverLists::kMaxSlideEntries);
    EXPECT_EQ(read.first(), QStringLiteral("/p/0.jpg"));
    EXPECT_EQ(read.last(), QStringLiteral("/p/900.jpg"));
    EXPECT_FALSE(HandoverLists::readSlideList(file + QStringLiteral(".missing")));
    EXPECT_EQ(HandoverLists::slideListFile(), Paths::dataFile(QStringLiteral("slideshow.txt")));
}

// The download run's list goes through the same writer, but a movie that cannot be one line
// fails the write: the run's list never silently drops one of its movies.
TEST(HandoverLists, TheRunsMovieListIsWholeOrNotWritten)
{
    // The run's list has a fixed place, so a file left there earlier would make the exists check
    // below fail.
    QFile::remove(HandoverLists::movieListFile());
    EXPECT_EQ(MovieList::path(), HandoverLists::movieListFile());
    EXPECT_FALSE(MovieList::exists());
    ASSERT_TRUE(MovieList::write({"/s/1_a, b.avi", QString::fromUtf8("/s/1_ü.wmv")}));
    EXPECT_TRUE(MovieList::exists());
    const QByteArray whole = QByteArray("/s/1_a, b.avi\r\n") + "/s/1_\xc3\xbc.wmv\r\n";
    EXPECT_EQ(bytesOf(HandoverLists::movieListFile()), whole);
    EXPECT_FALSE(MovieList::write({"/s/1_c.avi", "/s/1_d\r.avi"}));
    // The refused write leaves the earlier list as it was, byte for byte, instead of emptying it
    // or storing the one good path.
    EXPECT_EQ(bytesOf(HandoverLists::movieListFile()), whole);
    // An empty list is a valid one: the write succeeds and replaces the old list with an empty
    // file.
    ASSERT_TRUE(MovieList::write({}));
    EXPECT_EQ(bytesOf(HandoverLists::movieListFile()), QByteArray());
}
