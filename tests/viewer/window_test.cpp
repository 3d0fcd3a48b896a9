// The main window, its commands, and the picture window with its zoom and bar buttons.
#include "ViewerFixture.h"

#include "viewer/picturewindow/PictureControl.h"
#include "viewer/picturewindow/frm_image.h"
#include "viewer/slideshow/frm_slideshow.h"

#include "engines/show/PictureTypes.h"
#include "platform/ImageButton.h"
#include "platform/Paths.h"
#include "platform/Window.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

namespace {
// How long a wait for an event may last before it counts as a hang.
constexpr int kHangMs = 120000;
}

class MainWindowTest : public ViewerTest {};

TEST_F(MainWindowTest, CategoryCaptionsFollowTheNamesThatAreSet)
{
    // The four names cover the caption rule. A set name is shown after "View"; the default text
    // for the number is replaced by "View Sorted Favorites #5"; that comparison is case-sensitive,
    // so the lower-case text of category 6 counts as a chosen name; an empty name falls back to
    // the default caption with its number.
    Settings::set(QStringLiteral("Category4"), QStringLiteral("Cats"));
    Settings::set(QStringLiteral("Category5"), QStringLiteral("Add To Sorted Favorites #5"));
    Settings::set(QStringLiteral("Category6"), QStringLiteral("add to sorted favorites #6"));
    Settings::set(QStringLiteral("Category7"), QString());
    EXPECT_EQ(main()->item("mnuViewSorted4")->text(), QStringLiteral("View Cats"));
    EXPECT_EQ(main()->item("mnuViewSorted5")->text(), QStringLiteral("View Sorted Favorites #5"));
    EXPECT_EQ(main()->item("mnuViewSorted6")->text(), QStringLiteral("View add to sorted favorites #6"));
    EXPECT_EQ(main()->item("mnuViewSorted7")->text(), QStringLiteral("View Sorted Favorites #7"));
    // The two closing blanks belong to the button's text, so trimming it would fail here.
    EXPECT_EQ(main()->toolButton("slideshow")->text(), QStringLiteral("View Show  "));
    EXPECT_EQ(main()->item("men_win_tilev")->shortcut(), QKeySequence(QStringLiteral("Ctrl+V")));
}

TEST_F(MainWindowTest, OptionsToggleAndStartOffEveryRun)
{
    main()->mnuRandom_Click();
    EXPECT_TRUE(main()->indRandom);
    EXPECT_TRUE(main()->item("mnuRandom")->isChecked());
    // Random is switched through its method and this option through its menu action. On either
    // route the tick has to follow the real state, here the window's topmost flag.
    main()->item("mnuKeepOnTop")->trigger();
    EXPECT_TRUE(main()->item("mnuKeepOnTop")->isChecked());
    EXPECT_TRUE(Window::isTopMost(main()));
    main()->item("mnuKeepOnTop")->trigger();
    EXPECT_FALSE(Window::isTopMost(main()));
    // Releasing the window and loading it again stands in for a new run. Random was on before, so
    // finding it off shows that the option is not carried over.
    frm_main::release();
    EXPECT_FALSE(main()->indRandom);
    EXPECT_FALSE(main()->item("mnuRandom")->isChecked());
}

TEST_F(MainWindowTest, ToolBarKeysRunTheirCommandsAndOthersNothing)
{
    // Keys match by case: "Exit" does nothing, while "exit" further down ends the program. An
    // unknown key is ignored without a message.
    main()->tlb_toolbar_ButtonClick(QStringLiteral("Exit"));
    main()->tlb_toolbar_ButtonClick(QStringLiteral("nothing"));
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(dialogs.calls.isEmpty());
    main()->tlb_toolbar_ButtonClick(QStringLiteral("slideshow"));
    ASSERT_EQ(dialogs.calls.size(), 1);
    EXPECT_EQ(dialogs.calls[0].kind, ScriptedDialogs::Call::Folder);
    EXPECT_TRUE(children().isEmpty());   // cancelled: nothing opens
    main()->tlb_toolbar_ButtonClick(QStringLiteral("exit"));
    EXPECT_EQ(ended, 1);
}

