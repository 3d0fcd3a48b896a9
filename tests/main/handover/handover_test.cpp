// The main window's hand-over commands: companion starts, save-folder and favourites shows,
// the favourites folder, the save folder, the site log and the online help.
#include "tests/main/MainFixture.h"

#include "engines/show/LocalNames.h"
#include "platform/Controls.h"
#include "shared/HandoverLists.h"
#include "shared/SuiteInfo.h"
#include "tests/main/handover/Files.h"
#include "tests/support/StandInOpener.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <functional>

namespace {

using HandoverFiles::bytesOf;
using HandoverFiles::touch;

// Only a hang reaches it.
constexpr int kHangMs = 60000;



// Raw bytes, so the checks see the CRLF line ends and the path bytes exactly as stored.
QByteArray movieList() { return bytesOf(HandoverLists::movieListFile()); }

class HandoverTest : public MainTest {
protected:
    // Programs started, in order.
    QStringList started() const
    {
        // A failed start is listed too: the launcher records the call before the caller acts on
        // its answer, and the failure tests below rely on that.
        QStringList out;
        for (const auto& c : launcher.calls)
            out << c.program;
        return out;
    }
    // A folder of the test's own with the given files.
    QString folderWith(const QString& name, const QStringList& files)
    {
        const QString dir = TestEnv::makeDir(name);
        touch(dir, files);
        return dir;
    }
};

} // namespace

TEST_F(HandoverTest, SaveFolderShowsHandTheSettingsFolderToViewerAndPlayer)
{
    // One file per movie extension, x.AVI and p.JPG in upper case to show that case does not
    // matter, and sub.jpg.txt, whose last extension is not a picture's.
    const QString dest = folderWith(QStringLiteral("dest"),
                                    {"a.mpeg", "b.mpg", "x.AVI", "y.wmv", "p.JPG", "sub.jpg.txt"});
    touch(dest + QStringLiteral("/sub"), {"deep.gif"});
    set(QStringLiteral("Destination"), dest);
    // The box names another folder than the Destination setting, so a show that read the box would
    // find none of these files.
    f().txtToFolder->setText(QStringLiteral("/elsewhere"));

    f().mnuViewDownloadedFiles->trigger();
    // The viewer is started without arguments; what it should show is left for it in this setting,
    // 11 for the save folder.
    EXPECT_EQ(get(QStringLiteral("TarvekViewer")), QStringLiteral("11"));
    EXPECT_EQ(get(QStringLiteral("DownloadList")), QStringLiteral("<none>"));
    ASSERT_EQ(started(), QStringList{QStringLiteral("tarvekviewer")});
    EXPECT_EQ(launcher.calls[0].show, Launcher::Show::Normal);
    EXPECT_TRUE(launcher.calls[0].args.isEmpty());

    f().mnuViewDownloadedMovies->trigger();
    // The list has no heading line here, unlike the favourites shows. Its order is wmv, mpg, mpeg,
    // avi, which is neither the order of the names nor that of creation, and x.AVI keeps its case.
    EXPECT_EQ(movieList(), (dest + "/y.wmv\r\n" + dest + "/b.mpg\r\n" + dest + "/a.mpeg\r\n" + dest
                            + "/x.AVI\r\n").toUtf8());
    // The launcher was not cleared, so the viewer from the first command is still at the front.
    EXPECT_EQ(started(), (QStringList{"tarvekviewer", "cinvor"}));
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(HandoverTest, SaveFolderShowsWithNothingToShow)
{
    // Pictures only in a sub-folder, and a folder that is not there: nothing found either way.
    const QString dest = folderWith(QStringLiteral("empty-dest"), {"note.txt"});
    // These would match by extension, so finding nothing proves that the search stays in the top
    // folder.
    touch(dest + QStringLiteral("/sub"), {"a.jpg", "m.avi"});
    for (const QString& folder : {dest, dest + QStringLiteral("/missing")}) {
        SCOPED_TRACE(folder.toStdString());
        dialogs.clear();
        launcher.calls.clear();
        set(QStringLiteral("Destination"), folder);
        // An old entry is planted first; the empty list checked below can then only come from the
        // movie command rewriting the file.
        HandoverLists::writeMovieList({3, {"/old.avi"}});
        f().mnuViewDownloadedFiles_Click();
        f().mnuViewDownloadedMovies_Click();
        EXPECT_TRUE(started().isEmpty());
        // With no pictures the viewer's code must stay unset, or a viewer started later would act
        // on a show that did not happen.
        EXPECT_EQ(get(QStringLiteral("TarvekViewer")), QStringLiteral("<none>"));
        EXPECT_EQ(movieList(), QByteArray()); // rewritten, empty
        // Stops here if a box is absent, since the lines below index both. The picture box comes
        // first because that command ran first.
        ASSERT_EQ(dialogs.messages().size(), 2);
        EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("No pictures found to view in downloaded folder!"));
        EXPECT_EQ(dialogs.messages()[1].text, QStringLiteral("No movies found to view in downloaded folder!"));
        for (const MessageRequest& m : dialogs.messages()) {
            EXPECT_EQ(m.title, QStringLiteral("No Files Found"));
            EXPECT_EQ(Mb::icon(m.style), Mb::Information);
        }
    }
}

