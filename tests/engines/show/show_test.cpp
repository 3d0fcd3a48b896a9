// The show engine: picture types, one-listing scans, play orders, stepping, delays, zoom,
// the just-downloaded list and thumbnail paging.
#include "engines/show/DelayMachine.h"
#include "engines/show/DownloadedList.h"
#include "engines/show/FolderScan.h"
#include "engines/show/PictureTypes.h"
#include "engines/show/ShowSequence.h"
#include "engines/show/ThumbPaging.h"
#include "engines/show/ZoomGeometry.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

namespace {
// Makes the folder and puts an empty file in it for each name, so the tests that use it depend on
// names alone. Each file closes as its QFile goes out of scope.
QString folderWith(const QString& name, const QStringList& files)
{
    const QString dir = TestEnv::makeDir(name);
    for (const QString& f : files) {
        QFile file(QDir(dir).filePath(f));
        // EXPECT, not ASSERT: a fatal gtest assertion needs a function that returns void.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    }
    return dir;
}
}

TEST(PictureTypes, NamesMatchOncePerRowAnywhereWithoutRegardToCase)
{
    // One match for each table row whose ending occurs anywhere in the name: "d.gif.jpg" meets the
    // GIF and JPG rows, so 2, while ".jpeg" does not contain ".jpg", so 0. The last name spells
    // out the joined list of the "All Images" row as well as the six single endings, hence 7.
    struct Case { const char* name; int matches; };
    const Case cases[] = {
        {"a.jpg", 1}, {"b.JPG", 1}, {"c.gif.txt", 1}, {"d.gif.jpg", 2}, {"e.jpeg", 0},
        {"f.png", 0}, {"g.Wmf", 1}, {"h.ico", 1}, {"i.bmp;*.emf;*.gif;*.ico;*.jpg;*.wmf", 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PictureTypes::matchCount(QString::fromLatin1(c.name)), c.matches) << c.name;
}

TEST(PictureTypes, OpenFiltersShowTheTableAndMatchBothLetterCases)
{
    const QStringList f = PictureTypes::openFilters();
    ASSERT_EQ(f.size(), 7);
    // The first bracket is the text the user reads; the second, opened here, holds the patterns,
    // where the upper-case forms belong too.
    EXPECT_TRUE(f[0].startsWith(QStringLiteral("All Images (*.bmp;*.emf;*.gif;*.ico;*.jpg;*.wmf) (")));
    EXPECT_TRUE(f[0].contains(QStringLiteral("*.JPG"))) << f[0].toStdString();
    EXPECT_TRUE(f[5].startsWith(QStringLiteral("JPG Image (*.jpg)")));
}

TEST(FolderScan, ListsOnceSortedByNameWithHiddenFilesAndCountsEveryMatch)
{
    const QString dir = folderWith(QStringLiteral("scan"), {"b.JPG", "a.jpg", "c.txt", "d.gif.jpg", ".hidden.gif", "E.png"});
    // A folder with a picture's name must be neither listed nor counted as a file.
    QDir(dir).mkdir(QStringLiteral("sub.jpg"));
    int calls = 0;
    const FolderScan s = FolderScanner::scan(dir, [&] { ++calls; });
    EXPECT_TRUE(s.listed);
    // "d.gif.jpg" stands twice because it matches two types, so count is 5 for four different
    // pictures.
    EXPECT_EQ(s.entries, QStringList({".hidden.gif", "a.jpg", "b.JPG", "d.gif.jpg", "d.gif.jpg"}));
    EXPECT_EQ(s.count, 5);
    EXPECT_EQ(s.lastPicture, QStringLiteral("d.gif.jpg"));
    // All six plain files, including the two that are no pictures; the callback runs once for each
    // of them.
    EXPECT_EQ(s.files, 6);
    EXPECT_EQ(calls, 6);
}

TEST(FolderScan, MissingOrEmptyFolderCountsNothing)
{
    EXPECT_EQ(FolderScanner::scan(TestEnv::root() + QStringLiteral("/nowhere")), FolderScan{});
    const FolderScan empty = FolderScanner::scan(TestEnv::makeDir(QStringLiteral("empty")));
    // An empty folder still counts as listed, which tells a successful listing apart from its
    // result of no pictures.
    EXPECT_TRUE(empty.listed);
    EXPECT_EQ(empty.count, 0);
    EXPECT_TRUE(empty.lastPicture.isEmpty());
}

TEST(PlayOrder, ShuffleIsAPermutationRepeatableFromItsSeedAndNotTheListingOrder)
{
    QStringList names;
    for (int i = 0; i < 40; ++i) names << QStringLiteral("p%1.jpg").arg(i);
    QStringList a = names, b = names, c = names;
    // Equal seeds must give equal orders; the fixed seeds also keep the two inequality checks
    // below from depending on chance.
    std::mt19937 r1(7), r2(7), r3(8);
    FolderScanner::shuffle(a, r1);
    FolderScanner::shuffle(b, r2);
    FolderScanner::shuffle(c, r3);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, names);
    EXPECT_NE(a, c);
    EXPECT_EQ(QSet<QString>(a.begin(), a.end()), QSet<QString>(names.begin(), names.end()));
}

TEST(ShowSequence, StepsWrapAtBothEnds)
{
    ShowSequence s({"a", "b", "c"});
    // From the start at index 0, one step back lands on 2; the three steps after index 0 below go
    // 1, 2, 0.
    s.previous();
    EXPECT_EQ(s.current(), QStringLiteral("c"));
    s.next();
    EXPECT_EQ(s.index(), 0);
    s.next();
    s.next();
    s.next();
    EXPECT_EQ(s.current(), QStringLiteral("a"));
}

TEST(ShowSequence, FindShowablePassesOverForwardAndEndsWhenNothingShows)
{
    ShowSequence s({"a", "b", "c", "d"});
    s.setIndex(2);
    int tries = 0;
    // The search begins with the current picture itself, wraps past the end, and moves the index
    // to the one it accepts.
    EXPECT_EQ(s.findShowable([&](const QString& n) { ++tries; return n == QLatin1String("b"); }), 1);
    EXPECT_EQ(tries, 4);   // c, d, a, b
    EXPECT_EQ(s.index(), 1);
    tries = 0;
    EXPECT_EQ(s.findShowable([&](const QString&) { ++tries; return false; }), std::nullopt);
    EXPECT_EQ(tries, 4);
    // A search that finds nothing tries each picture once and leaves the index where it was.
    EXPECT_EQ(s.index(), 1);
    EXPECT_EQ(ShowSequence().findShowable([](const QString&) { return true; }), std::nullopt);
}

TEST(DelayMachine, SlowerFasterAndPowerFollowTheirTable)
{
    using K = DelayMachine::Key;
    const QLocale c(QLocale::C);
    // `out` holds the new delay, the saved delay, whether the delay changed, and two message
    // lines. Steps are 1000 ms between 1000 and 65000, with 500 as the power setting below them.
    // Power saves the current delay and goes to 500; pressed again at 500 it restores the saved
    // one, or 3000 if none was saved (0).
    struct Case { K key; int delay; int saved; DelayMachine::Outcome out; };
    const Case cases[] = {
        {K::Slower, 5000, 0, {6000, 0, true, "Delay Time: 6 sec.", ""}},
        {K::Slower, 64000, 0, {65000, 0, true, "Delay Time: 65 sec.", ""}},
        {K::Slower, 65000, 0, {65000, 0, false, "Max Delay Time Reached", ""}},
        {K::Slower, 500, 0, {1000, 0, true, "Power Show Off", "Delay Time: 1 sec."}},
        {K::Faster, 5000, 0, {4000, 0, true, "Delay Time: 4 sec.", ""}},
        {K::Faster, 1000, 0, {500, 0, true, "Power Show On", "Delay Time: 1/2 sec."}},
        {K::Faster, 500, 0, {500, 0, false, "Power Show On", "Min Delay Time Reached"}},
        {K::Power, 7000, 0, {500, 7000, true, "Power Show On", "Delay Time: 1/2 sec."}},
        {K::Power, 500, 7000, {7000, 7000, true, "Power Show Off", "Delay Time: 7 sec."}},
        {K::Power, 500, 40000, {40000, 40000, true, "Power Show Off", "Delay Time: 40 sec."}},
        {K::Power, 500, 0, {3000, 0, true, "Power Show Off", "Delay Time: 3 sec."}},
    };
    for (const Case& t : cases)
        EXPECT_EQ(DelayMachine::apply(t.key, t.delay, t.saved, c), t.out) << t.delay << " " << int(t.key);
}

TEST(DelayMachine, DelayTextUsesTheLocaleDecimalSeparator)
{
    // Half a second is a decimal here, whereas the key messages above write "1/2".
    EXPECT_EQ(DelayMachine::delayText(500, QLocale(QLocale::C)), QStringLiteral("Delay Time: 0.5 sec."));
    EXPECT_EQ(DelayMachine::delayText(500, QLocale(QLocale::German)), QStringLiteral("Delay Time: 0,5 sec."));
    EXPECT_EQ(DelayMachine::delayText(5000, QLocale(QLocale::C)), QStringLiteral("Delay Time: 5 sec."));
}

TEST(ZoomGeometry, FourLevelsUpBothSidesTogetherAndBackToTheFit)
{
    const QSizeF window(800, 600);
    QRectF r(0, 0, 800, 600);
    int level = 0;
    for (int i = 0; i < 4; ++i) {
        const auto step = ZoomGeometry::zoomIn(level, r, QPointF(100, 50), window);
        ASSERT_TRUE(step);
        level = step->level;
        r = step->rect;
    }
    EXPECT_EQ(level, 4);
    // Each step doubles the size, so four give 16 times. The point counts from the picture's own
    // corner: (100, 50) doubles to (200, 100), and that spot goes to the window's centre (400,
    // 300).
    EXPECT_EQ(r, QRectF(400 - 200, 300 - 100, 800 * 16, 600 * 16));
    EXPECT_EQ(ZoomGeometry::zoomIn(4, r, QPointF(1, 1), window), std::nullopt);
    const auto out = ZoomGeometry::zoomOut(4, r, QPointF(100, 60), window);
    ASSERT_TRUE(out);
    // Zooming out halves instead: (100, 60) becomes (50, 30), again placed at the centre.
    EXPECT_EQ(*out, (ZoomGeometry::Step{3, QRectF(400 - 50, 300 - 30, 800 * 8, 600 * 8), false}));
    const auto fit = ZoomGeometry::zoomOut(1, QRectF(0, 0, 1600, 1200), QPointF(0, 0), window);
    ASSERT_TRUE(fit);
    EXPECT_TRUE(fit->fitted);
    EXPECT_EQ(fit->level, 0);
    EXPECT_EQ(ZoomGeometry::zoomOut(0, r, QPointF(1, 1), window), std::nullopt);
    EXPECT_EQ(ZoomGeometry::zoomIn(-1, r, QPointF(1, 1), window), std::nullopt);
}

TEST(DownloadedList, ListedSlidesAreExactPathsInPlayOrderEachOnce)
{
    const QStringList names = {"z.jpg", "a,b.jpg", "c.jpg", "D.jpg", "e.jpg"};
    const QStringList entries = {"/p/c.jpg", "/p/a,b.jpg", "/p/c.jpg", "/p/d.jpg", "/p/gone.jpg", "/q/e.jpg"};
    // The result holds indexes into `names`, in that order and not the entries' order. The
    // repeated c.jpg counts once; d.jpg differs from D.jpg by case, gone.jpg is not in the show,
    // and /q/e.jpg lies in another folder. The comma in "a,b.jpg" must not split the name.
    EXPECT_EQ(DownloadedList::listedSlides(QStringLiteral("/p/"), names, entries), QVector<int>({1, 2}));
}

TEST(ThumbPaging, ScrollBarAndPagesMoveOnePictureAtATime)
{
    struct Case { int count; ThumbPaging::ScrollBar bar; };
    // A page holds 12 pictures, so the bar appears from 13 on and its maximum is the last possible
    // first picture: 37 - 12 = 25.
    const Case cases[] = {{0, {false, 0}}, {5, {false, 0}}, {12, {false, 0}}, {13, {true, 1}}, {37, {true, 25}}};
    for (const Case& c : cases) EXPECT_EQ(ThumbPaging::scrollBar(c.count), c.bar) << c.count;
    EXPECT_EQ(ThumbPaging::page(0, 5), QVector<int>({0, 1, 2, 3, 4}));
    EXPECT_EQ(ThumbPaging::page(1, 13), QVector<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(ThumbPaging::page(25, 37).first(), 25);
    EXPECT_EQ(ThumbPaging::page(25, 37).last(), 36);
    // Boxes stand four to a row: 7 is the last of the second row, 8 starts the third at the left
    // margin of 60. Rows lie 1680 apart, so box 11 has its top at 60 + 2 * 1680 = 3420.
    EXPECT_EQ(ThumbPaging::boxLeft(7), 4920);
    EXPECT_EQ(ThumbPaging::boxTop(7), 1740);
    EXPECT_EQ(ThumbPaging::boxLeft(8), 60);
    EXPECT_EQ(ThumbPaging::boxTop(11), 3420);
}