TEST_F(MainWindowTest, ShowCommandsWithoutTheirFolderSettingSayWhy)
{
    // Neither Favorites nor Destination is set here, so each of the five commands has to give up
    // with its own message. The expected titles follow the order of these calls, and
    // mnuDownloaded_Click() shares the title of the two favourites shows.
    main()->mnuViewSorted_Click(3);
    main()->mnuViewFavorites_Click();
    main()->mnuDownloaded_Click();
    main()->mnuOpenFavorites_Click();
    main()->mnuOpenDownloaded_Click();
    EXPECT_EQ(messageTitles(), QStringList({"No Favorites Ready!", "No Favorites Ready!", "No Favorites Ready!",
                                            "Favorites Folder Not Found", "Downloaded Folder Not Found"}));
    EXPECT_TRUE(dialogs.messages()[0].text.startsWith(QStringLiteral("No favorites have been saved yet! Click")));
    EXPECT_TRUE(children().isEmpty());
    // A show command that gives up must not leave the progress window loaded behind its message.
    EXPECT_FALSE(frm_loading::instance()->loaded());
}

TEST_F(MainWindowTest, CategoryShowPlaysTheCategoryFolder)
{
    const QString root = TestEnv::makeDir(QStringLiteral("favroot"));
    // The folder is made inside root, under the category's number. Root has no closing slash, so
    // category 10 has to play root + "/10/"; the two-digit number also shows that the whole number
    // is used.
    folder(QStringLiteral("favroot/10"), pictures(2));
    Settings::set(QStringLiteral("Favorites"), root);
    main()->mnuViewSorted_Click(10);
    ASSERT_EQ(childrenOf<frm_slideshow>().size(), 1);
    EXPECT_EQ(childrenOf<frm_slideshow>()[0]->strSlideFolder(), root + QStringLiteral("/10/"));
    EXPECT_TRUE(children()[0]->isMaximized());
}

TEST_F(MainWindowTest, FoldersOpenInTheFileManagerAsOneArgument)
{
    launcher.onPath.insert(QStringLiteral("xdg-open"), true);
    const QString dest = TestEnv::makeDir(QStringLiteral("my saves"));
    Settings::set(QStringLiteral("Destination"), dest);
    main()->mnuOpenDownloaded_Click();
    ASSERT_EQ(launcher.calls.size(), 1);
    // The blank in "my saves" must not split the path: it reaches the program as one list entry,
    // with no quotes added.
    EXPECT_EQ(launcher.calls[0].args, QStringList({dest}));
    launcher.answers.insert(QStringLiteral("xdg-open"), false);
    main()->mnuOpenDownloaded_Click();
    EXPECT_EQ(messageTitles(), QStringList({"Windows / Downloaded Folder Not Found"}));
}

TEST_F(MainWindowTest, SetFavoriteFolderAsksMakesTheTenFoldersAndKeepsTheRootOnCancel)
{
    Settings::set(QStringLiteral("Favorites"), QStringLiteral("/old"));
    // Cancel at the question ends the command before a folder is stored, so "/old" remains. The
    // second run needs two answers in this order, OK for the question and then a folder for the
    // picker.
    dialogs.queueAnswer(Mb::Cancel);
    main()->mnuSetSortedFolder_Click();
    EXPECT_EQ(setting("Favorites"), QStringLiteral("/old"));
    const QString chosen = TestEnv::makeDir(QStringLiteral("newroot"));
    dialogs.queueAnswer(Mb::OK);
    dialogs.queueFolder(chosen);
    main()->mnuSetSortedFolder_Click();
    EXPECT_EQ(setting("Favorites"), chosen);
    for (int n = 1; n <= 10; ++n) EXPECT_TRUE(QDir(chosen).exists(QString::number(n)));
    EXPECT_EQ(messageTitles(), QStringList({"Change Sorted Favorites Folder", "Change Sorted Favorites Folder"}));
    EXPECT_EQ(dialogs.messages()[0].style, Mb::OKCancel);
}

