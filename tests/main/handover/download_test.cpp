// The download window's hand-over: the save-folder shows, the favourites shows and the viewer
// on one file or on nothing.
#include "tests/main/MainFixture.h"

#include "main/download/frmDownload.h"
#include "main/downloadstep/MovieList.h"
#include "main/about/frmTip.h"
#include "platform/Controls.h"
#include "platform/OpenWithDialog.h"
#include "platform/TextFiles.h"
#include "shared/HandoverLists.h"
#include "tests/main/handover/Files.h"
#include "tests/support/StandInOpener.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTest>
#include <QUrl>

#include <functional>
#include <QFile>
#include <QLabel>
#include <QLineEdit>

namespace {

using HandoverFiles::bytesOf;
using HandoverFiles::touch;

QByteArray movieList() { return bytesOf(HandoverLists::movieListFile()); }
QByteArray slideList() { return bytesOf(HandoverLists::slideListFile()); }

// The entries of a list, put in without raising its selection handler.
void fill(QListWidget* list, const QStringList& entries)
{
    const QSignalBlocker block(list);
    list->clear();
    list->addItems(entries);
}

// A list file that cannot be written: a folder stands in its place.
void blockFile(const QString& path)
{
    QFile::remove(path);
    QDir().mkpath(path);
}
void unblockFile(const QString& path) { QDir(path).removeRecursively(); }

// The lines as the list files hold them.
QByteArray crlf(const QStringList& lines)
{
    QByteArray out;
    for (const QString& l : lines)
        out += l.toUtf8() + "\r\n";
    return out;
}


class DownloadHandoverTest : public MainTest {
protected:
    void SetUp() override
    {
        MainTest::SetUp();
        f().hide();
        d = &frmDownload::instance();
        d->Form_Load();
        clock->advance(5000);
        dialogs.clear();
        launcher.calls.clear();
    }
    QStringList started() const
    {
        QStringList out;
        for (const auto& c : launcher.calls)
            if (!c.external)
                out << c.program;
        return out;
    }
    // The status line shown last (the show's or the favourites bar's), "" when none.
    QString status() const
    {
        if (Controls::isShown(d->lblInfo2))
            return d->lblInfo2->text();
        return Controls::isShown(d->lblInfo) ? d->lblInfo->text() : QString();
    }
    void TearDown() override
    {
        unblockFile(HandoverLists::slideListFile());
        unblockFile(HandoverLists::movieListFile());
        if (frmDownload::exists() && d->mnuPopUp2)
            d->mnuPopUp2->hide();
        MainTest::TearDown();
    }
    void clearStatus()
    {
        d->lblInfo->hide();
        d->lblInfo2->hide();
        dialogs.clear();
        launcher.calls.clear();
    }
    frmDownload* d = nullptr;
};

} // namespace

TEST_F(DownloadHandoverTest, SaveFolderShowsSayWhatTheyDid)
{
    const QString dest = TestEnv::makeDir(QStringLiteral("dl-dest"));
    set(QStringLiteral("Destination"), dest);
    const struct {
        QStringList files;
        QAction* item;
        QString status;
        QStringList programs;
        QString code;
    } rows[] = {
        {{"a.wmv", "b.avi", "c.mpg", "d.mpeg", "p.jpg"}, d->mnuViewMovies, "Viewing Found Movies", {"cinvor"}, "<none>"},
        {{"p.gif"}, d->mnuViewMovies, "No Movies Found", {}, "<none>"},
        {{"p.gif"}, d->mnuViewFiles, "Viewing Found Pictures", {"tarvekviewer"}, "11"},
        {{"m.avi"}, d->mnuViewFiles, "No Pictures Found", {}, "<none>"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.status.toStdString());
        QDir(dest).removeRecursively();
        touch(dest, r.files);
        TestEnv::resetStore();
        set(QStringLiteral("Destination"), dest);
        clearStatus();
        r.item->trigger();
        EXPECT_EQ(status(), r.status);
        EXPECT_EQ(started(), r.programs);
        EXPECT_EQ(get(QStringLiteral("TarvekViewer")), r.code);
        EXPECT_TRUE(dialogs.messages().isEmpty());
    }
    // The movie show's list: .wmv, .mpg, .mpeg, then .avi.
    QDir(dest).removeRecursively();
    touch(dest, {"a.wmv", "b.avi", "c.mpg", "d.mpeg"});
    d->imgMovie_Click();
    EXPECT_EQ(movieList(), (dest + "/a.wmv\r\n" + dest + "/c.mpg\r\n" + dest + "/d.mpeg\r\n" + dest + "/b.avi\r\n").toUtf8());

    // Failed starts: the box with the window's own titles, no success status, no code left.
    for (QAction* item : {d->mnuViewMovies, d->mnuViewFiles, d->mnuMoviePlayer, d->mnuViewer}) {
        SCOPED_TRACE(item->text().toStdString());
        touch(dest, {"p.jpg"});
        clearStatus();
        launcher.answers[QStringLiteral("cinvor")] = false;
        launcher.answers[QStringLiteral("tarvekviewer")] = false;
        item->trigger();
        EXPECT_EQ(status(), QString());
        ASSERT_EQ(dialogs.messages().size(), 1);
        const bool player = item == d->mnuViewMovies || item == d->mnuMoviePlayer;
        EXPECT_EQ(dialogs.messages()[0].title,
                  player ? QStringLiteral("Movie Player Load Error 3458") : QStringLiteral("Program Launch Error 12"));
        EXPECT_NE(get(QStringLiteral("TarvekViewer")), QStringLiteral("11"));
    }
}