TEST_F(HandoverTest, FailedStartsSayWhatFailedAndLeaveNoCodeArmed)
{
    // One picture and one movie, so that the two save-folder rows get as far as starting a program
    // instead of ending in the nothing-found box.
    const QString dest = folderWith(QStringLiteral("fail-dest"), {"a.jpg", "m.avi"});
    set(QStringLiteral("Destination"), dest);
    const struct {
        QAction* item;
        const char* program;
        const char* title;
        int icon;
        // Only the beginning of the text is compared; the program's path further on depends on the
        // test's folders and is checked apart.
        const char* textPart;
    } rows[] = {
        {f().mnuViewer, "tarvekviewer", "Program Launch Error 12", Mb::Critical, "The Web Tarvek Viewer program is not installed"},
        {f().mnuLupeon, "lupeon", "Program Launch Error 12", Mb::Critical, "The Web Tarvek Lupeon program is not installed"},
        {f().mnuAssistant, "tarvekassistant", "Program Launch Error 129", Mb::Critical, "The Web Tarvek Assistant program is not installed"},
        {f().mnuMovie, "cinvor", "Movie Player Load Error 3458", Mb::Exclamation, "Error opening the tarvek movie player."},
        {f().mnuViewDownloadedFiles, "tarvekviewer", "Program Launch Error 12", Mb::Critical, "The Web Tarvek Viewer program"},
        {f().mnuViewDownloadedMovies, "cinvor", "Movie Player Load Error 3458", Mb::Exclamation, "Error opening the tarvek movie player."},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.item->text().toStdString());
        dialogs.clear();
        launcher.calls.clear();
        const QString program = QString::fromLatin1(r.program);
        // Makes this one program fail to start. The answer is removed right after the trigger, so
        // each row fails by its own entry alone.
        launcher.answers[program] = false;
        r.item->trigger();
        launcher.answers.remove(program);
        EXPECT_EQ(started(), QStringList{program});
        ASSERT_EQ(dialogs.messages().size(), 1);
        const MessageRequest m = dialogs.messages()[0];
        EXPECT_EQ(m.title, QLatin1String(r.title));
        EXPECT_EQ(Mb::icon(m.style), r.icon);
        EXPECT_TRUE(m.text.startsWith(QLatin1String(r.textPart))) << m.text.toStdString();
        // The critical boxes give the program's full path in brackets, and the sentence after it
        // says "viewer program" for the other companions too. The movie player's box is not held
        // to this.
        if (r.icon == Mb::Critical) {
            EXPECT_TRUE(m.text.contains(Paths::program(program) + QStringLiteral(") If the viewer program is missing")));
        }
    }
    // The save-folder show armed the viewer's code and took it back when the start failed.
    EXPECT_EQ(get(QStringLiteral("TarvekViewer")), QStringLiteral("0"));
}

