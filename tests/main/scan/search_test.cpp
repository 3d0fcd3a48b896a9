// The page search of the main window over the fake browser: the search start, the scan of
// fixture pages, the end of search, the stop, the reset, the hand-off and the site log.
#include "tests/main/scan/ScanFixture.h"
#include "engines/scan/PageSnapshot.h"
#include "main/scan/SiteLog.h"

#include <QApplication>
#include <algorithm>
#include <QMenu>
#include <QProgressBar>
#include <QTest>

namespace {
const QString kCaption = QStringLiteral("Web Picture Tarvek Revize");
}

// ---- Search start -----------------------------------------------------------------------

struct StartCheck {
    const char* url;
    const char* folder;
    bool typesOn;
    const char* title;
    int icon;
    bool picksFolder;
    const char* folderAfter;
    const char* text = nullptr; // the box's text, where the row names it
};

class SearchStartChecks : public ScanTest, public ::testing::WithParamInterface<StartCheck> {};

TEST_P(SearchStartChecks, RefuseWithTheirBoxAndChangeNothingElse)
{
    const StartCheck& c = GetParam();
    set(QStringLiteral("Destination"), QStringLiteral("kept"));
    f().lstFoundFiles->addItem(QStringLiteral("http://earlier.test/a.jpg"));
    f().txtUrl->setText(QString::fromLatin1(c.url));
    f().txtToFolder->setText(QString::fromLatin1(c.folder));
    if (!c.typesOn) {
        for (QAction* a : {f().mnuSaveJunkGraphics, f().mnuSaveImages, f().mnuSaveMovies, f().mnuSaveJunk})
            a->setChecked(false);
    }
    f().Image1_Click();

    ASSERT_EQ(titles(), QStringList{QString::fromLatin1(c.title)});
    EXPECT_EQ(Mb::icon(dialogs.messages()[0].style), c.icon);
    if (c.text) {
        EXPECT_EQ(dialogs.messages()[0].text, QString::fromLatin1(c.text));
    }
    const bool picked = std::any_of(dialogs.calls.begin(), dialogs.calls.end(),
                                    [](const ScriptedDialogs::Call& k) { return k.kind == ScriptedDialogs::Call::Folder; });
    EXPECT_EQ(picked, c.picksFolder);
    EXPECT_EQ(f().txtToFolder->text(), QString::fromLatin1(c.folderAfter));
    EXPECT_TRUE(web().commands.isEmpty());
    EXPECT_EQ(found(), QStringList{QStringLiteral("http://earlier.test/a.jpg")});
    EXPECT_EQ(get(QStringLiteral("Destination")), QStringLiteral("kept"));
    EXPECT_FALSE(shown(f().imgStop));
    EXPECT_FALSE(f().flag);
}

INSTANTIATE_TEST_SUITE_P(
    Checks, SearchStartChecks,
    ::testing::Values(
        StartCheck{"", "/tmp/x", true, "Web Address Error 4790", Mb::Exclamation, false, "/tmp/x"},
        // An address no browser can open is named without its user part, and never searched.
        StartCheck{"u:pa@SECRET@gallery.test:99999/p", "/tmp/x", true, "Web Address Error", Mb::Exclamation, false,
                   "/tmp/x",
                   "The web address http://gallery.test:99999/p is not valid! Please enter a web page address "
                   "that links to pictures or movies!"},
        StartCheck{"news:SECRET@gallery.test:99999/p", "/tmp/x", true, "Web Address Error", Mb::Exclamation, false,
                   "/tmp/x",
                   "The web address http://gallery.test:99999/p is not valid! Please enter a web page address "
                   "that links to pictures or movies!"},
        StartCheck{"http://u:p@gal lery.test/", "", true, "Web Address Error", Mb::Exclamation, false, "",
                   "The web address http://gal lery.test/ is not valid! Please enter a web page address "
                   "that links to pictures or movies!"},
        // A login that reads two ways (a "/", "?" or "#" in it as it is, another scheme behind the
        // "http://" put in front or typed): named without anything either reading takes for it.
        StartCheck{"ftp://bob:SECRET@127.0.0.1:18851/x", "/tmp/x", true, "Web Address Error", Mb::Exclamation, false,
                   "/tmp/x",
                   "The web address http://127.0.0.1:18851/x is not valid! Please enter a web page address "
                   "that links to pictures or movies! This one can be read two ways: in a user name or password, "
                   "type \"/\" as %2F, \"?\" as %3F, \"#\" as %23, \"\\\" as %5C and \"@\" as %40."},
        StartCheck{"http://ftp://bob:SECRET@gallery.test/x", "/tmp/x", true, "Web Address Error", Mb::Exclamation,
                   false, "/tmp/x",
                   "The web address http://gallery.test/x is not valid! Please enter a web page address "
                   "that links to pictures or movies! This one can be read two ways: in a user name or password, "
                   "type \"/\" as %2F, \"?\" as %3F, \"#\" as %23, \"\\\" as %5C and \"@\" as %40."},
        StartCheck{"u:pa/SECRET@gallery.test/p?mail=bob@other.test/x", "/tmp/x", true, "Web Address Error",
                   Mb::Exclamation, false, "/tmp/x",
                   "The web address http://other.test/x is not valid! Please enter a web page address "
                   "that links to pictures or movies! This one can be read two ways: in a user name or password, "
                   "type \"/\" as %2F, \"?\" as %3F, \"#\" as %23, \"\\\" as %5C and \"@\" as %40."},
        StartCheck{"http://u:Pw3://SECRET@127.0.0.1:18851/auth/p.html", "/tmp/x", true, "Web Address Error",
                   Mb::Exclamation, false, "/tmp/x",
                   "The web address http://127.0.0.1:18851/auth/p.html is not valid! Please enter a web page "
                   "address that links to pictures or movies! This one can be read two ways: in a user name or "
                   "password, type \"/\" as %2F, \"?\" as %3F, \"#\" as %23, \"\\\" as %5C and \"@\" as "
                   "%40."},
        StartCheck{"file:///etc/passwd", "/tmp/x", true, "Web Address Error", Mb::Exclamation, false, "/tmp/x",
                   "The web address http://file:///etc/passwd is not valid! Please enter a web page address "
                   "that links to pictures or movies!"},
        StartCheck{"gallery.test", "", true, "Save Picture Path Error 9563", Mb::Exclamation, true, ""},
        StartCheck{"gallery.test", "Located Web Pages List", true, "Save Picture Path Error 8563",
                   Mb::Exclamation, true, ""},
        StartCheck{"gallery.test", "/tmp/x", false, "No Search File Type Options Selected", Mb::Information,
                   false, "/tmp/x"}));