TEST_F(DownloadHandoverTest, FavouritesShowsHandEachCategoryOver)
{
    d->mnuFav[3]->trigger();
    d->mnuFavGeneral->trigger();
    EXPECT_EQ(titles(), (QStringList{"No Sorted Favorites Saved", "No Sorted Favorites Saved"}));
    EXPECT_EQ(movieList(), QByteArray("<none>"));

    const QString root = TestEnv::makeDir(QStringLiteral("dl-favs"));
    touch(root + QStringLiteral("/10"), {"p.bmp", "m.wmv"});
    touch(root + QStringLiteral("/5"), {"p.jpg"});
    touch(root, {"g.gif"});
    const struct {
        int n;
        QString key, code;
        QStringList programs;
        QByteArray list;
        QString status;
    } rows[] = {
        {10, "TarvekViewer2", "10", {"tarvekviewer", "cinvor"}, ("Favorites 10:\r\n" + root + "/10/m.wmv\r\n").toUtf8(), "Viewing Favorites Show"},
        {5, "TarvekViewer2", "5", {"tarvekviewer"}, "Favorites 5:\r\n", "Viewing Favorites Show"},
        {7, "TarvekViewer2", "<none>", {}, "Favorites 7:\r\n", ""},
        {0, "TarvekViewer", "1", {"tarvekviewer"}, "Favorites 11:\r\n", "Viewing Favorites Show"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.n);
        TestEnv::resetStore();
        set(QStringLiteral("Favorites"), root);
        clearStatus();
        (r.n ? d->mnuFav[r.n] : d->mnuFavGeneral)->trigger();
        EXPECT_EQ(started(), r.programs);
        EXPECT_EQ(get(r.key), r.code);
        EXPECT_EQ(movieList(), r.list);
        EXPECT_EQ(status(), r.status);
    }

    // A failed viewer start: its own title, the code taken back, the movies still played.
    clearStatus();
    launcher.answers[QStringLiteral("tarvekviewer")] = false;
    d->mnuFav[10]->trigger();
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Program Launch Error 122")});
    EXPECT_EQ(get(QStringLiteral("TarvekViewer2")), QStringLiteral("0"));
    EXPECT_EQ(started(), (QStringList{"tarvekviewer", "cinvor"}));
    EXPECT_EQ(status(), QStringLiteral("Viewing Favorites Show"));

    // The menu and the favourites bar run the same show: a movie list that cannot be written
    // starts no player on an older list, from either.
    launcher.answers.clear();
    blockFile(HandoverLists::movieListFile());
    for (auto show : {std::function<void()>([this] { d->mnuFav[10]->trigger(); }),
                      std::function<void()>([this] {
                          d->imgErrorTrap->hide();
                          d->imgViewFavorites2_Click();
                          d->lblSlot_Click(10);
                      })}) {
        clearStatus();
        show();
        EXPECT_EQ(titles(), QStringList{QStringLiteral("Movie List Write Error")});
        EXPECT_EQ(started(), QStringList{QStringLiteral("tarvekviewer")});
        EXPECT_EQ(status(), QString());
    }
}

TEST_F(DownloadHandoverTest, OpenWithViewerHandsTheCurrentFileOver)
{
    d->mnuOpenWithViewer->trigger();
    EXPECT_EQ(titles(), QStringList{QStringLiteral("File Not Found")});
    EXPECT_TRUE(launcher.calls.isEmpty());
    EXPECT_EQ(get(QStringLiteral("FilePath")), QStringLiteral("<none>"));

    const QString file = TestEnv::makeDir(QStringLiteral("dl-one")) + QStringLiteral("/a, b.mpg");
    d->txtFileName->setText(file);
    clearStatus();
    d->mnuOpenWithViewer->trigger();
    EXPECT_EQ(get(QStringLiteral("FilePath")), file);
    EXPECT_EQ(get(QStringLiteral("TarvekViewer")), QStringLiteral("12"));
    EXPECT_EQ(started(), QStringList{QStringLiteral("tarvekviewer")});
    EXPECT_EQ(status(), QStringLiteral("Viewing Single Image"));

    clearStatus();
    launcher.answers[QStringLiteral("tarvekviewer")] = false;
    d->mnuOpenWithViewer->trigger();
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Program Launch Error 122")});
    EXPECT_EQ(get(QStringLiteral("FilePath")), QString());
    EXPECT_EQ(get(QStringLiteral("TarvekViewer")), QStringLiteral("0"));
    EXPECT_EQ(status(), QString());

    launcher.answers.clear();
    clearStatus();
    d->mnuViewer->trigger();
    EXPECT_EQ(started(), QStringList{QStringLiteral("tarvekviewer")});
    EXPECT_EQ(status(), QStringLiteral("Tarvek Viewer Opening"));
}