TEST_F(MainWindowTest, FailedStartsNameTheProgramStartedAndAboutIgnoresFailure)
{
    launcher.answers.insert(QStringLiteral("lupeon"), false);
    launcher.answers.insert(QStringLiteral("tarvekassistant"), false);
    launcher.answers.insert(QStringLiteral("brevant"), false);
    main()->mnuLupeon_Click();
    main()->mnuNewUser_Click();
    main()->men_help_about_Click();
    // Three starts fail but only two messages are expected: the About command drops its failure.
    // The last recorded call is still About's own, which is why the minimised state is checked on
    // it below.
    EXPECT_EQ(messageTitles(), QStringList({"Program Launch Error 12", "Program Launch Error 129"}));
    const QString text = dialogs.messages()[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("The Web Tarvek Lupeon program is not installed, corrupt or not in the correct location! The program location should be: (") +
                                Paths::program(QStringLiteral("lupeon")) + QStringLiteral(") If the viewer")));
    EXPECT_EQ(dialogs.messages()[0].style, Mb::Critical);
    EXPECT_EQ(launcher.calls.last().show, Launcher::Show::Minimized);
}

TEST_F(MainWindowTest, OpenDialogFiltersByPictureTypeAndOpensTheChoice)
{
    const QString dir = folder(QStringLiteral("opendlg"), {"a.jpg"});
    // With no file queued the picker counts as cancelled, so no window may open. That call is
    // recorded too, which makes the second request calls[1].
    main()->men_file_open_Click();
    EXPECT_TRUE(children().isEmpty());
    dialogs.queueFile(dir + QStringLiteral("a.jpg"));
    main()->men_file_open_Click();
    ASSERT_EQ(dialogs.calls.size(), 2);
    EXPECT_EQ(dialogs.calls[1].request.title, QStringLiteral("Web Tarvek Viewer - Open Picture"));
    ASSERT_EQ(childrenOf<frm_image>().size(), 1);
    EXPECT_EQ(childrenOf<frm_image>()[0]->picturePath(), dir + QStringLiteral("a.jpg"));
}

TEST_F(MainWindowTest, TheOpenDialogShowsEachFilterAsItsPictureTypeNamesIt)
{
    // The file picker itself, with the filter list the open command hands it.
    QFileDialog d;
    // Qt splits a filter text at ";;" into entries. The single ";" between patterns must survive
    // inside an entry, or the list below would not come out as seven lines.
    QtDialogs::configureFilePicker(d, PictureTypes::openFilters().join(QStringLiteral(";;")));
    // The object name is the one Qt's own widget dialog gives its filter box. A native system
    // dialog has no such child, so the assert stops the test before the pointer is used.
    auto* combo = d.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_TRUE(combo);
    QStringList shown;
    for (int i = 0; i < combo->count(); ++i) shown << combo->itemText(i);
    EXPECT_EQ(shown, QStringList({"All Images (*.bmp;*.emf;*.gif;*.ico;*.jpg;*.wmf)", "BMP Image (*.bmp)",
                                  "Enhanced Metafile (*.emf)", "GIF Image (*.gif)", "Icon (*.ico)", "JPG Image (*.jpg)",
                                  "Windows Metafile (*.wmf)"}));
    // Other programs' plain filters keep Qt's own look.
    QFileDialog plain;
    QtDialogs::configureFilePicker(plain, QStringLiteral("Movies (*.avi *.mpg)"));
    // When this option is set, Qt cuts the pattern list from the shown filter text. It must stay
    // off for a filter list that is not the picture one.
    EXPECT_FALSE(plain.testOption(QFileDialog::HideNameFilterDetails));
}

