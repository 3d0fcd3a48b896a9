// The viewer's start: the hand-over decoder, the command line, the start-up wait, the
// default favourites root and the main window's placement.
#include "ViewerFixture.h"

#include "viewer/picturewindow/frm_image.h"
#include "viewer/slideshow/frm_slideshow.h"
#include "viewer/startup/Handover.h"
#include "viewer/startup/WindowPlacement.h"

#include "engines/show/LocalNames.h"
#include "platform/FormTimer.h"
#include "platform/Paths.h"
#include "platform/TextFiles.h"

#include <fcntl.h>
#include <unistd.h>

using Handover::Action;

TEST(Handover, DecoderTable)
{
    struct Case {
        // Codes stay texts up to the decision: "1" as the second code plays category 1, while "01"
        // gives NoShow although it is the same number. A numeric field here would lose that
        // difference.
        const char* tv;
        const char* tv2;
        const char* filePath;
        const char* destination;
        const char* downloadList;
        Handover::Decision out;
    };
    using W = Handover::Write;
    // Which code is reset depends on which one was acted on. With "1" and "5" only TarvekViewer is
    // reset, so the 5 stays stored for a later start; with "7" and "3" the unmatched 7 is passed
    // over, category 3 plays and only TarvekViewer2 is reset.
    const W tv0{"TarvekViewer", "0"};
    const W tv20{"TarvekViewer2", "0"};
    const W fp0{"FilePath", ""};
    const W dl0{"DownloadList", "False"};
    const QString savedFiles = QStringLiteral("Path to saved files not found! No files have been saved yet or the save to path has not been set.");
    const QString savedFile = QStringLiteral("Path to saved file not found! No files have been saved yet or the save to path has not been set.");
    const QString title = QStringLiteral("Save To Path Not Found");
    // Edges fixed by these rows: "/s" gains a closing slash and "/s/" does not gain a second one;
    // a "True" list flag is dropped when the folder is empty, as the message row expects false;
    // category numbers end at 10, so 11 is already NoShow.
    const Case cases[] = {
        {"0", "0", "", "", "False", {Action::NormalStart, "", 0, false, "", "", {}}},
        {"1", "5", "", "", "False", {Action::GeneralFavourites, "", 0, false, "", "", {tv0}}},
        {"11", "0", "", "/s", "True", {Action::SaveFolderShow, "/s/", 0, true, "", "", {tv0, dl0}}},
        {"11", "0", "", "/s/", "False", {Action::SaveFolderShow, "/s/", 0, false, "", "", {tv0, dl0}}},
        {"11", "0", "", "", "True", {Action::Message, "", 0, false, savedFiles, title, {tv0, dl0}}},
        {"12", "0", "/p/a.jpg", "", "False", {Action::OpenPicture, "/p/a.jpg", 0, false, "", "", {tv0, fp0}}},
        {"12", "0", "", "", "False", {Action::Message, "", 0, false, savedFile, title, {tv0, fp0}}},
        {"7", "3", "", "", "False", {Action::CategoryShow, "", 3, false, "", "", {tv20}}},
        {"0", "1", "", "", "False", {Action::CategoryShow, "", 1, false, "", "", {tv20}}},
        {"0", "10", "", "", "False", {Action::CategoryShow, "", 10, false, "", "", {tv20}}},
        {"0", "11", "", "", "False", {Action::NoShow, "", 0, false, "", "", {tv20}}},
        {"0", "01", "", "", "False", {Action::NoShow, "", 0, false, "", "", {tv20}}},
        {"0", "x", "", "", "False", {Action::NoShow, "", 0, false, "", "", {tv20}}},
    };
    for (const Case& c : cases) {
        Handover::Stored s{c.tv, c.tv2, c.filePath, c.destination, c.downloadList};
        EXPECT_EQ(Handover::decide(s), c.out) << c.tv << "/" << c.tv2;
    }
}