TEST_F(DownloadHandoverTest, ToolButtonsStartOpenAndSay)
{
    // Magnifier: started from either button or the menu; a failed start gives its box only.
    for (QAction* item : {d->mnuLupeon}) {
        item->trigger();
        EXPECT_EQ(started(), QStringList{QStringLiteral("lupeon")});
        EXPECT_EQ(status(), QStringLiteral("Lupeon Opening"));
    }
    clearStatus();
    launcher.answers[QStringLiteral("lupeon")] = false;
    d->imgLupeon2_Click();
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Program Launch Error 12")});
    EXPECT_TRUE(dialogs.messages()[0].text.contains(Paths::program(QStringLiteral("lupeon"))));
    EXPECT_EQ(status(), QString());
    EXPECT_FALSE(Controls::isShown(d->imgLupeon2_pressed));

    // Save folder: read from the setting at each click; a missing one is named in the box.
    launcher.onPath[QStringLiteral("xdg-open")] = true;
    const QString dest = TestEnv::makeDir(QStringLiteral("dl-open"));
    for (const QString& folder : {dest + QStringLiteral("/gone"), dest}) {
        clearStatus();
        set(QStringLiteral("Destination"), folder);
        d->mnuSource->trigger();
        const bool there = folder == dest;
        EXPECT_EQ(titles(), there ? QStringList() : QStringList{QStringLiteral("Error Opening Target Folder")});
        EXPECT_EQ(status(), there ? QStringLiteral("Save To Folder Opening") : QString());
        if (there) {
            ASSERT_EQ(launcher.calls.size(), 1);
            EXPECT_EQ(launcher.calls[0].args, QStringList{dest});
        } else {
            EXPECT_TRUE(dialogs.messages()[0].text.contains(folder));
        }
    }

    // Wallpaper without a current entry: nothing after the pressed look.
    clearStatus();
    d->mnuWallpaper->trigger();
    EXPECT_TRUE(launcher.calls.isEmpty());
    EXPECT_EQ(status(), QString());

    // Help: the tips first, then the program's help page.
    clearStatus();
    d->mnuHelp->trigger();
    EXPECT_TRUE(frmTip::exists() && frmTip::instance().loaded());
    ASSERT_EQ(launcher.count(QStringLiteral("xdg-open")), 1);
    EXPECT_TRUE(launcher.calls.back().args.value(0).endsWith(QLatin1String("help/tarvekon.html")));
}

// ---- The just-downloaded show -----------------------------------------------------------------