TEST_F(MainWindowTest, WindowMenuListsTheChildrenAndArrangesThem)
{
    const QString dir = folder(QStringLiteral("winmenu"), {"a.jpg", "b.jpg"});
    main()->file_open(dir + QStringLiteral("a.jpg"));
    main()->file_open(dir + QStringLiteral("b.jpg"));
    // The window list is filled when the menu is about to open. No menu opens in this test, so the
    // signal is sent by hand; without it the list would not hold the two pictures yet.
    emit main()->men_win->aboutToShow();
    QStringList listed;
    for (QAction* a : main()->men_win->actions())
        if (a->text().contains(QStringLiteral(".jpg"))) listed << a->text();
    EXPECT_EQ(listed, QStringList({"&1 " + dir + "a.jpg", "&2 " + dir + "b.jpg"}));
    main()->men_win_tilev_Click();
    const QRect left = children()[0]->geometry();
    const QRect right = children()[1]->geometry();
    // Equal tops with the first window ending before the second begins means side by side. The
    // other command has to put the first window above the second.
    EXPECT_EQ(left.top(), right.top());
    EXPECT_LT(left.right(), right.left());
    main()->men_win_tileh_Click();
    EXPECT_LT(children()[0]->geometry().bottom(), children()[1]->geometry().top());
    emit main()->men_win->aboutToShow();
    // The menu has now been filled twice with the same two windows. The total must be 6; entries
    // added without removing the earlier ones would make it 8.
    EXPECT_EQ(main()->men_win->actions().size(), 3 + 1 + 2);
}

TEST_F(MainWindowTest, HelpOpensTheSuitesHelpPage)
{
    launcher.onPath.insert(QStringLiteral("xdg-open"), true);
    main()->mnuHelp_Click();
    EXPECT_TRUE(dialogs.calls.isEmpty());
    ASSERT_EQ(launcher.calls.size(), 1);
    EXPECT_EQ(launcher.calls[0].args, QStringList({Paths::join(Paths::programDir(), QStringLiteral("help/index.html"))}));
}

TEST_F(MainWindowTest, HelpThatCannotBeOpenedSaysSo)
{
    launcher.onPath.insert(QStringLiteral("xdg-open"), true);
    // xdg-open is found on the path, but starting it is set to fail, so the message comes from the
    // failed start and not from a search for the program.
    launcher.answers.insert(QStringLiteral("xdg-open"), false);
    main()->mnuHelp_Click();
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("File Read Error 2"));
    EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("The help file is corrupt or not in the correct location!"));
}

class PictureWindowTest : public ViewerTest {};

TEST_F(PictureWindowTest, FilesThatCannotBeOpenedLeaveNoWindow)
{
    const QString dir = folder(QStringLiteral("bad"), {"notes.gif.txt"});
    struct Case { QString path; const char* title; };
    // The first three paths name no file: one is absent, one is empty and one is the folder
    // itself. The last is an existing file, so it gets past that check and fails later under
    // another title. The message text is the same for all four, which leaves the title to tell the
    // cases apart.
    const Case cases[] = {
        {dir + "missing.jpg", "File could not be verified"},
        {QString(), "File could not be verified"},
        {dir, "File could not be verified"},
        {dir + "notes.gif.txt", "Error 232"},
    };
    for (const Case& c : cases) {
        dialogs.clear();
        main()->file_open(c.path);
        // Pending events are handled before the windows are counted, so that one which is still
        // closing does not count as left over.
        settle();
        ASSERT_EQ(dialogs.messages().size(), 1) << c.path.toStdString();
        EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("File open error"));
        EXPECT_EQ(dialogs.messages()[0].title, QLatin1String(c.title));
        EXPECT_TRUE(children().isEmpty()) << c.path.toStdString();
    }
    EXPECT_FALSE(main()->isHidden());
}