TEST_F(ScanTest, SearchStartPutsHttpInFrontOnlyWithoutAScheme)
{
    const std::pair<const char*, const char*> cases[] = {
        {"gallery.test/a", "http://gallery.test/a"},
        {"https://gallery.test/a", "https://gallery.test/a"},
        {"HTTP://Gallery.test/a", "HTTP://Gallery.test/a"},
        {"Https://gallery.test/", "Https://gallery.test/"},
        {"gallery.test:8080/a", "http://gallery.test:8080/a"},
    };
    for (const auto& [typed, searched] : cases) {
        f().imgNew_Click();
        web().commands.clear();
        f().txtUrl->setText(QString::fromLatin1(typed));
        f().Image1_Click();
        EXPECT_EQ(f().txtUrl->text(), QString::fromLatin1(searched));
        EXPECT_EQ(web().commands, QStringList{QStringLiteral("navigate ") + QString::fromLatin1(searched)});
        EXPECT_EQ(f().txtAddress->text(), QString::fromLatin1(searched));
        f().imgStop_Click();
    }
    EXPECT_EQ(get(QStringLiteral("Destination")), f().txtToFolder->text());
}

TEST_F(ScanTest, SearchingShowsTheActivityBarAndStopButton)
{
    f().txtUrl->setText(QStringLiteral("http://gallery.test/dir/page.html"));
    f().Image1_Click();
    EXPECT_TRUE(shown(f().imgStop));
    EXPECT_TRUE(shown(f().pbDownload1));
    EXPECT_EQ(f().lblSearching->text(), QStringLiteral("Searching..."));
    EXPECT_FALSE(f().cmdLoad->isEnabled());
    EXPECT_EQ(f().windowTitle(), kCaption);
    QList<int> steps;
    for (int i = 0; i < 12; ++i) {
        clock->advance(100);
        steps << f().pbDownload1->value();
    }
    EXPECT_EQ(steps, QList<int>({10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 10, 20}));
}

// ---- Scan and end of search ---------------------------------------------------------------

struct PageCase {
    const char* fixture;
    const char* address;
    bool junk, fullSize, movies;
    const char* caption;
    QStringList roots;
    QStringList files;
    QByteArray linkFile;
    QStringList counters;   // txtImagesFound, txtJunkFound, txtImagesFound2, txtMoviesFound
    const char* loadCaption;
    bool offered;
};

class PageScans : public ScanTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(PageScans, FillTreeListLinkFileCountersAndCaption)
{
    const PageCase& c = GetParam();
    f().mnuSaveJunkGraphics->setChecked(c.junk);
    f().mnuSaveImages->setChecked(c.fullSize);
    f().mnuSaveMovies->setChecked(c.movies);
    TextFiles::writeLines(frmSkin2::linkFilePath(), {QStringLiteral("stale line")});
    search(QString::fromLatin1(c.address), QString::fromLatin1(c.fixture));