TEST_F(DownloadHandoverTest, JustDownloadedShowWritesTheListsAndHandsThemOver)
{
    const QString dir = TestEnv::makeDir(QStringLiteral("dl-run"));
    auto at = [&](const QStringList& names) {
        QStringList out;
        for (const QString& n : names)
            out << dir + QLatin1Char('/') + n;
        return out;
    };
    const struct {
        const char* name;
        QStringList downloaded, movies;
        bool listFileBefore;
        QByteArray slides, movieBytes;
        QStringList programs;
        QString downloadList, code, status;
    } rows[] = {
        {"mixed: only .bmp/.jpg/.gif, case counting, in list order",
         at({"a.avi", "b.jpg", "c.JPG", "d.gif", "e.jpeg", "f.bmp.txt"}), at({"a.avi"}), true,
         crlf(at({"b.jpg", "d.gif", "f.bmp.txt"})), crlf(at({"a.avi"})), {"cinvor", "tarvekviewer"}, "True", "11",
         "Tarvek Viewer Opening"},
        {"commas, blanks, non-ASCII and duplicates stay as they are",
         at({"x, y.jpg", " lead.gif", QString::fromUtf8("Ünï cödé.bmp"), "x, y.jpg"}), {}, true,
         crlf(at({"x, y.jpg", " lead.gif", QString::fromUtf8("Ünï cödé.bmp"), "x, y.jpg"})), "<none>",
         {"tarvekviewer"}, "True", "11", "Tarvek Viewer Opening"},
        {"first use without a movie list still plays the movies", at({"m.wmv", "p.jpg"}), at({"m.wmv"}), false,
         crlf(at({"p.jpg"})), crlf(at({"m.wmv"})), {"cinvor", "tarvekviewer"}, "True", "11",
         "Tarvek Viewer Opening"},
        {"only movies: the player, no pictures", at({"m.avi", "n.mpg"}), at({"m.avi", "n.mpg"}), true, "old\r\n",
         crlf(at({"m.avi", "n.mpg"})), {"cinvor"}, "<none>", "<none>", "No Pictures To View"},
        {"nothing downloaded: nothing touched", {}, {}, false, "old\r\n", "<none>", {}, "<none>", "<none>",
         "No Pictures To View"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        TestEnv::resetStore();
        clearStatus();
        QFile::remove(HandoverLists::movieListFile());
        if (r.listFileBefore) {
            ASSERT_TRUE(HandoverLists::writeMovieList({3, {"/earlier/one.avi"}}));
        }
        // An older, longer list is replaced whole (or left alone when no picture was saved).
        ASSERT_TRUE(HandoverLists::writeSlideList({"old"}));
        fill(d->lstDownloaded, r.downloaded);
        fill(d->lstDownloaded2, r.movies);
        d->lblMovie->hide();
        d->mnuViewDL->trigger();
        EXPECT_EQ(slideList(), r.slides);
        EXPECT_EQ(movieList(), r.movieBytes == "<none>" && r.listFileBefore
                                   ? QByteArray("Favorites 3:\r\n/earlier/one.avi\r\n")
                                   : r.movieBytes);
        EXPECT_EQ(started(), r.programs);
        EXPECT_EQ(get(QStringLiteral("DownloadList")), r.downloadList);
        EXPECT_EQ(get(QStringLiteral("TarvekViewer")), r.code);
        EXPECT_EQ(status(), r.status);
        EXPECT_EQ(Controls::isShown(d->lblMovie), !r.movies.isEmpty());
        EXPECT_TRUE(dialogs.messages().isEmpty());
    }
}

TEST_F(DownloadHandoverTest, JustDownloadedShowKeepsTheListAsItWas)
{
    const QString dir = TestEnv::makeDir(QStringLiteral("dl-keep"));
    const QStringList files{dir + "/a.avi", dir + "/b.jpg", dir + "/c.gif", dir + "/d.avi"};
    fill(d->lstDownloaded, files);
    fill(d->lstDownloaded2, {});

    // During a run the list is disabled and the selection is the run's: both stay.
    d->lstDownloaded->setEnabled(false);
    {
        const QSignalBlocker block(d->lstDownloaded);
        d->lstDownloaded->setCurrentRow(3);
    }
    d->imgPicViewer->click();
    EXPECT_FALSE(d->lstDownloaded->isEnabled());
    EXPECT_EQ(d->lstDownloaded->currentRow(), 3);
    EXPECT_EQ(started(), QStringList{QStringLiteral("tarvekviewer")});

    // A playing show is stopped for the hand-over and plays on afterwards.
    d->lstDownloaded->setEnabled(true);
    d->cmdPause_Click();
    ASSERT_TRUE(d->showPlaying());
    const int row = d->lstDownloaded->currentRow();
    clearStatus();
    d->mnuViewDL->trigger();
    EXPECT_TRUE(d->showPlaying());
    EXPECT_TRUE(d->timerShow->enabled());
    EXPECT_EQ(row, 0);
    EXPECT_EQ(d->lstDownloaded->currentRow(), 1); // it plays on from the first picture
    EXPECT_TRUE(d->lstDownloaded->isEnabled());
    EXPECT_EQ(status(), QStringLiteral("Tarvek Viewer Opening"));
}

// A playing show restarts at its first picture wherever it stood, and the restart opens
// nothing: the movies go to the player once, from the hand-over itself.
TEST_F(DownloadHandoverTest, JustDownloadedShowRestartsAtItsFirstPicture)
{
    const QString dir = TestEnv::makeDir(QStringLiteral("dl-restart"));
    const struct {
        const char* name;
        QStringList names;
        int sitting;
        int first;
    } rows[] = {
        {"from the last entry", {"a.avi", "b.jpg", "c.jpg"}, 2, 1},
        {"from a movie entry", {"a.avi", "b.jpg", "c.jpg"}, 0, 1},
        {"from a later picture", {"a.avi", "b.jpg", "c.jpg", "d.avi"}, 2, 1},
        {"the only picture is the last entry", {"a.avi", "b.avi", "c.jpg"}, 0, 2},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        QStringList files, movies;
        for (const QString& n : r.names) {
            files << dir + QLatin1Char('/') + n;
            if (n.endsWith(QLatin1String(".avi")))
                movies << files.back();
            QFile out(files.back());
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(QByteArray(int(MovieList::kMinimumSize) + 10, 'x'));
        }
        if (d->showPlaying())
            d->cmdPause_Click();
        fill(d->lstDownloaded, files);
        fill(d->lstDownloaded2, movies);
        d->lstDownloaded->setEnabled(true);
        d->cmdPause_Click();
        ASSERT_TRUE(d->showPlaying());
        {
            const QSignalBlocker block(d->lstDownloaded);
            d->lstDownloaded->setCurrentRow(r.sitting);
        }
        QFile::remove(HandoverLists::movieListFile());
        ASSERT_TRUE(HandoverLists::writeMovieList({3, {"/earlier/one.avi"}}));
        clearStatus();

        d->mnuViewDL->trigger();
        EXPECT_EQ(started(), (QStringList{"cinvor", "tarvekviewer"}));
        EXPECT_EQ(movieList(), crlf(movies));
        EXPECT_TRUE(d->showPlaying());
        EXPECT_TRUE(d->timerShow->enabled());
        EXPECT_EQ(d->lstDownloaded->currentRow(), r.first);
        EXPECT_EQ(d->windowTitle(), frmDownload::caption(QStringLiteral("Playing %1 of %2").arg(r.first + 1).arg(files.size())));
        EXPECT_FALSE(d->indLD);
        EXPECT_TRUE(dialogs.messages().isEmpty());
    }
}

TEST_F(DownloadHandoverTest, JustDownloadedShowFailuresLeaveNothingArmed)
{
    const QString dir = TestEnv::makeDir(QStringLiteral("dl-fail"));
    fill(d->lstDownloaded, {dir + "/m.avi", dir + "/p.jpg"});
    fill(d->lstDownloaded2, {dir + "/m.avi"});

    // The viewer is missing: its box, both keys back to idle, no success text.
    launcher.answers[QStringLiteral("tarvekviewer")] = false;
    d->mnuViewDL->trigger();
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Program Launch Error 12")});
    EXPECT_EQ(get(QStringLiteral("DownloadList")), QStringLiteral("False"));
    EXPECT_EQ(get(QStringLiteral("TarvekViewer")), QStringLiteral("0"));
    EXPECT_EQ(status(), QString());
    EXPECT_EQ(slideList(), crlf({dir + "/p.jpg"}));

    // The player is missing: its own number, then the pictures go on as usual.
    TestEnv::resetStore();
    clearStatus();
    launcher.answers.clear();
    launcher.answers[QStringLiteral("cinvor")] = false;
    d->mnuViewDL->trigger();
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Movie Player Load Error 3456")});
    EXPECT_EQ(started(), (QStringList{"cinvor", "tarvekviewer"}));
    EXPECT_EQ(get(QStringLiteral("DownloadList")), QStringLiteral("True"));
    EXPECT_EQ(status(), QStringLiteral("Tarvek Viewer Opening"));

    // Neither list can be written: no program starts on an older list, no key is set.
    TestEnv::resetStore();
    clearStatus();
    launcher.answers.clear();
    blockFile(HandoverLists::movieListFile());
    blockFile(HandoverLists::slideListFile());
    d->mnuViewDL->trigger();
    EXPECT_EQ(titles(), (QStringList{"Movie List Write Error", "Slide Show List Write Error"}));
    EXPECT_TRUE(launcher.calls.isEmpty());
    EXPECT_EQ(get(QStringLiteral("DownloadList")), QStringLiteral("<none>"));
    EXPECT_EQ(get(QStringLiteral("TarvekViewer")), QStringLiteral("<none>"));
    EXPECT_EQ(status(), QString());
}

// ---- The downloaded list ---------------------------------------------------------------------

TEST_F(DownloadHandoverTest, SelectingAMovieHandsTheRunsMoviesToThePlayer)
{
    const QString dir = TestEnv::makeDir(QStringLiteral("dl-movies"));
    auto write = [&](const QString& name, int bytes) {
        QFile f(dir + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(bytes, 'x'));
    };
    write("a.avi", 300);
    write("b.avi", 256);
    write("c.avi", 255);
    write("p.MPG", 900);
    const QStringList movies{dir + "/a.avi", dir + "/b.avi", dir + "/c.avi"};
    fill(d->lstDownloaded, movies + QStringList{dir + "/p.MPG", dir + "/gone.avi"});
    fill(d->lstDownloaded2, movies);
    d->lstDownloaded->setEnabled(true);
    QFile::remove(HandoverLists::movieListFile());

    // A playable movie: all movies of the run, without a header; the caption names its place.
    Controls::setListIndex(d->lstDownloaded, 1);
    EXPECT_EQ(movieList(), crlf(movies));
    EXPECT_EQ(started(), QStringList{QStringLiteral("cinvor")});
    EXPECT_EQ(d->lblMovie->text(), QStringLiteral("Using Movie Player!"));
    EXPECT_EQ(d->windowTitle(), frmDownload::caption(QStringLiteral("Playing 2 of 5")));
    EXPECT_FALSE(d->lstDownloaded->isHidden());

    // Corrupt (255 bytes, or gone): the notice every time, the error counted once per entry.
    const int before = d->varDownloadErrors;
    for (int pass = 0; pass < 3; ++pass)
        for (int row : {2, 4}) {
            Controls::setListIndex(d->lstDownloaded, row);
            EXPECT_EQ(d->lblMovie->text(), QStringLiteral("Corrupt Media File!"));
        }
    EXPECT_EQ(d->varDownloadErrors, before + 2);
    EXPECT_EQ(d->lblError->text(), QStringLiteral("Download Errors: %1").arg(before + 2));
    EXPECT_EQ(started(), QStringList{QStringLiteral("cinvor")});

    // An upper-case extension is a picture: no player.
    launcher.calls.clear();
    Controls::setListIndex(d->lstDownloaded, 3);
    EXPECT_TRUE(launcher.calls.isEmpty());

    // The player is missing: its box under 3457, and the caption stays.
    launcher.answers[QStringLiteral("cinvor")] = false;
    d->setWindowTitle(frmDownload::caption());
    Controls::setListIndex(d->lstDownloaded, 0);
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Movie Player Load Error 3457")});
    EXPECT_EQ(d->windowTitle(), frmDownload::caption());

    // The list cannot be written: the player is not started on an older one.
    clearStatus();
    launcher.answers.clear();
    blockFile(HandoverLists::movieListFile());
    Controls::setListIndex(d->lstDownloaded, 1);
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Movie List Write Error")});
    EXPECT_TRUE(launcher.calls.isEmpty());
}

TEST_F(DownloadHandoverTest, TheRightButtonOnTheListLeavesTheSelectionAlone)
{
    const QString dir = TestEnv::makeDir(QStringLiteral("dl-right"));
    QStringList movies;
    for (const char* name : {"a.avi", "b.avi"}) {
        QFile f(dir + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(300, 'x'));
        movies << f.fileName();
    }
    fill(d->lstDownloaded, movies);
    fill(d->lstDownloaded2, movies);
    d->lstDownloaded->setEnabled(true);
    d->lstDownloaded->show();
    Controls::setListIndex(d->lstDownloaded, 0);
    launcher.calls.clear();
    QListWidget* l = d->lstDownloaded;
    const auto at = [l](int row) { return l->visualItemRect(l->item(row)).center(); };

    // The right button only opens the menu: no other entry chosen, no player started.
    QTest::mouseClick(l->viewport(), Qt::RightButton, {}, at(1));
    EXPECT_EQ(l->currentRow(), 0);
    EXPECT_TRUE(launcher.calls.isEmpty());

    // A left click on the entry already chosen chooses it again.
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, at(0));
    EXPECT_EQ(started(), QStringList{QStringLiteral("cinvor")});
}