TEST_F(HandoverTest, FavouritesShowsHandEachCategoryOver)
{
    const QString root = TestEnv::makeDir(QStringLiteral("favs"));
    set(QStringLiteral("Favorites"), root);
    // The four places cover the cases: category 2 has a picture and a movie, 4 a movie only, 6
    // neither, and the root's own files belong to the general show. touch makes the category
    // folders as it goes.
    touch(root + QStringLiteral("/2"), {"p.gif", "m.mpg"});
    touch(root + QStringLiteral("/4"), {"only.avi"});
    touch(root + QStringLiteral("/6"), {"readme.txt"});
    touch(root, {"g.bmp", "g.wmv"});
    const struct {
        int n; // 0 = general
        QString code;       // TarvekViewer2 ("1".."10"), or TarvekViewer for the general show
        QStringList programs;
        // The heading is written even when no movie follows, so an empty category still replaces
        // the previous list. The general show is headed 11, although its viewer code is 1.
        QByteArray list;
    } rows[] = {
        {2, "2", {"tarvekviewer", "cinvor"}, ("Favorites 2:\r\n" + root + "/2/m.mpg\r\n").toUtf8()},
        {4, "<none>", {"cinvor"}, ("Favorites 4:\r\n" + root + "/4/only.avi\r\n").toUtf8()},
        {6, "<none>", {}, "Favorites 6:\r\n"},
        {10, "<none>", {}, "Favorites 10:\r\n"},   // folder 10 is not there
        {0, "1", {"tarvekviewer", "cinvor"}, ("Favorites 11:\r\n" + root + "/g.wmv\r\n").toUtf8()},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.n);
        TestEnv::resetStore();
        set(QStringLiteral("Favorites"), root);
        launcher.calls.clear();
        // mnuFav is indexed by category number, 1 to 10, with no shift; the general show has an
        // action of its own.
        if (r.n == 0)
            f().mnuFavGeneral->trigger();
        else
            f().mnuFav[r.n]->trigger();
        EXPECT_EQ(started(), r.programs);
        EXPECT_EQ(get(r.n == 0 ? QStringLiteral("TarvekViewer") : QStringLiteral("TarvekViewer2")), r.code);
        EXPECT_EQ(movieList(), r.list);
        // A later "Movie Viewer" plays the list as it was left.
        launcher.calls.clear();
        f().mnuMovie->trigger();
        EXPECT_EQ(started(), QStringList{QStringLiteral("cinvor")});
        EXPECT_EQ(movieList(), r.list);
    }
    // The boxes were not cleared between rows, so this covers them all: a favourites show with
    // nothing in it stays silent, where the save-folder shows put up a box.
    EXPECT_TRUE(dialogs.messages().isEmpty());

    // A failed viewer start takes the category code back; the movies still go to the player.
    launcher.calls.clear();
    launcher.answers[QStringLiteral("tarvekviewer")] = false;
    f().mnuFav[2]->trigger();
    EXPECT_EQ(started(), (QStringList{"tarvekviewer", "cinvor"}));
    // The last row reset the store and wrote only TarvekViewer, so this 0 comes from the failed
    // start just made.
    EXPECT_EQ(get(QStringLiteral("TarvekViewer2")), QStringLiteral("0"));
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Program Launch Error 12")});
}

// A favourites root and a data folder named by bytes that are not UTF-8 are used as named: a
// category's pictures and movies are found there and handed over, the movie list names them by
// their bytes, and the site log there opens.
TEST_F(HandoverTest, FoldersNamedByAnyBytesAreHandedOverAsNamed)
{
    const QByteArray base = QFile::encodeName(TestEnv::makeDir(QStringLiteral("bytes")));
    // Neither name is valid UTF-8: 0xff and 0xfe cannot occur in it, and 0xe9 would need
    // continuation bytes where an "s" follows. That "s" is no hex digit, so it also ends the
    // escape as intended.
    const QByteArray data = base + "/dat\xff\xfe", root = base + "/fav\xe9s";
    // Made with the system call, so the bytes reach the disk without passing through QString. The
    // root must come before its folder 3, as mkdir creates one level only.
    for (const QByteArray& d : {data, root, root + "/3"})
        ASSERT_EQ(::mkdir(d.constData(), 0700), 0) << d.constData();
    for (const QByteArray& file : {root + "/3/p.jpg", root + "/3/m\xff.avi", data + "/sitelog.txt"}) {
        const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0) << file.constData();
        ::close(fd);
    }
    // The environment belongs to the whole process, so the old data folder is put back at the end
    // for the tests that follow.
    const QByteArray savedData = qgetenv("TARVEK_DATA_DIR");
    qputenv("TARVEK_DATA_DIR", data);
    set(QStringLiteral("Favorites"), LocalNames::decode(root));

    f().mnuFav[3]->trigger();
    EXPECT_EQ(started(), (QStringList{"tarvekviewer", "cinvor"}));
    QByteArray list;
    // Read by its raw path, so the check does not lean on the name decoding it is testing. If the
    // file cannot be opened, the list stays empty and the comparison fails.
    if (const int fd = ::open((data + "/mplayer.txt").constData(), O_RDONLY | O_CLOEXEC); fd >= 0) {
        char buffer[512];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
            list.append(buffer, n);
        ::close(fd);
    }
    // Both odd bytes, 0xe9 in the folder and 0xff in the file name, must come through unchanged,
    // neither replaced nor turned into UTF-8 sequences.
    EXPECT_EQ(list, "Favorites 3:\r\n" + root + "/3/m\xff.avi\r\n");

    launcher.calls.clear();
    launcher.onPath[QStringLiteral("xdg-open")] = true;
    f().mnuViewLogFile->trigger();
    EXPECT_TRUE(dialogs.messages().isEmpty()) << titles().join(QLatin1Char(',')).toStdString();
    ASSERT_EQ(launcher.calls.size(), 1);
    // encode must undo decode to give the same bytes back. value(0) yields an empty string when
    // there is no argument, so that case fails the comparison instead of reading out of range.
    EXPECT_EQ(LocalNames::encode(launcher.calls[0].args.value(0)), data + "/sitelog.txt");
    qputenv("TARVEK_DATA_DIR", savedData);
}