    EXPECT_EQ(f().windowTitle(), QString::fromLatin1(c.caption));
    EXPECT_EQ(roots(), c.roots);
    EXPECT_EQ(found(), c.files);
    EXPECT_EQ(fileBytes(frmSkin2::linkFilePath()), c.linkFile);
    EXPECT_EQ(QStringList({f().txtImagesFound->text(), f().txtJunkFound->text(), f().txtImagesFound2->text(),
                           f().txtMoviesFound->text()}),
              c.counters);
    EXPECT_EQ(f().cmdLoad->text(), QString::fromLatin1(c.loadCaption));
    EXPECT_EQ(f().cmdLoad->isEnabled(), c.offered);
    EXPECT_EQ(shown(f().imgLoad), c.offered);
    EXPECT_EQ(shown(f().cmdQ), c.offered);
    EXPECT_TRUE(shown(f().imgNew));
    EXPECT_FALSE(shown(f().imgStop));
    EXPECT_FALSE(shown(f().pbDownload1));
    EXPECT_FALSE(f().Timer1->enabled());
    EXPECT_FALSE(f().timerCheckSearch->enabled());
    EXPECT_TRUE(f().txtUrl->isReadOnly());
    EXPECT_EQ(get(QStringLiteral("SaveJunk")), c.junk ? "1" : "0");
    EXPECT_EQ(get(QStringLiteral("SaveFullSize")), c.fullSize ? "1" : "0");
    EXPECT_EQ(get(QStringLiteral("SaveMovies")), c.movies ? "1" : "0");
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PageScans,
    ::testing::Values(
        PageCase{"gallery_table.html", "http://gallery.test/dir/page.html", false, true, true,
                 "Web Picture Tarvek Revize - 3 Pictures Found",
                 {"Junk Web Images Found (4)", "Thumbs To Images Found (3)", "All Images Found (1)",
                  "Thumbs To Movies Found (0)"},
                 {"http://gallery.test/dir/big/one.jpg", "http://gallery.test/dir/big/two.JPG",
                  "http://gallery.test/dir/big/three.jpg"},
                 "http://gallery.test/dir/big/one.jpg http://gallery.test/dir/thumbs/one.jpg\r\n"
                 "http://gallery.test/dir/big/two.JPG http://gallery.test/dir/thumbs/two.jpg\r\n",
                 {"3", "4", "3", "0"}, "&Tarvek", true},
        PageCase{"movies.html", "http://gallery.test/dir/page.html", false, true, true,
                 "Web Picture Tarvek Revize - 1 Pictures Found - 9 Movies Found",
                 {"Junk Web Images Found (0)", "Thumbs To Images Found (1)", "All Images Found (0)",
                  "Thumbs To Movies Found (9)"},
                 {"http://gallery.test/dir/clip.mpg.jpg", "http://gallery.test/dir/m1.avi",
                  "http://gallery.test/dir/m2.AVI", "http://gallery.test/dir/m3.mpg", "http://gallery.test/dir/m4.MPG",
                  "http://gallery.test/dir/m5.mpeg", "http://gallery.test/dir/m6.MPEG",
                  "http://gallery.test/dir/m7.wmv", "http://gallery.test/dir/m8.WMV",
                  "http://gallery.test/dir/clip.mpg.jpg"},
                 "", {"10", "0", "1", "9"}, "&Tarvek", true},
        PageCase{"movies.html", "http://gallery.test/dir/page.html", false, false, true,
                 "Web Picture Tarvek Revize - 9 Movies Found",
                 {"Junk Web Images Found (0)", "Thumbs To Images Found (1)", "All Images Found (0)",
                  "Thumbs To Movies Found (9)"},
                 {"http://gallery.test/dir/m1.avi", "http://gallery.test/dir/m2.AVI", "http://gallery.test/dir/m3.mpg",
                  "http://gallery.test/dir/m4.MPG", "http://gallery.test/dir/m5.mpeg",
                  "http://gallery.test/dir/m6.MPEG", "http://gallery.test/dir/m7.wmv",
                  "http://gallery.test/dir/m8.WMV", "http://gallery.test/dir/clip.mpg.jpg"},
                 "", {"9", "0", "1", "9"}, "&Tarvek", true},
        // Refused addresses (javascript:, file:, ftp:) never reach the list.
        PageCase{"links_outside_tables.html", "http://gallery.test/dir/page.html", true, true, false,
                 "Web Picture Tarvek Revize - 6 Pictures Found",
                 {"Junk Web Images Found (0)", "Thumbs To Images Found (6)", "All Images Found (0)",
                  "Thumbs To Movies Found (0)"},
                 {"http://gallery.test/dir/a.jpg", "http://gallery.test/dir/b.gif", "http://gallery.test/dir/a.jpg",
                  "http://gallery.test/dir/e.BMP", "http://gallery.test/dir/my%20pic.jpg",
                  "http://gallery.test/dir/k.gif"},
                 "", {"6", "0", "6", "0"}, "&Tarvek", true},
        // Nothing found on a page whose address names a picture: one picture on screen.
        PageCase{"empty.html", "http://gallery.test/dir/photo.gif", true, true, true,
                 "Web Picture Tarvek Revize - No Files Found",
                 {"Junk Web Images Found (0)", "Thumbs To Images Found (0)", "All Images Found (0)",
                  "Thumbs To Movies Found (0)"},
                 {}, "", {"0", "0", "0", "0"}, "Single Image Found", false},
        // The test is case-sensitive: ".GIF" is no single picture.
        PageCase{"empty.html", "http://gallery.test/dir/photo.GIF", true, true, true,
                 "Web Picture Tarvek Revize - No Files Found",
                 {"Junk Web Images Found (0)", "Thumbs To Images Found (0)", "All Images Found (0)",
                  "Thumbs To Movies Found (0)"},
                 {}, "", {"0", "0", "0", "0"}, "No Images Found", false},
        PageCase{"one_picture.html", "http://gallery.test/dir/page.html", true, false, false,
                 "Web Picture Tarvek Revize - 1 Pictures Found",
                 {"Junk Web Images Found (1)", "Thumbs To Images Found (0)", "All Images Found (0)",
                  "Thumbs To Movies Found (0)"},
                 {"http://gallery.test/dir/only.jpg"}, "", {"1", "1", "0", "0"}, "&Tarvek", true}));

TEST_F(ScanTest, NothingFoundShowsItsOutcomeAndExplainsOncePerRun)
{
    search(QStringLiteral("http://gallery.test/dir/photo.gif"), QStringLiteral("empty.html"));
    EXPECT_TRUE(shown(f().imgOneFound));
    EXPECT_FALSE(shown(f().imgNotFound));
    EXPECT_TRUE(f().mnuTarvek->isEnabled());
    f().imgOneFound->click();
    EXPECT_FALSE(shown(f().imgOneFound));
    EXPECT_TRUE(shown(f().Image1));
    search(QStringLiteral("http://gallery.test/dir/photo.gif"), QStringLiteral("empty.html"));
    f().imgNew_Click();
    search(QStringLiteral("http://gallery.test/dir/none.html"), QStringLiteral("empty.html"));
    EXPECT_TRUE(shown(f().imgNotFound));
    EXPECT_FALSE(f().mnuTarvek->isEnabled());
    f().imgNotFound->click();
    search(QStringLiteral("http://gallery.test/dir/none.html"), QStringLiteral("empty.html"));

    const QVector<MessageRequest> boxes = dialogs.messages();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Web Search Information"));
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("Why does it say one images found when I see")));
    EXPECT_TRUE(boxes[1].text.startsWith(QStringLiteral("Why does it say no images found when I see")));
    EXPECT_TRUE(boxes[1].text.endsWith(QStringLiteral("turn ON the 'Find Junk Images' option.")));
    EXPECT_EQ(boxes[1].style, Mb::Information | Mb::OKOnly);
}