// ---- The command menu ---------------------------------------------------------------------------

TEST_F(DownloadHandoverTest, CommandMenuItemsFollowTheWindowsState)
{
    enum St { Shown, Greyed, Hidden };
    auto state = [](const QAction* a) { return !a->isVisible() ? Hidden : a->isEnabled() ? Shown : Greyed; };
    const QStringList one{TestEnv::makeDir(QStringLiteral("dl-menu")) + "/a.jpg"};
    const struct {
        const char* name;
        bool run;
        QStringList list;
        bool playing, fromList;
        St play, pause, steps, runItems, power, fileItems;
    } rows[] = {
        {"run, list empty", true, {}, false, false, Hidden, Hidden, Hidden, Shown, Greyed, Greyed},
        {"run, list not empty", true, one, false, false, Hidden, Hidden, Hidden, Shown, Greyed, Shown},
        {"no run, list empty", false, {}, false, false, Greyed, Greyed, Greyed, Hidden, Greyed, Greyed},
        {"no run, show not playing", false, one, false, false, Shown, Hidden, Shown, Hidden, Shown, Shown},
        {"no run, show playing", false, one, true, false, Hidden, Shown, Shown, Hidden, Shown, Shown},
        {"from the list, not playing", false, one, false, true, Shown, Shown, Shown, Hidden, Shown, Shown},
        {"from the list, playing", false, one, true, true, Shown, Shown, Shown, Hidden, Shown, Shown},
        {"from the list, run", true, one, false, true, Hidden, Hidden, Hidden, Shown, Greyed, Shown},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        fill(d->lstDownloaded, r.list);
        d->cmdPauseDownload->setVisible(r.run);
        d->cmdPause->setText(r.playing ? QStringLiteral("II") : QStringLiteral("V"));
        d->ShowPictureMenu(r.fromList);
        EXPECT_EQ(state(d->mnuPlay), r.play);
        EXPECT_EQ(state(d->mnuPause), r.pause);
        EXPECT_EQ(state(d->mnuNext), r.steps);
        EXPECT_EQ(state(d->mnuPrevious), r.steps);
        EXPECT_EQ(state(d->mnuCancel2), r.runItems);
        EXPECT_EQ(state(d->mnuPause2), r.runItems);
        EXPECT_EQ(state(d->mnuPower), r.power);
        for (const QAction* a : {d->mnuOpenWith->menuAction(), d->mnuView, d->mnuWallpaper, d->mnuCopy})
            EXPECT_EQ(state(a), r.fileItems) << a->text().toStdString();
        for (const QAction* a : {d->mnuOpenWithViewer, d->mnuSource, d->mnuFavorites, d->mnuViewDL, d->mnuViewFiles,
                                 d->mnuViewMovies, d->mnuLog, d->mnuLupeon, d->mnuViewer, d->mnuHelp, d->mnuReturn})
            EXPECT_EQ(state(a), Shown) << a->text().toStdString();
    }
    d->cmdPause->setText(QStringLiteral("V"));
    d->cmdPauseDownload->hide();
    for (const char* size : {"<", ">"}) {
        d->cmdSize->setText(QLatin1String(size));
        d->ShowPictureMenu(false);
        EXPECT_EQ(d->mnuResizeForm->text(),
                  *size == '<' ? QStringLiteral("Shrink Program Size") : QStringLiteral("Enlarge Program Size"));
    }

    // Openers: the picture's right button only once something was saved; imgLog always.
    fill(d->lstDownloaded, {});
    d->Picture1->show();
    d->Image1_MouseDown(Qt::RightButton);
    EXPECT_FALSE(d->mnuPopUp2->isVisible());
    d->imgLog->click();
    EXPECT_TRUE(d->mnuPopUp2->isVisible());
    d->mnuPopUp2->hide();
    fill(d->lstDownloaded, one);
    d->Image1_MouseDown(Qt::LeftButton);
    EXPECT_FALSE(d->mnuPopUp2->isVisible());
    d->Image1_MouseDown(Qt::RightButton);
    EXPECT_TRUE(d->mnuPopUp2->isVisible());
    d->mnuPopUp2->hide();
}