TEST_F(HandoverTest, FavouritesShowsWithoutARootOrWithoutAList)
{
    // The first and last category and the general show; each must stop at the missing root before
    // starting a program or writing a list.
    for (QAction* item : {f().mnuFav[1], f().mnuFav[10], f().mnuFavGeneral}) {
        dialogs.clear();
        item->trigger();
        ASSERT_EQ(titles(), QStringList{QStringLiteral("No Sorted Favorites Saved")});
        EXPECT_TRUE(dialogs.messages()[0].text.contains(QLatin1String("catagorize")));
    }
    EXPECT_TRUE(launcher.calls.isEmpty());
    EXPECT_FALSE(QFile::exists(HandoverLists::movieListFile()));

    // The list cannot be written: the player is not started on an old list.
    const QString root = TestEnv::makeDir(QStringLiteral("favs-nolist"));
    // A movie but no picture, so the viewer has no part in this and the empty launcher record
    // speaks for the player alone.
    touch(root + QStringLiteral("/3"), {"m.avi"});
    set(QStringLiteral("Favorites"), root);
    // A folder takes the list file's name, so it cannot be opened for writing. Its sub-folder
    // keeps it from being removed as an empty one.
    QDir().mkpath(HandoverLists::movieListFile() + QStringLiteral("/blocked"));
    dialogs.clear();
    f().mnuFav[3]->trigger();
    f().mnuViewDownloadedMovies->trigger();
    EXPECT_TRUE(launcher.calls.isEmpty());
    // One box for each command: the write error ends it, with no further box about movies not
    // found.
    EXPECT_EQ(titles(), (QStringList{"Movie List Write Error", "Movie List Write Error"}));
    EXPECT_TRUE(dialogs.messages()[0].text.contains(HandoverLists::movieListFile()));
    // Frees the name again, so that a list can be written there later.
    QDir(HandoverLists::movieListFile()).removeRecursively();
}

TEST_F(HandoverTest, CategoryCaptionsComeFromTheNamesAtLoad)
{
    set(QStringLiteral("Category4"), QStringLiteral("Cats"));
    set(QStringLiteral("Category5"), QStringLiteral("Add To Sorted Favorites #5"));
    set(QStringLiteral("Category6"), QStringLiteral("add to sorted favorites #6"));
    // Called directly to rebuild the captions from the names just stored.
    f().subUpdateMenu();
    EXPECT_EQ(f().mnuFav[4]->text(), QStringLiteral("View Cats"));
    // A name still in its default form loses "Add To " before "View " is put in front. The match
    // is case-sensitive, so the lower-case name for 6 is treated as the user's own and kept whole.
    EXPECT_EQ(f().mnuFav[5]->text(), QStringLiteral("View Sorted Favorites #5"));
    EXPECT_EQ(f().mnuFav[6]->text(), QStringLiteral("View add to sorted favorites #6"));
    // A later rename shows at the next load only.
    set(QStringLiteral("Category4"), QStringLiteral("Dogs"));
    EXPECT_EQ(f().mnuFav[4]->text(), QStringLiteral("View Cats"));
}