// A page that reads as the browser's error page keeps the search running; a load the browser
// reports failed ends it with one box naming the address without its login, idle when the box
// is answered. A stop reported as a failure, or a failure once the search has ended, tells nothing.
TEST_F(ScanTest, TheBrowsersErrorPageKeepsTheSearchRunningAFailedLoadEndsIt)
{
    search(QStringLiteral("http://bob:pw@gallery.test/dir/page.html"), QStringLiteral("cannot_find_server.html"));
    EXPECT_TRUE(shown(f().imgStop));
    EXPECT_FALSE(shown(f().imgNew));
    EXPECT_TRUE(f().Timer1->enabled());
    EXPECT_TRUE(f().timerCheckSearch->enabled());
    EXPECT_EQ(f().trv->topLevelItemCount(), 0);

    web().failLoad(-3, LoadEnd::Stopped);
    EXPECT_TRUE(shown(f().imgStop));
    EXPECT_TRUE(f().Timer1->enabled());
    EXPECT_EQ(titles(), QStringList());

    Controls::setValue(f().chkAutoTarvek, 1);
    web().failLoad(-102, LoadEnd::Refused);
    ASSERT_EQ(titles(), QStringList{QStringLiteral("Web Search Error")});
    EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("The web page http://gallery.test/dir/page.html could not "
                                                         "be opened: the server refused the connection."));
    EXPECT_EQ(dialogs.messages()[0].style, Mb::Exclamation);
    EXPECT_TRUE(shown(f().Image1));
    EXPECT_FALSE(shown(f().imgStop));
    EXPECT_FALSE(shown(f().imgNew));
    EXPECT_FALSE(f().Timer1->enabled());
    EXPECT_FALSE(f().timerCheckSearch->enabled());
    EXPECT_FALSE(frmDownload::exists() && !frmDownload::instance().isHidden());

    web().failLoad(-102, LoadEnd::Refused);
    EXPECT_EQ(titles().size(), 1);
}

TEST_F(ScanTest, BeforeAnySearchACompletedPageOnlyFillsTheAddress)
{
    frmIEspy::instance().indTimer1 = true;
    f().imgGreenOn3->show();
    web().navigate(QStringLiteral("http://gallery.test/dir/browsed.html"));
    web().setHtml(fixtureHtml(QStringLiteral("gallery_table.html")));
    web().completeLoad();
    EXPECT_EQ(f().txtUrl->text(), QStringLiteral("http://gallery.test/dir/browsed.html"));
    EXPECT_EQ(f().txtAddress->text(), QStringLiteral("http://gallery.test/dir/browsed.html"));
    EXPECT_FALSE(frmIEspy::instance().indTimer1);
    EXPECT_FALSE(shown(f().imgGreenOn3));
    EXPECT_EQ(f().trv->topLevelItemCount(), 0);
    EXPECT_FALSE(shown(f().imgNew));
}

TEST_F(ScanTest, NodeClickShowsIndexAndText)
{
    search(QStringLiteral("http://gallery.test/dir/page.html"), QStringLiteral("one_picture.html"));
    QTreeWidgetItem* entry = f().trv->topLevelItem(0)->child(0);
    f().trv_NodeClick(entry);
    EXPECT_EQ(f().windowTitle(),
              QStringLiteral("Index = 2 Text:num: 0  |  idx: 4  |  http://gallery.test/dir/only.jpg"));
    f().trv_NodeClick(f().trv->topLevelItem(3));
    EXPECT_EQ(f().windowTitle(), QStringLiteral("Index = 7 Text:Thumbs To Movies Found"));
}

// The tree through real mouse clicks: the right button opens the pop-up, the left one shows
// the node in the caption.
TEST_F(ScanTest, TreeAnswersTheMouse)
{
    search(QStringLiteral("http://gallery.test/dir/page.html"), QStringLiteral("one_picture.html"));
    QTreeWidget* t = f().trv;
    const QPoint movies = t->visualItemRect(t->topLevelItem(3)).center();
    QTest::mouseClick(t->viewport(), Qt::RightButton, {}, movies);
    QWidget* open = QApplication::activePopupWidget();
    EXPECT_EQ(open, f().mnuPopup3);
    if (open)
        open->close();
    EXPECT_EQ(f().mnuSearch3->text(), QStringLiteral("Reset Search"));
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, movies);
    EXPECT_EQ(f().windowTitle(), QStringLiteral("Index = 7 Text:Thumbs To Movies Found"));
}

// ---- A page left while its document is read --------------------------------------------

TEST_F(ScanTest, ANavigationBeforeTheSnapshotArrivesDropsIt)
{
    web().holdSnapshots = true;
    f().txtUrl->setText(QStringLiteral("http://gallery.test/dir/page.html"));
    f().Image1_Click();
    web().setHtml(fixtureHtml(QStringLiteral("gallery_table.html")));
    web().completeLoad();
    // A frame navigating changes nothing; the main frame leaving the page drops the snapshot.
    emit web().beforeNavigate(QStringLiteral("http://ads.test/frame.html"), false);
    web().releaseSnapshots();
    EXPECT_EQ(found().size(), 3);
    f().imgNew_Click();
    f().Image1_Click();
    web().completeLoad();
    web().navigate(QStringLiteral("http://gallery.test/dir/next.html"));
    web().releaseSnapshots();
    EXPECT_TRUE(found().isEmpty());
    EXPECT_EQ(f().trv->topLevelItemCount(), 0);
    EXPECT_TRUE(shown(f().imgStop));
    EXPECT_FALSE(shown(f().imgNew));

    // The next page completes and is scanned whole.
    web().setHtml(fixtureHtml(QStringLiteral("movies.html")));
    web().completeLoad();
    web().releaseSnapshots();
    EXPECT_EQ(found().size(), 10);
    EXPECT_EQ(f().txtImagesFound->text(), QStringLiteral("10"));
}