TEST_F(DownloadHandoverTest, MenuCommandsChooseCopyAndLog)
{
    // Choose Program: nothing to choose from, then nothing chosen.
    d->mnuChoose->trigger();
    EXPECT_EQ(status(), QStringLiteral("No Files On List"));
    EXPECT_EQ(dialogs.beeps(), 1);
    const QString folder = TestEnv::makeDir(QStringLiteral("dl-choose"));
    for (const char* name : {"/a.jpg", "/show.gif"}) {
        QFile f(folder + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    fill(d->lstDownloaded, {folder + "/a.jpg"});
    d->lstDownloaded->setEnabled(true);
    d->mnuChoose->trigger();
    EXPECT_EQ(status(), QStringLiteral("No File Selected"));

    // The open-with dialog for the selected entry; during a run (list disabled) for the file on show.
    auto dialogFiles = [] {
        QStringList out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dlg = qobject_cast<OpenWithDialog*>(w)) {
                out << dlg->file();
                delete dlg;
            }
        return out;
    };
    const QString chosen = d->lstDownloaded->item(0)->text();
    {
        const QSignalBlocker block(d->lstDownloaded);
        d->lstDownloaded->setCurrentRow(0);
    }
    d->mnuChoose->trigger();
    EXPECT_EQ(dialogFiles(), QStringList{chosen});
    EXPECT_EQ(status(), QStringLiteral("Open File With"));
    d->lstDownloaded->setEnabled(false);
    d->txtFileName->setText(folder + "/show.gif");
    d->mnuChoose->trigger();
    EXPECT_EQ(dialogFiles(), QStringList{folder + "/show.gif"});
    // The open-with layer fails (no file name; a file that is gone): the box, never "Open File With".
    for (const QString& failing : {QString(), folder + "/gone.gif"}) {
        SCOPED_TRACE(failing.toStdString());
        dialogs.clear();
        d->txtFileName->setText(failing);
        d->mnuChoose->trigger();
        EXPECT_EQ(titles(), QStringList{QStringLiteral("Open With Error 873")});
        EXPECT_EQ(status(), QStringLiteral("Open With - Error"));
        EXPECT_TRUE(dialogFiles().isEmpty());
    }
    d->txtFileName->clear();

    // Copy: the picture on show, not the file's path.
    QPixmap picture(7, 5);
    picture.fill(Qt::red);
    d->Image1->setPixmap(picture);
    d->mnuCopy->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(7, 5));
    d->Image1->setPixmap(QPixmap());
    d->mnuCopy->trigger();
    EXPECT_TRUE(QGuiApplication::clipboard()->image().isNull());

    // Site log: missing, then opened by the desktop with its path as one argument.
    const QString log = Paths::dataFile(QStringLiteral("sitelog.txt"));
    QFile::remove(log);
    clearStatus();
    d->mnuLog->trigger();
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Log File Not Found")});
    touch(Paths::dataDir(), {QStringLiteral("sitelog.txt")});
    launcher.onPath[QStringLiteral("xdg-open")] = true;
    clearStatus();
    d->mnuLog->trigger();
    EXPECT_TRUE(titles().isEmpty());
    ASSERT_EQ(launcher.calls.size(), 1);
    EXPECT_EQ(launcher.calls[0].args, QStringList{log});
}