TEST_F(HandoverTest, SettingAndOpeningTheFavouritesFolder)
{
    // No root: opening turns into setting up; a cancelled dialog changes nothing.
    f().mnuFavoritesFolder->trigger();
    // calls holds message boxes and folder dialogs together in the order shown, so the notice is 0
    // and the dialog 1. No folder was queued, which counts as a cancel.
    ASSERT_EQ(dialogs.calls.size(), 2);
    EXPECT_EQ(dialogs.calls[0].request.title, QStringLiteral("Set Up Favorites Folder"));
    EXPECT_EQ(Mb::icon(dialogs.calls[0].request.style), Mb::Information);
    EXPECT_EQ(dialogs.calls[1].kind, ScriptedDialogs::Call::Folder);
    EXPECT_EQ(dialogs.calls[1].request.title, QStringLiteral("Select Favorites Folder Location"));
    EXPECT_EQ(get(QStringLiteral("Favorites")), QStringLiteral("<none>"));

    // Chosen: the root and its ten folders; a folder already there is kept as it is.
    const QString root = TestEnv::makeDir(QStringLiteral("chosen-root")) + QStringLiteral("/favs");
    // Creates the root and its folder 3 beforehand; setting up must cope with folders that exist
    // and leave their files alone.
    touch(root + QStringLiteral("/3"), {"keep.jpg"});
    dialogs.clear();
    // The answer for the next folder dialog. It is used up by this command, so the later trigger
    // is cancelled again.
    dialogs.queueFolder(root);
    f().mnuToFavoritesFolder->trigger();
    EXPECT_EQ(get(QStringLiteral("Favorites")), root);
    for (int n = 1; n <= 10; ++n)
        EXPECT_TRUE(QFileInfo(root + QStringLiteral("/%1").arg(n)).isDir()) << n;
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/3/keep.jpg")));

    // A root set: the change box, then the dialog; cancel keeps the root.
    dialogs.clear();
    f().mnuToFavoritesFolder->trigger();
    EXPECT_EQ(dialogs.calls[0].request.title, QStringLiteral("Change Favorites Folder"));
    EXPECT_EQ(Mb::icon(dialogs.calls[0].request.style), Mb::Exclamation);
    EXPECT_EQ(get(QStringLiteral("Favorites")), root);

    // Opening shows the root with the desktop's opener, the path as one argument.
    launcher.onPath[QStringLiteral("xdg-open")] = true;
    dialogs.clear();
    f().mnuFavoritesFolder->trigger();
    // With a root set, opening goes straight to the opener, without the set-up notice or dialog
    // seen at the start.
    EXPECT_TRUE(dialogs.calls.isEmpty());
    ASSERT_EQ(launcher.calls.size(), 1);
    EXPECT_EQ(launcher.calls[0].program, QStringLiteral("xdg-open"));
    EXPECT_EQ(launcher.calls[0].args, QStringList{root});
}