// A result on show stays whole at any navigation, the user's or the page's own; once it is
// handed off, the main frame leaving the page empties the lists a frame leaves alone.
TEST_F(ScanTest, AResultOnShowStaysWholeAtANavigationTheHandedOffListsDoNot)
{
    search(QStringLiteral("http://gallery.test/dir/page.html"), QStringLiteral("gallery_table.html"));
    const QString caption = f().windowTitle();
    const QStringList tree = roots();
    ASSERT_FALSE(tree.isEmpty());
    for (const bool byPage : {false, true}) {
        emit web().beforeNavigate(QStringLiteral("http://gallery.test/other.html"), true, byPage);
        web().completeLoad();
        EXPECT_EQ(found().size(), 3) << byPage;
        EXPECT_EQ(roots(), tree) << byPage;
        EXPECT_EQ(f().windowTitle(), caption) << byPage;
        EXPECT_EQ(f().txtImagesFound->text(), QStringLiteral("3")) << byPage;
        EXPECT_TRUE(shown(f().imgLoad) && f().cmdLoad->isEnabled() && f().mnuAddQueList->isEnabled()) << byPage;
    }
    f().imgLoad_Click();
    emit web().beforeNavigate(QStringLiteral("http://ads.test/frame.html"), false);
    EXPECT_EQ(found().size(), 3);
    emit web().beforeNavigate(QStringLiteral("http://gallery.test/other.html"), true);
    EXPECT_TRUE(found().isEmpty());
    EXPECT_EQ(f().trv->topLevelItemCount(), 0);
}

// ---- Stop ------------------------------------------------------------------------------------

TEST_F(ScanTest, StopRescansWhatLoadedWithoutTablesOrLinkFile)
{
    TextFiles::writeLines(frmSkin2::linkFilePath(), {QStringLiteral("a b")});
    f().mnuSaveJunkGraphics->setChecked(false);
    f().txtUrl->setText(QStringLiteral("http://gallery.test/dir/page.html"));
    f().Image1_Click();
    web().setHtml(fixtureHtml(QStringLiteral("links_outside_tables.html")));
    f().imgStop_Click();

    EXPECT_TRUE(web().commands.contains(QStringLiteral("stop")));
    EXPECT_EQ(roots(), QStringList({"Junk Web Images Found (0)", "Thumbs To Images Found (7)",
                                    "Thumbs To Movies Found (0)"}));
    EXPECT_TRUE(found().contains(kDir + "f.shtml?x.jpg"));
    EXPECT_FALSE(found().join(' ').contains(QStringLiteral("javascript")));
    EXPECT_EQ(fileBytes(frmSkin2::linkFilePath()), QByteArray("a b\r\n"));
    EXPECT_EQ(f().windowTitle(), QStringLiteral("Web Picture Tarvek Revize - 7 Pictures Found"));
    EXPECT_TRUE(f().cmdLoad->isEnabled());
    EXPECT_TRUE(shown(f().imgLoad));
    EXPECT_FALSE(shown(f().Image1));
    EXPECT_EQ(f().indCancel, 1);
    // Document-complete events are ignored while the result is shown.
    web().setHtml(fixtureHtml(QStringLiteral("movies.html")));
    web().completeLoad();
    EXPECT_EQ(found().size(), 7);
}

TEST_F(ScanTest, StopBeforeAnythingLoadedShowsNoFilesAndNoBox)
{
    f().txtUrl->setText(QStringLiteral("http://gallery.test/dir/photo.jpg"));
    f().Image1_Click();
    f().imgStop_Click();
    EXPECT_EQ(f().windowTitle(), QStringLiteral("Web Picture Tarvek Revize - No Files Found"));
    EXPECT_TRUE(shown(f().imgNew));
    EXPECT_FALSE(f().cmdLoad->isEnabled());
    EXPECT_EQ(f().txtImagesFound->text(), QStringLiteral("0"));
    EXPECT_FALSE(shown(f().pbDownload1));
    EXPECT_FALSE(shown(f().lblSearching));
    EXPECT_FALSE(shown(f().imgOneFound));
    EXPECT_TRUE(dialogs.messages().isEmpty());
    // Enter in the address box starts nothing until the reset.
    int16_t enter = 13;
    web().commands.clear();
    f().txtUrl_KeyPress(enter);
    EXPECT_TRUE(web().commands.isEmpty());
}

TEST_F(ScanTest, AfterStopAndResetTheNextBrowsedPageIsOffered)
{
    f().txtUrl->setText(QStringLiteral("http://gallery.test/dir/page.html"));
    f().Image1_Click();
    f().imgStop_Click();
    f().imgNew_Click();
    EXPECT_EQ(f().indCancel, 0);
    EXPECT_TRUE(shown(f().Image1));
    web().navigate(QStringLiteral("http://gallery.test/dir/page.html"));
    web().setHtml(fixtureHtml(QStringLiteral("gallery_table.html")));
    web().completeLoad();
    EXPECT_EQ(found().size(), 3);
    EXPECT_TRUE(f().cmdLoad->isEnabled());
    EXPECT_TRUE(shown(f().imgLoad));
}

TEST_F(ScanTest, AfterTheDownloadWindowClosesTheNextBrowsedPageIsOffered)
{
    search(QStringLiteral("http://gallery.test/dir/page.html"), QStringLiteral("gallery_table.html"));
    f().imgLoad_Click();
    ASSERT_FALSE(frmDownload::instance().isHidden());
    EXPECT_EQ(frmDownload::instance().lstFoundFiles->count(), 3);
    frmDownload::instance().unload();
    EXPECT_EQ(f().indCancel, 1);
    clock->advance(2000);
    EXPECT_EQ(f().Width(), frmSkin2::kFullWidth);
    EXPECT_EQ(f().indCancel, 0);
    web().navigate(QStringLiteral("http://gallery.test/dir/page.html"));
    web().completeLoad();
    EXPECT_EQ(found().size(), 3);
    EXPECT_TRUE(shown(f().imgLoad));
}

// A page the user opened while a result was on show completed then and was passed over; once
// the result is reset, its refreshing itself starts nothing. A page the user opens is taken.
TEST_F(ScanTest, APagePassedOverWhileAResultWasShownIsNotTakenWhenItRefreshesItself)
{
    search(kDir + QStringLiteral("page.html"), QStringLiteral("gallery_table.html"));
    web().navigate(kDir + QStringLiteral("other.html"));
    web().completeLoad();
    f().imgNew_Click();
    emit web().beforeNavigate(kDir + QStringLiteral("other.html"), true, true);
    web().completeLoad();
    EXPECT_TRUE(found().isEmpty());
    EXPECT_FALSE(shown(f().imgNew));
    EXPECT_TRUE(shown(f().Image1));
    web().navigate(kDir + QStringLiteral("page.html"));
    web().completeLoad();
    EXPECT_EQ(found().size(), 3);
    EXPECT_TRUE(shown(f().imgNew));
}