TEST_F(PictureWindowTest, SameFileTwiceGivesTwoWindowsEachWithItsOwnPath)
{
    const QString dir = folder(QStringLiteral("twice"), {"a.jpg"});
    main()->file_open(dir + "a.jpg");
    main()->file_open(dir + "a.jpg");
    const auto windows = childrenOf<frm_image>();
    ASSERT_EQ(windows.size(), 2);
    EXPECT_NE(windows[0], windows[1]);
    EXPECT_EQ(windows[1]->picturePath(), dir + "a.jpg");
    EXPECT_EQ(windows[0]->windowTitle(), dir + "a.jpg");
    EXPECT_TRUE(children()[1]->isMaximized());
}

TEST_F(PictureWindowTest, ZoomDoublesFourTimesAndReturnsToTheFit)
{
    const QString dir = folder(QStringLiteral("zoom"), {"a.jpg"});
    main()->file_open(dir + "a.jpg");
    frm_image* w = childrenOf<frm_image>()[0];
    const QRectF fit = w->img_image->placeF();
    EXPECT_EQ(fit, QRectF(w->rect()));
    // Five left clicks meet a limit of four levels. Each level doubles both sides, so level 4
    // gives 2 x 2 x 2 x 2 = 16 times the fitted size, and the fifth click changes nothing.
    for (int i = 0; i < 5; ++i) w->img_image_MouseDown(Qt::LeftButton, QPointF(10, 10));
    EXPECT_EQ(w->zoomLevel(), 4);
    EXPECT_EQ(w->img_image->placeF().size(), fit.size() * 16);
    w->img_image_MouseDown(Qt::MiddleButton, QPointF(10, 10));
    EXPECT_EQ(w->zoomLevel(), 4);
    // These clicks are at another point than the ones that zoomed in. Coming back must still give
    // exactly the first rectangle, so no shift from the click points may remain at level 0.
    for (int i = 0; i < 4; ++i) w->img_image_MouseDown(Qt::RightButton, QPointF(37, 91));
    EXPECT_EQ(w->zoomLevel(), 0);
    EXPECT_EQ(w->img_image->placeF(), fit);
    w->img_image_MouseDown(Qt::RightButton, QPointF(1, 1));
    EXPECT_EQ(w->zoomLevel(), 0);
}

TEST_F(PictureWindowTest, ResizeFitsThePictureAgainAndKeepsTheLevel)
{
    const QString dir = folder(QStringLiteral("resize"), {"a.jpg"});
    main()->file_open(dir + "a.jpg");
    frm_image* w = childrenOf<frm_image>()[0];
    w->img_image_MouseDown(Qt::LeftButton, QPointF(0, 0));
    w->img_image_MouseDown(Qt::LeftButton, QPointF(0, 0));
    // Child windows open maximised, so this one is restored before it is given a size of its own.
    children()[0]->showNormal();
    children()[0]->resize(300, 200);
    EXPECT_EQ(w->zoomLevel(), 2);
    // After a resize the level and the picture's size no longer go together: the level stays 2
    // while the picture again fills the window. The next right click works from the size it finds,
    // so level 1 shows the picture at half the window's size, not at twice.
    EXPECT_EQ(w->img_image->placeF(), QRectF(w->rect()));
    w->img_image_MouseDown(Qt::RightButton, QPointF(0, 0));
    EXPECT_EQ(w->zoomLevel(), 1);
    EXPECT_EQ(w->img_image->placeF().size(), QSizeF(w->size()) / 2);
}

TEST_F(PictureWindowTest, BarCollapsesAndComesBackAndEachWindowStartsShown)
{
    const QString dir = folder(QStringLiteral("bar"), {"a.jpg"});
    main()->file_open(dir + "a.jpg");
    frm_image* w = childrenOf<frm_image>()[0];
    w->lblShrink->click();
    EXPECT_EQ(w->lblShrink->text(), QStringLiteral(">"));
    EXPECT_EQ(w->lblShrink->toolTip(), QStringLiteral("Show Sorted Favorites Tool Bar"));
    EXPECT_TRUE(w->lblSlot[10]->isHidden());
    EXPECT_TRUE(w->imgFavAdd->isHidden());
    // The button that collapses the bar must stay visible, as it is also the way to bring the bar
    // back.
    EXPECT_FALSE(w->lblShrink->isHidden());
    main()->file_open(dir + "a.jpg");
    EXPECT_FALSE(childrenOf<frm_image>()[1]->lblSlot[1]->isHidden());
    w->lblShrink->click();
    EXPECT_EQ(w->lblShrink->text(), QStringLiteral("<"));
    EXPECT_FALSE(w->lblSlot[10]->isHidden());
    EXPECT_FALSE(w->Image8->isHidden());
}