TEST_F(HandoverTest, SaveFolderBoxOpensAndFollowsItsText)
{
    launcher.onPath[QStringLiteral("xdg-open")] = true;
    // The space in the name shows that the path is passed whole: split, it would arrive as two
    // arguments.
    const QString folder = TestEnv::makeDir(QStringLiteral("save to"));
    f().txtToFolder->setText(folder);
    EXPECT_EQ(f().txtToFolder->toolTip(), folder);
    set(QStringLiteral("Destination"), QStringLiteral("/not/this/one"));
    // Opening goes by the text in the box, not by the Destination setting, the reverse of the
    // save-folder shows.
    f().mnuOpenFolder->trigger();
    ASSERT_EQ(launcher.calls.size(), 1);
    EXPECT_EQ(launcher.calls[0].args, QStringList{folder});

    // A click on the box chooses the folder, except while a search runs.
    f().lblSearching->show();
    f().txtToFolder_Click();
    EXPECT_TRUE(dialogs.calls.isEmpty());
    f().lblSearching->hide();
    f().txtToFolder_Click();
    ASSERT_EQ(dialogs.calls.size(), 1);
    EXPECT_EQ(dialogs.calls[0].request.title, QStringLiteral("Select Save To Folder Location"));
    // The unanswered dialog counts as cancelled, and a cancel must pass without a message.
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(HandoverTest, SiteLogOpensInTheEditorOrSaysWhereItWouldBe)
{
    launcher.onPath[QStringLiteral("xdg-open")] = true;
    const QString log = Paths::dataFile(QStringLiteral("sitelog.txt"));
    f().mnuViewLogFile->trigger();
    ASSERT_EQ(titles(), QStringList{QStringLiteral("Log File Not Found")});
    EXPECT_TRUE(dialogs.messages()[0].text.endsWith(QStringLiteral("The name and location of the log file is: '") + log + "'"));
    // The pressed picture of the log button must not stay on screen after the command ends in the
    // box.
    EXPECT_FALSE(Controls::isShown(f().imgLog_Pressed));
    EXPECT_TRUE(launcher.calls.isEmpty());

    touch(Paths::dataDir(), {QStringLiteral("sitelog.txt")});
    dialogs.clear();
    f().mnuViewLogFile->trigger();
    EXPECT_TRUE(dialogs.calls.isEmpty());
    ASSERT_EQ(launcher.calls.size(), 1);
    EXPECT_EQ(launcher.calls[0].args, QStringList{log});
}

// The desktop's opener, started for real, starts and then fails on the site log or on the help
// page: the command's own box comes, once, with the opener's reason under its text.
TEST_F(HandoverTest, AnOpenerThatFailsOnTheSiteLogOrTheHelpGivesTheCommandsBoxWithTheReason)
{
    // The log has to exist, or the command would stop at its own not-found box before reaching the
    // opener.
    touch(Paths::dataDir(), {QStringLiteral("sitelog.txt")});
    StandInOpener opener("echo \"xdg-open: no application can open '$1'\" >&2; exit 4");
    // Takes the fixture's recording launcher out, so the opener runs as a real process; it is put
    // back on the last line.
    Launcher::setInstance(nullptr);
    const struct {
        const char* name;
        std::function<void()> command;
        QString title;
        QString target;
    } cases[] = {
        {"site log", [this] { f().mnuViewLogFile->trigger(); }, QStringLiteral("Log File Not Found"),
         Paths::dataFile(QStringLiteral("sitelog.txt"))},
        {"help", [this] { f().mnuHelpFile_Click(); }, QStringLiteral("File Read Error 2"),
         SuiteInfo::programHelpFile(QStringLiteral("tarvekon"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.closeNotices();
        // The record must be empty before the command runs, or the wait below would end at once on
        // the previous case's box.
        dialogs.clear();
        c.command();
        // The opener fails only after it has started, so the box comes later than the command's
        // return. The wait keeps the event loop running until then.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialogs.messages().isEmpty(); }, kHangMs)) << "no box came";
        ASSERT_EQ(titles(), QStringList{c.title});
        // The reason stands after a blank line at the very end, and must name this case's own
        // file.
        EXPECT_TRUE(dialogs.messages()[0].text.endsWith(QStringLiteral("\n\nxdg-open: no application can open '") + c.target
                                                        + QLatin1Char('\'')))
            << dialogs.messages()[0].text.toStdString();
    }
    dialogs.closeNotices();
    Launcher::setInstance(&launcher);
}

TEST_F(HandoverTest, OnlineHelpFallsBackToTheSmallBrowserThenSays)
{
    f().mnuOnline->trigger();
    EXPECT_TRUE(dialogs.calls.isEmpty());
    // No desktop opener was marked as present here, so the command falls back to navello.
    EXPECT_EQ(started(), QStringList{QStringLiteral("navello")});
    // The help address is left in prefs.txt; trimming drops the line end so it can be compared and
    // reused below.
    const QString address = QString::fromUtf8(bytesOf(Paths::dataFile(QStringLiteral("prefs.txt")))).trimmed();
    EXPECT_TRUE(address.startsWith(QLatin1String("file://"))) << address.toStdString();
    EXPECT_TRUE(address.endsWith(QLatin1String("/help/tarvekon.html"))) << address.toStdString();

    launcher.answers[QStringLiteral("navello")] = false;
    f().mnuOnline->trigger();
    ASSERT_EQ(titles(), QStringList{QStringLiteral("Browser Search Error 2")});
    // The text must hold the same address as the first, successful start, so the user can still
    // open the help by hand.
    EXPECT_EQ(dialogs.messages()[0].text,
              QStringLiteral("The internet browser program is not installed, corrupt or not in the correct location! Visit ")
                  + address + QStringLiteral(" for detailed information on using the program."));
    EXPECT_EQ(Mb::icon(dialogs.messages()[0].style), Mb::Critical);
}