// ---- Hand-off and site log -----------------------------------------------------------------

TEST(SiteLog, EntryIsDateAndTimeWithSecondsThenTheSites)
{
    const QDateTime when(QDate(2026, 12, 13), QTime(16, 29, 5));
    EXPECT_EQ(SiteLog::entry(when, QLocale(QLocale::German, QLocale::Germany), {"http://a.test/"}),
              QStringList({"13.12.26 - 16:29:05", "http://a.test/"}));
    EXPECT_EQ(SiteLog::entry(when, QLocale::c(), {"http://a.test/", "http://b.test/"}),
              QStringList({"13 Dec 2026 - 16:29:05", "http://a.test/", "http://b.test/"}));
}

TEST_F(ScanTest, HandOffLogsTheSiteAndOpensTheDownloadWindow)
{
    TextFiles::writeLines(SiteLog::path(), {QStringLiteral("earlier entry")});
    f().indSaveLog = 1;
    search(QStringLiteral("http://gallery.test/dir/page.html"), QStringLiteral("gallery_table.html"));
    const QDateTime before = QDateTime::currentDateTime();
    f().imgLoad_Click();
    const QDateTime after = QDateTime::currentDateTime();

    const QStringList log = TextFiles::readLines(SiteLog::path()).value_or(QStringList());
    ASSERT_EQ(log.size(), 3);
    EXPECT_EQ(log[0], QStringLiteral("earlier entry"));
    const QString stampBefore = SiteLog::entry(before, QLocale::system(), {})[0];
    const QString stampAfter = SiteLog::entry(after, QLocale::system(), {})[0];
    EXPECT_TRUE(log[1] == stampBefore || log[1] == stampAfter) << log[1].toStdString();
    EXPECT_EQ(log[2], QStringLiteral("http://gallery.test/dir/page.html"));

    EXPECT_TRUE(f().isHidden());
    EXPECT_FALSE(frmDownload::instance().isHidden());
    EXPECT_EQ(f().indCancel, 0);
    EXPECT_EQ(f().windowTitle(), kCaption);
    EXPECT_TRUE(shown(f().Image1));
    EXPECT_FALSE(shown(f().imgNew));
    EXPECT_FALSE(f().cmdLoad->isEnabled());
    for (QLineEdit* box : {f().txtImagesFound, f().txtImagesFound2, f().txtJunkFound, f().txtMoviesFound})
        EXPECT_EQ(box->text(), QStringLiteral("0"));
    EXPECT_EQ(f().indFoundFiles, 3);
    EXPECT_EQ(frmDownload::instance().txtTotalImages->text(), QStringLiteral("3"));
}

TEST_F(ScanTest, HandOffWithoutLoggingAfterAQueueRunOrWithNothingToSaveWritesNoEntry)
{
    const QString page = QStringLiteral("http://gallery.test/dir/page.html");
    f().indSaveLog = 0;
    search(page, QStringLiteral("gallery_table.html"));
    f().cmdLoad_Click();
    EXPECT_FALSE(QFile::exists(SiteLog::path()));
    frmDownload::instance().unload();
    clock->advance(2000);

    f().indSaveLog = 1;
    search(page, QStringLiteral("gallery_table.html"));
    frmSkin2Probe::indQLogged(f()) = -1;
    f().cmdLoad_Click();
    EXPECT_FALSE(QFile::exists(SiteLog::path()));
    EXPECT_EQ(frmSkin2Probe::indQLogged(f()), 0);
    frmDownload::instance().unload();
    clock->advance(2000);

    search(page, QStringLiteral("gallery_table.html"));
    f().lstFoundFiles->clear();
    f().cmdLoad_Click();
    EXPECT_FALSE(QFile::exists(SiteLog::path())) << "logged with nothing to save";
}

TEST_F(ScanTest, HandOffChecksAddressAndFolder)
{
    f().txtUrl->clear();
    f().cmdLoad_Click();
    f().txtUrl->setText(QStringLiteral("http://gallery.test/"));
    f().txtToFolder->clear();
    f().cmdLoad_Click();
    EXPECT_EQ(titles(), QStringList({"Web Address Error 4789", "Save Picture Path Error 2563"}));
    EXPECT_FALSE(f().isHidden());
    EXPECT_FALSE(frmDownload::exists());
    EXPECT_FALSE(QFile::exists(SiteLog::path()));
}

TEST_F(ScanTest, FoundFilesMenuItemOnlyBeepsWithoutAResult)
{
    f().mnuTarvek_Click();
    f().mnuTarvek3->setEnabled(true);
    f().mnuTarvek3_Click();
    EXPECT_EQ(dialogs.beeps(), 2);
    EXPECT_FALSE(f().mnuTarvek3->isEnabled());
    EXPECT_FALSE(frmDownload::exists() && !frmDownload::instance().isHidden());
}

TEST_F(ScanTest, AutoTarvekHandsTheFilesOverAtTheEndOfSearch)
{
    Controls::setValue(f().chkAutoTarvek, 1);
    search(QStringLiteral("http://gallery.test/dir/page.html"), QStringLiteral("gallery_table.html"));
    EXPECT_TRUE(f().isHidden());
    ASSERT_TRUE(frmDownload::exists());
    EXPECT_FALSE(frmDownload::instance().isHidden());
    EXPECT_EQ(frmDownload::instance().lstFoundFiles->count(), 3);
    // Written before the download window could read it.
    EXPECT_TRUE(fileBytes(frmSkin2::linkFilePath()).startsWith("http://gallery.test/dir/big/one.jpg "));
}

// ---- Time-out question ------------------------------------------------------------------------