TEST_F(PictureWindowTest, BrowserViewPassesThePathAsOneArgumentAndShowsTheStatus)
{
    launcher.onPath.insert(QStringLiteral("xdg-open"), true);
    const QString dir = folder(QStringLiteral("with blank -x"), {"a b.jpg"});
    main()->file_open(dir + "a b.jpg");
    frm_image* w = childrenOf<frm_image>()[0];
    w->imgViewImage_Click();
    ASSERT_EQ(launcher.calls.size(), 1);
    EXPECT_EQ(launcher.calls[0].args.size(), 1);
    EXPECT_TRUE(launcher.calls[0].args[0].startsWith(QStringLiteral("file://")));
    EXPECT_EQ(w->lblInfo->text(), QStringLiteral("Open Using IE"));
    EXPECT_FALSE(w->lblInfo->isHidden());
    // The status text goes away by timer. The fixture's clock is moved 3000 ms by hand, so nothing
    // is really waited for.
    clock->advance(3000);
    EXPECT_TRUE(w->lblInfo->isHidden());
    launcher.answers.insert(QStringLiteral("xdg-open"), false);
    w->imgViewImage_Click();
    EXPECT_EQ(messageTitles(), QStringList({"Information About Files Not Found"}));
}

TEST_F(PictureWindowTest, MagnifierFailureShowsTheLaunchMessage)
{
    launcher.answers.insert(QStringLiteral("lupeon"), false);
    const QString dir = folder(QStringLiteral("lupe"), {"a.jpg"});
    main()->file_open(dir + "a.jpg");
    childrenOf<frm_image>()[0]->imgLupeon2->click();
    EXPECT_EQ(messageTitles(), QStringList({"Program Launch Error 12"}));
}

TEST_F(MainWindowTest, TheFileMenuKeysReachTheirCommandsFromAChildWindow)
{
    const QString pics = folder(QStringLiteral("keys"), pictures(14));
    main()->show();
    struct Row { const char* child; std::function<void()> open; };
    const Row rows[] = {
        {"picture", [&] { main()->file_open(pics + "p01.jpg"); }},
        {"thumbnails", [&] { main()->start_thumbnails(pics); }},
    };
    for (const Row& r : rows) {
        r.open();
        ASSERT_EQ(children().size(), 1) << r.child;
        main()->activateWindow(); // the progress window had it
        // Shortcuts work in the active window, and activation arrives from the window system some
        // time after the request. Sending the key before that could lose it and fail the row by
        // chance.
        ASSERT_TRUE(QTest::qWaitForWindowActive(main(), kHangMs));
        QWidget* child = children().last()->widget();
        child->setFocus();
        QSignalSpy web(main()->item("mnuWebTarvek"), &QAction::triggered);
        // Ctrl+W is also a standard close key in Qt on some platforms, so a child window could
        // take it for itself. One trigger and a child that is still open show that the menu
        // command got the key.
        QTest::keyClick(child, Qt::Key_W, Qt::ControlModifier);
        EXPECT_EQ(web.size(), 1) << r.child;
        EXPECT_EQ(children().size(), 1) << r.child;
        // The child still closes from the keyboard.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier);
        settle();
        EXPECT_TRUE(children().isEmpty()) << r.child;
        // Should Ctrl+F4 have failed, the leftover child goes here, since the next row expects to
        // find exactly one.
        main()->mdi()->closeAllSubWindows();
        settle();
    }
}