// ---- Web link opening ---------------------------------------------------------------------------

TEST_F(DownloadHandoverTest, SavedFilesOpenInTheBrowserChain)
{
    const QString file = TestEnv::makeDir(QStringLiteral("dl-web")) + QStringLiteral("/a b, c.jpg");
    const QString url = QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
    const QString prefs = Paths::dataFile(QStringLiteral("prefs.txt"));
    fill(d->lstDownloaded, {file});
    d->Picture1->hide();
    d->txtFileName->setText(file);

    // The desktop's browser: the file as one argument, and the status.
    launcher.onPath[QStringLiteral("xdg-open")] = true;
    QFile::remove(prefs);
    d->mnuView->trigger();
    ASSERT_EQ(launcher.calls.size(), 1);
    EXPECT_EQ(launcher.calls[0].args, QStringList{url});
    EXPECT_EQ(status(), QStringLiteral("Opening Current Picture"));
    EXPECT_EQ(bytesOf(prefs), QByteArray("<none>"));

    // No outside browser: prefs.txt holds the address alone, the small browser starts, no status.
    launcher.onPath.clear();
    clearStatus();
    ASSERT_TRUE(TextFiles::writeLines(prefs, {"one", "two"}));
    d->Image15->click();
    EXPECT_EQ(started(), QStringList{QStringLiteral("navello")});
    EXPECT_EQ(bytesOf(prefs), (url + "\r\n").toUtf8());
    EXPECT_EQ(status(), QString());
    EXPECT_FALSE(Controls::isShown(d->Image16));

    // Nothing starts: the picture's box and failure status; the list's box and no status.
    launcher.answers[QStringLiteral("navello")] = false;
    clearStatus();
    d->imgViewImage->click();
    EXPECT_EQ(titles(), QStringList{QStringLiteral("File Read Error 968")});
    EXPECT_EQ(status(), QStringLiteral("Error Opening Picture!"));
    clearStatus();
    d->lstDownloaded->setEnabled(true);
    {
        const QSignalBlocker block(d->lstDownloaded);
        d->lstDownloaded->setCurrentRow(0);
    }
    d->lstDownloaded_DblClick();
    EXPECT_EQ(titles(), QStringList{QStringLiteral("File Read Error 3")});
    EXPECT_EQ(status(), QString());

    // Guards: the list during a run or behind the start picture, and an empty file line, open
    // nothing and say nothing; the start picture with an empty list says the picture is disabled.
    launcher.answers.clear();
    clearStatus();
    d->lstDownloaded->setEnabled(false);
    d->lstDownloaded_DblClick();
    d->lstDownloaded->setEnabled(true);
    d->Picture1->show();
    d->lstDownloaded_DblClick();
    d->Picture1->hide();
    d->txtFileName->clear();
    d->Image1_DblClick();
    EXPECT_TRUE(launcher.calls.isEmpty());
    EXPECT_EQ(status(), QString());
    EXPECT_TRUE(dialogs.messages().isEmpty());
    fill(d->lstDownloaded, {});
    d->Picture1->show();
    d->txtFileName->setText(file);
    d->Image1_DblClick();
    EXPECT_TRUE(launcher.calls.isEmpty());
    EXPECT_EQ(status(), QStringLiteral("Open Picture Disabled"));
}