TEST_F(ScanTest, TimeOutQuestionComesEveryFourMinutesUntilDeclinedOrSilenced)
{
    f().txtUrl->setText(QStringLiteral("http://slow.test/"));
    f().Image1_Click();
    clock->advance(239999);
    EXPECT_TRUE(dialogs.messages().isEmpty());
    dialogs.queueAnswer(Mb::Yes);
    clock->advance(1);
    ASSERT_EQ(titles(), QStringList{QStringLiteral("Web Search Time Out Error")});
    const MessageRequest q = dialogs.messages()[0];
    EXPECT_EQ(q.style, 36);
    EXPECT_EQ(q.checkCaption, QStringLiteral("Dont Show Errors         "));
    EXPECT_TRUE(q.text.startsWith(QStringLiteral("Web search time out error. An error might have occured")));
    EXPECT_TRUE(shown(f().imgStop));

    clock->advance(239999);
    EXPECT_EQ(dialogs.messages().size(), 1);
    dialogs.queueAnswer(Mb::No, true);
    clock->advance(1);
    EXPECT_EQ(dialogs.messages().size(), 2);
    // No: stopped, then reset.
    EXPECT_TRUE(web().commands.contains(QStringLiteral("stop")));
    EXPECT_TRUE(shown(f().Image1));
    EXPECT_FALSE(shown(f().imgNew));
    EXPECT_FALSE(shown(f().imgStop));

    // The ticked box silences every later question.
    f().Image1_Click();
    clock->advance(600000);
    EXPECT_EQ(dialogs.messages().size(), 2);
    EXPECT_TRUE(shown(f().imgStop));
}

// ---- Reset, address box, tree pop-ups -----------------------------------------------------------

TEST_F(ScanTest, ResetReturnsToIdleAndRestartsTheLocator)
{
    f().lstQ->addItem(QStringLiteral("http://queued.test/"));
    f().indIELP = 0;
    search(QStringLiteral("http://gallery.test/dir/page.html"), QStringLiteral("gallery_table.html"));
    f().imgNew_Click();
    EXPECT_TRUE(shown(f().Image1));
    EXPECT_FALSE(shown(f().imgNew));
    EXPECT_FALSE(shown(f().imgLoad));
    EXPECT_FALSE(shown(f().cmdQ));
    EXPECT_TRUE(found().isEmpty());
    EXPECT_EQ(f().trv->topLevelItemCount(), 0);
    EXPECT_TRUE(shown(f().frameQ));
    EXPECT_FALSE(shown(f().framelstwindows3));
    EXPECT_EQ(f().windowTitle(), kCaption);
    EXPECT_TRUE(f().chkAutoTarvek->isEnabled());
    EXPECT_FALSE(f().txtUrl->isReadOnly());
    EXPECT_EQ(frmSkin2Probe::varJunkFound(f()), 0);
    EXPECT_TRUE(frmIEspy::instance().indTimer1);

    f().lstQ->clear();
    f().indIELP = 1;
    f().Image1_Click();
    f().imgStop_Click();
    f().imgNew_Click();
    EXPECT_FALSE(shown(f().frameQ));
    EXPECT_FALSE(frmIEspy::instance().indTimer1);
}

// The stop ends the search, also when what it finds on show is the browser's error page: the
// page, completing after all once the result is reset, is taken for no search.
TEST_F(ScanTest, AStoppedSearchsPageCompletingAfterTheResetStartsNothing)
{
    f().txtUrl->setText(kDir + QStringLiteral("page.html"));
    f().Image1_Click();
    web().setHtml(fixtureHtml(QStringLiteral("cannot_find_server.html")));
    f().imgStop_Click();
    ASSERT_TRUE(shown(f().imgNew));
    f().imgNew_Click();
    web().setHtml(fixtureHtml(QStringLiteral("gallery_table.html")));
    web().completeLoad();
    EXPECT_TRUE(shown(f().Image1));
    EXPECT_FALSE(shown(f().imgNew));
    EXPECT_TRUE(found().isEmpty());
    EXPECT_EQ(f().windowTitle(), QStringLiteral("Web Picture Tarvek Revize"));
}

TEST_F(ScanTest, AddressBoxEnterSearchesOnlyWhenIdleAndClicksToggleSelectAll)
{
    f().txtUrl->setText(QStringLiteral("gallery.test/dir/page.html"));
    QTest::keyClick(f().txtUrl, Qt::Key_Return);
    EXPECT_EQ(web().commands, QStringList{QStringLiteral("navigate http://gallery.test/dir/page.html")});
    QTest::keyClick(f().txtUrl, Qt::Key_Return);
    EXPECT_EQ(web().commands.size(), 1);

    f().txtUrl->setCursorPosition(3);
    f().txtUrl_Click();
    EXPECT_EQ(f().txtUrl->selectedText(), f().txtUrl->text());
    f().txtUrl->deselect();
    f().txtUrl_Click();
    EXPECT_TRUE(f().txtUrl->selectedText().isEmpty());
}

TEST_F(ScanTest, TypingResetsOnlyAResultLeftByAStop)
{
    search(QStringLiteral("http://gallery.test/dir/page.html"), QStringLiteral("gallery_table.html"));
    f().txtUrl->setText(QStringLiteral("http://gallery.test/dir/page2.html"));
    EXPECT_TRUE(shown(f().imgNew));
    EXPECT_EQ(f().txtUrl->toolTip(), QStringLiteral("http://gallery.test/dir/page2.html"));
    f().imgNew_Click();
    f().Image1_Click();
    web().setHtml(fixtureHtml(QStringLiteral("gallery_table.html")));
    f().imgStop_Click();
    ASSERT_TRUE(shown(f().imgLoad));
    f().txtUrl->setText(QStringLiteral("http://gallery.test/dir/page3.html"));
    EXPECT_FALSE(shown(f().imgNew));
    EXPECT_TRUE(shown(f().Image1));
}