// The outcome depends on what is on disk, so the files are made before the table runs. The names
// probe the type test: a.JPG passes in capitals, notes.gif.txt passes although .gif is not at its
// end, and x.png exists but leads to no action.
TEST(Handover, CommandLineArgumentTable)
{
    const QString dir = TestEnv::makeDir(QStringLiteral("args"));
    for (const char* f : {"a.JPG", "notes.gif.txt", "x.png"}) {
        QFile file(QDir(dir).filePath(QLatin1String(f)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // A name that is not valid UTF-8, given by its bytes.
    const QString odd = dir + QLatin1Char('/') + LocalNames::decode("b\xe9.jpg");
    // In UTF-8 the byte E9 needs continuation bytes after it and a full stop is not one, so this
    // name has no valid decoding. Calling open() with the encoded bytes puts exactly that name on
    // disk, without QFile's own name conversion in between.
    const int fd = ::open(LocalNames::encode(odd).constData(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    using K = Handover::ArgumentAction::Kind;
    // An out left at {} stands for no action. Quotes are not stripped: a quoted path is looked up
    // with its quotes, which names no file here and so gives Missing.
    struct Case { QString arg; Handover::ArgumentAction out; };
    const Case cases[] = {
        {"", {}},
        {dir + "/a.JPG", {K::OpenPicture, dir + "/a.JPG"}},
        {dir + "/notes.gif.txt", {K::OpenPicture, dir + "/notes.gif.txt"}},
        {dir + "/x.png", {}},
        {dir, {K::PlayFolder, dir + "/"}},
        {dir + "/", {K::PlayFolder, dir + "/"}},
        {"\"" + dir + "/a.JPG\"", {K::Missing, "\"" + dir + "/a.JPG\""}},
        {dir + "/missing.jpg", {K::Missing, dir + "/missing.jpg"}},
        {odd, {K::OpenPicture, odd}},
    };
    for (const Case& c : cases) EXPECT_EQ(Handover::decideArgument(c.arg), c.out) << c.arg.toStdString();
}

TEST(WindowPlacement, StoredTextsRestoreTable)
{
    using K = WindowPlacement::Restore::Kind;
    // Placements count 15 units to a pixel, which makes this screen 28800 wide and 16200 high. The
    // stored texts and the screen size must be in the same unit for the limit test to work.
    const QSize screen(1920 * 15, 1080 * 15);
    struct Case { WindowPlacement::Stored s; WindowPlacement::Restore out; };
    // The stored texts run state, top, left, width, height, while QRect takes left first, so
    // "1500", "3000" becomes QRect(3000, 1500, ...). A corner beyond the screen falls back to 0 on
    // that axis alone: top 20000 exceeds 16200 and becomes 0, left 3000 stays. Exactly 16200 and
    // 28800 are kept, so is the negative top, and a text that is no number reads as 0.
    const Case cases[] = {
        {{"", "100", "100", "9000", "6000"}, {K::Design, {}}},
        {{"2", "1", "2", "3", "4"}, {K::Maximised, {}}},
        {{"0", "1500", "3000", "9000", "6000"}, {K::Placed, QRect(3000, 1500, 9000, 6000)}},
        {{"0", "20000", "3000", "9000", "6000"}, {K::Placed, QRect(3000, 0, 9000, 6000)}},
        {{"0", "16200", "28800", "9000", "6000"}, {K::Placed, QRect(28800, 16200, 9000, 6000)}},
        {{"0", "-300", "40000", "x", ""}, {K::Placed, QRect(0, -300, 0, 0)}},
    };
    for (const Case& c : cases) EXPECT_EQ(WindowPlacement::decode(c.s, screen), c.out) << c.s.top.toStdString();
    // The 30 and 40 come out unscaled, so the rectangle handed to encode() must already be in
    // stored units. "2" is the state decode() reads back as maximised. With the first flag set
    // there is no result at all to store.
    EXPECT_EQ(WindowPlacement::encode(true, false, QRect(1, 2, 3, 4)), std::nullopt);
    EXPECT_EQ(WindowPlacement::encode(false, true, QRect(0, 0, 30, 40)),
              (WindowPlacement::Stored{"2", "0", "0", "30", "40"}));
}

class StartTest : public ViewerTest {};

TEST_F(StartTest, PictureHandOverOpensItResetsTheCodesAndMakesTheFavouritesRoot)
{
    const QString dir = folder(QStringLiteral("handover12"), {"a.jpg"});
    Settings::set(QStringLiteral("TarvekViewer"), QStringLiteral("12"));
    Settings::set(QStringLiteral("TarvekViewer2"), QStringLiteral("4"));
    Settings::set(QStringLiteral("FilePath"), dir + QStringLiteral("a.jpg"));
    frmStartup::Main({});
    ASSERT_EQ(childrenOf<frm_image>().size(), 1);
    EXPECT_EQ(childrenOf<frm_image>()[0]->windowTitle(), dir + QStringLiteral("a.jpg"));
    EXPECT_FALSE(main()->isHidden());
    EXPECT_EQ(setting("TarvekViewer"), QStringLiteral("0"));
    EXPECT_EQ(setting("FilePath"), QString());
    EXPECT_EQ(setting("TarvekViewer2"), QStringLiteral("4"));   // waits for the next start
    EXPECT_EQ(setting("Favorites"), Paths::defaultFavoritesRoot());
    for (int n = 1; n <= 10; ++n) EXPECT_TRUE(QDir(Paths::defaultFavoritesRoot()).exists(QString::number(n)));
    EXPECT_EQ(launcher.calls.size(), 0);   // no splash on a hand-over start
}

TEST_F(StartTest, HandOverThatOpensNothingShowsTheMessageAndTheMainWindow)
{
    // Destination is not set in this test, so code 11 has no folder to play and ends in the
    // message. Both settings are reset all the same, which keeps the next start from repeating it.
    Settings::set(QStringLiteral("TarvekViewer"), QStringLiteral("11"));
    Settings::set(QStringLiteral("DownloadList"), QStringLiteral("True"));
    frmStartup::Main({});
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("Save To Path Not Found"));
    EXPECT_EQ(dialogs.messages()[0].style, Mb::Critical);
    EXPECT_FALSE(main()->isHidden());
    EXPECT_EQ(setting("DownloadList"), QStringLiteral("False"));
    EXPECT_EQ(setting("TarvekViewer"), QStringLiteral("0"));
}

TEST_F(StartTest, SaveFolderHandOverPlaysTheFolderAndKeepsAnExistingFavouritesRoot)
{
    const QString dir = folder(QStringLiteral("save"), pictures(3));
    // folder() returns a path that ends in a slash. Storing it without one and expecting dir back
    // below shows that the start adds the slash itself.
    Settings::set(QStringLiteral("Destination"), dir.chopped(1));
    Settings::set(QStringLiteral("Favorites"), QStringLiteral("/somewhere"));
    Settings::set(QStringLiteral("TarvekViewer"), QStringLiteral("11"));
    frmStartup::Main({});
    ASSERT_EQ(childrenOf<frm_slideshow>().size(), 1);
    EXPECT_EQ(childrenOf<frm_slideshow>()[0]->strSlideFolder(), dir);
    EXPECT_EQ(setting("Favorites"), QStringLiteral("/somewhere"));
}

TEST_F(StartTest, NormalStartStartsTheSplashAndShowsTheMainWindowAfterTenSeconds)
{
    frmStartup::Main({});
    ASSERT_EQ(launcher.calls.size(), 1);
    EXPECT_EQ(launcher.calls[0].program, QStringLiteral("brevant"));
    EXPECT_EQ(launcher.calls[0].show, Launcher::Show::Minimized);
    // exists() has to be asked first: main() loads the window when there is none, so calling it
    // alone would create the very window that must not be there yet.
    EXPECT_FALSE(frm_main::exists() && !main()->isHidden());
    clock->advance(9999);
    EXPECT_FALSE(frm_main::exists() && !main()->isHidden());
    clock->advance(1);
    EXPECT_FALSE(main()->isHidden());
}

TEST_F(StartTest, NormalStartWithAFolderArgumentPlaysItAtOnce)
{
    const QString dir = folder(QStringLiteral("argshow"), pictures(2));
    frmStartup::Main({dir.chopped(1)});
    EXPECT_FALSE(main()->isHidden());
    ASSERT_EQ(childrenOf<frm_slideshow>().size(), 1);
    EXPECT_EQ(childrenOf<frm_slideshow>()[0]->windowTitle(), QStringLiteral("Playing 1 of 2 - p01.jpg"));
}

TEST_F(StartTest, ASavedSizeBelowTheSizeAtLoadComesBackAtThatSize)
{
    const QSize atLoad = main()->minimumSize();
    frm_main::release();
    // State gets "0" and the other four get "150", which is 10 pixels at 15 units each. The
    // position therefore comes back as (10, 10), but a size of 10 by 10 lies below the minimum and
    // the window keeps atLoad. The release above makes the next main() call load again and read
    // these values.
    for (const char* key : {"frm_main-State", "frm_main-Top", "frm_main-Left", "frm_main-Width", "frm_main-Height"})
        Settings::write(QStringLiteral("Web Tarvek Viewer"), QStringLiteral("Windows"), QLatin1String(key),
                        QLatin1String(QByteArray(key).endsWith("State") ? "0" : "150"));
    EXPECT_EQ(main()->size(), atLoad);
    EXPECT_EQ(main()->pos(), QPoint(10, 10));
}

TEST_F(StartTest, PlacementIsSavedAtCloseAndRestoredAtTheNextLoad)
{
    main()->showNormal();
    main()->setGeometry(QRect(40, 50, 700, 500));
    main()->close();
    EXPECT_EQ(ended, 1);
    const QString state = Settings::read(QStringLiteral("Web Tarvek Viewer"), QStringLiteral("Windows"),
                                         QStringLiteral("frm_main-State"));
    EXPECT_EQ(state, QStringLiteral("0"));
    const int width = Settings::read(QStringLiteral("Web Tarvek Viewer"), QStringLiteral("Windows"),
                                     QStringLiteral("frm_main-Width")).toInt();
    frm_main::release();
    // The stored width is the outer frame's, times 15, so the check holds whatever the frame adds
    // to the 700 pixels asked for.
    EXPECT_EQ(main()->frameGeometry().width() * 15, width);
}

TEST_F(StartTest, StartsWithNothingToShowSayWhy)
{
    const QString empty = folder(QStringLiteral("empty"), {"notes.txt"});
    const QString pics = folder(QStringLiteral("pics"), {"a.jpg", "b.jpg"});
    struct Case {
        const char* what;
        QStringList arguments;
        QString code;
        QStringList titles;
    };
    // The "11L" code is this table's own notation: left(2) hands "11" to the start and the L turns
    // DownloadList on. Plain "11" alone gets the empty folder as Destination, so the list row
    // stops because of its list, whose one path does not exist, and not because of its folder.
    const Case cases[] = {
        {"a missing file", {pics + "gone.jpg"}, "0", {"File could not be verified"}},
        {"an empty folder", {empty.chopped(1)}, "0", {"Slide Show Stopped"}},
        {"a save folder without pictures", {}, "11", {"Slide Show Stopped"}},
        {"a list naming nothing there", {}, "11L", {"Slide Show Stopped"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.calls.clear();
        Settings::set(QStringLiteral("TarvekViewer"), c.code.left(2));
        Settings::set(QStringLiteral("Destination"), c.code == "11" ? empty.chopped(1) : pics.chopped(1));
        Settings::set(QStringLiteral("DownloadList"), c.code == "11L" ? QStringLiteral("True") : QStringLiteral("False"));
        ASSERT_TRUE(TextFiles::writeLines(Paths::dataFile(QStringLiteral("slideshow.txt")), {QStringLiteral("/elsewhere/x.jpg")}));
        frmStartup::Main(c.arguments);
        EXPECT_EQ(messageTitles(), c.titles);
        EXPECT_FALSE(main()->isHidden());
        // Both windows are released so that the next row loads them again and reads its own
        // settings.
        frmStartup::release();
        frm_main::release();
    }
}

TEST_F(StartTest, SeveralArgumentsAreSeveralPathsNeverOneJoinedPath)
{
    const QString pics = folder(QStringLiteral("two"), {"a.jpg", "b.jpg"});
    frmStartup::Main({pics + "a.jpg", pics + "b.jpg"});
    const auto windows = childrenOf<frm_image>();
    ASSERT_EQ(windows.size(), 2);
    EXPECT_EQ(windows[0]->windowTitle(), pics + "a.jpg");
    EXPECT_EQ(windows[1]->windowTitle(), pics + "b.jpg");
    // Two paths joined into one would name no existing file and raise a message, so an empty
    // dialog list matters as much as the two windows.
    EXPECT_TRUE(dialogs.calls.isEmpty());
}