// A saved picture on a desktop whose opener finds no browser, where the small browser cannot
// start either: the opener starts ("Opening Current Picture"), fails a moment later, and then
// the status is taken back, the picture's box comes, nothing waiting for it, and once it is
// closed, the failure status.
TEST_F(DownloadHandoverTest, APictureNoBrowserTakesIsToldOnceTheOpenerHasFailed)
{
    const QString file = TestEnv::makeDir(QStringLiteral("dl-web")) + QStringLiteral("/a.jpg");
    ASSERT_TRUE(TextFiles::writeLines(file, {QStringLiteral("a picture")}));
    fill(d->lstDownloaded, {file});
    d->Picture1->hide();
    d->txtFileName->setText(file);
    const DesktopWithoutBrowser desktop;
    RecordedSuiteStarts starts;
    starts.starts = false;
    d->Image1_DblClick();
    EXPECT_EQ(status(), QStringLiteral("Opening Current Picture"));
    EXPECT_EQ(titles(), QStringList());
    // The box comes as the openers' ends are heard, or never.
    ASSERT_TRUE(QTest::qWaitFor([&] { return starts.openersDone(); }, 120000)) << "the openers' ends were never heard";
    EXPECT_EQ(starts.started, QStringList{QStringLiteral("navello")});
    EXPECT_EQ(titles(), QStringList{QStringLiteral("File Read Error 968")});
    EXPECT_FALSE(dialogs.calls.first().waited);
    EXPECT_EQ(status(), QString());
    dialogs.closeNotices();
    EXPECT_EQ(status(), QStringLiteral("Error Opening Picture!"));
}