TEST_F(ScanTest, TreeRightClickOffersWhatTheSearchStateAllows)
{
    auto popupAfterRightClick = [this](int button) -> QWidget* {
        f().trv_MouseDown(button, 0, 5, 5);
        QWidget* open = QApplication::activePopupWidget();
        if (open)
            open->close();
        return open;
    };
    EXPECT_EQ(popupAfterRightClick(2), f().mnuPopup3);
    EXPECT_EQ(f().mnuSearch3->text(), QStringLiteral("Search For Files"));
    EXPECT_FALSE(f().mnuTarvek3->isEnabled());
    EXPECT_EQ(popupAfterRightClick(1), nullptr);
    EXPECT_EQ(popupAfterRightClick(4), nullptr);

    f().txtUrl->setText(QStringLiteral("http://gallery.test/dir/page.html"));
    f().Image1_Click();
    EXPECT_EQ(popupAfterRightClick(2), f().mnuPopup4);
    f().mnuStop4_Click();
    EXPECT_TRUE(web().commands.contains(QStringLiteral("stop")));

    f().imgNew_Click();
    search(QStringLiteral("http://gallery.test/dir/page.html"), QStringLiteral("gallery_table.html"));
    EXPECT_EQ(popupAfterRightClick(2), f().mnuPopup3);
    EXPECT_EQ(f().mnuSearch3->text(), QStringLiteral("Reset Search"));
    EXPECT_TRUE(f().mnuTarvek3->isEnabled());
    f().mnuSearch3_Click();
    EXPECT_TRUE(shown(f().Image1));
    EXPECT_FALSE(shown(f().imgNew));
}

// ---- Replies that come late, pages read in part, long addresses -------------------------

// The stop's rescan answers after the reset (Stop then the reset button, or "No" to the
// time-out question): the window stays idle and a new search can start.
TEST_F(ScanTest, ARescanReplyAfterTheResetIsDropped)
{
    for (const bool timeOut : {false, true}) {
        SCOPED_TRACE(timeOut ? "time-out No" : "stop, then reset");
        web().holdSnapshots = true;
        f().txtUrl->setText(kDir + QStringLiteral("page.html"));
        f().Image1_Click();
        web().setHtml(fixtureHtml(QStringLiteral("gallery_table.html")));
        if (timeOut) {
            dialogs.queueAnswer(Mb::No);
            clock->advance(240000);
            ASSERT_EQ(dialogs.messages().size(), 1);
            dialogs.clear();
        } else {
            f().imgStop_Click();
            f().imgNew_Click();
        }
        web().releaseSnapshots();
        EXPECT_FALSE(shown(f().imgNew));
        EXPECT_TRUE(shown(f().Image1));
        EXPECT_TRUE(found().isEmpty());
        EXPECT_EQ(f().trv->topLevelItemCount(), 0);
        EXPECT_EQ(f().windowTitle(), QStringLiteral("Web Picture Tarvek Revize"));
        // Enter in the address box searches again.
        web().commands.clear();
        int16_t enter = 13;
        f().txtUrl_KeyPress(enter);
        EXPECT_TRUE(web().commands.contains(QStringLiteral("navigate ") + kDir + QStringLiteral("page.html")));
        EXPECT_TRUE(shown(f().imgStop));
        web().holdSnapshots = false;
        f().imgStop_Click();
        f().imgNew_Click();
    }
}

TEST_F(ScanTest, APageReadOnlyInPartEndsTheSearchWithWhatWasFoundAndSaysWhy)
{
    QString html = QStringLiteral("<body><a href='first.jpg'>f</a>");
    for (int i = 0; i < PageSnapshot::kMaxDepth + 10; ++i)
        html += QStringLiteral("<span>");
    html += QStringLiteral("<a href='deep.jpg'>d</a>");
    f().txtUrl->setText(kDir + QStringLiteral("deep.html"));
    f().Image1_Click();
    web().setHtml(html);
    web().completeLoad();
    EXPECT_EQ(found(), QStringList{kDir + QStringLiteral("first.jpg")});
    EXPECT_TRUE(shown(f().imgNew));
    EXPECT_TRUE(shown(f().lblSearching));
    EXPECT_TRUE(f().lblSearching->text().startsWith(QLatin1String("Page Too Deep")));
    f().imgNew_Click();
    EXPECT_FALSE(shown(f().lblSearching));
}

TEST_F(ScanTest, LongAddressesAreShownShortenedAndKeptWhole)
{
    const QString inline1 = QStringLiteral("data:image/png;base64,") + QString(1 << 20, QLatin1Char('A'));
    const QString page = kDir + QStringLiteral("long.html?") + QString(5000, QLatin1Char('q'));
    f().mnuSaveJunkGraphics->setChecked(true);
    f().txtUrl->setText(page);
    f().Image1_Click();
    EXPECT_LE(f().lblURL->text().size(), 160);
    EXPECT_EQ(f().txtAddress->text(), page);
    web().setHtml(QStringLiteral("<body><img src='") + inline1 + QStringLiteral("'><a href='x.jpg'>x</a></body>"));
    web().completeLoad();
    EXPECT_EQ(found(), QStringList{kDir + QStringLiteral("x.jpg")});
    QTreeWidgetItem* entry = f().trv->topLevelItem(0)->child(0);
    ASSERT_NE(entry, nullptr);
    EXPECT_LE(entry->text(0).size(), 160);
    EXPECT_TRUE(entry->text(0).startsWith(QLatin1String("num: 0  |  idx: 3  |  data:image/png;base64,AAA")));
    EXPECT_EQ(entry->data(0, frmSkin2::kNodeFullTextRole).toString(),
              QStringLiteral("num: 0  |  idx: 3  |  ") + inline1);
    f().trv_NodeClick(entry);
    EXPECT_LE(f().windowTitle().size(), 160);
    EXPECT_TRUE(f().windowTitle().startsWith(QLatin1String("Index = 2 Text:num: 0")));
    EXPECT_LE(f().lblURL->text().size(), 160);
    EXPECT_LE(f().lblURL->toolTip().size(), 160);
}
