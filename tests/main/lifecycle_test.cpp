// The main window's load, grow-in, close question, unload and exit command.
#include "tests/main/MainFixture.h"

#include "platform/Dialogs.h"
#include "platform/ScriptErrorGuard.h"
#include "shared/BrowseForFolder.h"
#include "shared/OnTop.h"
#include "shared/ScriptErrorHook.h"
#include "shared/mdXpThemeSupport.h"
#include "main/mainwindow/TwipsGeometry.h"
#include "main/startup/KeyTable.h"
#include "platform/Controls.h"
#include "platform/Geometry.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using LoadTest = MainTest;

TEST_F(LoadTest, FirstStartWritesItsKeysAndMakesTheFavouritesRoot)
{
    f().Form_Load();
    EXPECT_EQ(get(QStringLiteral("Running")), QStringLiteral("1"));
    EXPECT_EQ(get(QStringLiteral("DownloadList")), QStringLiteral("False"));
    EXPECT_EQ(get(QStringLiteral("Skins2")), QStringLiteral("0"));
    EXPECT_EQ(get(QStringLiteral("Splash")), QStringLiteral("0"));
    EXPECT_EQ(get(QStringLiteral("Destination")), Paths::defaultSaveFolder());
    EXPECT_EQ(get(QStringLiteral("LabelColor")), QStringLiteral("1"));
    const QString root = Paths::defaultFavoritesRoot();
    EXPECT_EQ(get(QStringLiteral("Favorites")), root);
    // The load makes the numbered folders 1 to 10 below the root and stops there, so 11 must be
    // absent.
    for (int n = 1; n <= 10; ++n)
        EXPECT_TRUE(QFileInfo(root + QStringLiteral("/%1").arg(n)).isDir()) << n;
    EXPECT_FALSE(QFileInfo(root + QStringLiteral("/11")).exists());
    // Shown at the top left, 10 twips wide, compact, growing.
    EXPECT_FALSE(f().isHidden());
    // The grow-in starts from this width and adds 100 twips on each timer tick. The clock is not
    // advanced in this test, so the window is still seen at its starting size.
    EXPECT_EQ(f().Width(), 10);
    EXPECT_EQ(f().Height(), 2190);
    EXPECT_EQ(f().varFormHeight, 2190);
    EXPECT_EQ(f().Left(), 0);
    EXPECT_EQ(f().Top(), 0);
    EXPECT_TRUE(f().timerLF->enabled());
    EXPECT_FALSE(Controls::isShown(f().frameQ));
    EXPECT_TRUE(Controls::isShown(f().Frame2));
    EXPECT_TRUE(Controls::isShown(f().lblFrame2));
    // Lights shown: the locator's light green, Auto Rename's green from the loaded option.
    EXPECT_EQ(f().indViewLights, 1);
    EXPECT_TRUE(f().mnuViewLights->isChecked());
    EXPECT_TRUE(Controls::isShown(f().imgGreenOn3));
    EXPECT_TRUE(Controls::isShown(f().imgGreenOn2));
    EXPECT_FALSE(Controls::isShown(f().imgGreenOn22));
    // The menu entry of the colour in use is disabled and the others stay enabled; LabelColor 1
    // goes with black.
    EXPECT_FALSE(f().mnuBlack->isEnabled());
    EXPECT_TRUE(f().mnuRed->isEnabled());
    // The load creates the locator's window but leaves it hidden; the locator is switched on only
    // after the grow-in.
    EXPECT_TRUE(frmIEspy::exists());
    EXPECT_TRUE(frmIEspy::instance().isHidden());
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(LoadTest, ARootThatIsNoAbsolutePathIsReplacedByTheDefault)
{
    // A relative path and a blank one are both refused, and the default root is stored in their
    // place.
    for (const QString& stored : {QStringLiteral("relroot"), QStringLiteral("  ")}) {
        SCOPED_TRACE(stored.toStdString());
        set(QStringLiteral("Favorites"), stored);
        f().Form_Load();
        EXPECT_EQ(get(QStringLiteral("Favorites")), Paths::defaultFavoritesRoot());
        // A relative root would be made below the working directory, so nothing may appear there.
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("relroot")));
        // Unloading here lets the second value go through a load of its own.
        f().Form_Unload();
    }
}

// A root that already exists is taken as it stands: the load makes neither the default root nor
// the numbered folders inside the user's own.
TEST_F(LoadTest, AnExistingFavouritesRootIsLeftAlone)
{
    const QString mine = TestEnv::makeDir(QStringLiteral("favs"));
    set(QStringLiteral("Favorites"), mine);
    f().Form_Load();
    EXPECT_EQ(get(QStringLiteral("Favorites")), mine);
    EXPECT_FALSE(QFileInfo(Paths::defaultFavoritesRoot()).exists());
    EXPECT_FALSE(QFileInfo(mine + QStringLiteral("/1")).exists());
}

TEST_F(LoadTest, GrowInReachesFullWidthInOneHundredSixTicksThenOpensTheListsView)
{
    f().Form_Load();
    // The timer ticks every 5 ms, so 525 ms are 105 ticks and the width is 10 + 10500 = 10510
    // twips. The timer still runs and nothing that follows the growth has started, the assistant
    // included.
    clock->advance(5 * 105);
    EXPECT_EQ(f().Width(), 10 + 105 * 100);
    EXPECT_TRUE(f().timerLF->enabled());
    EXPECT_EQ(launcher.count(QStringLiteral("tarvekassistant")), 0);
    // The 106th tick brings the window to its full width and stops the timer.
    clock->advance(5);
    EXPECT_EQ(f().Width(), frmSkin2::kFullWidth);
    EXPECT_FALSE(f().timerLF->enabled());
    // The later steps need more clock time: the height goes from 2190 to 4545, the lists view, and
    // then the assistant and the locator are started. The width must not change any more.
    clock->advance(1000);
    EXPECT_EQ(f().Width(), frmSkin2::kFullWidth);
    EXPECT_EQ(f().Height(), 2190 + 2355);
    EXPECT_EQ(f().indPosition, 2);
    EXPECT_TRUE(Controls::isShown(f().imgOpenQ2));
    EXPECT_EQ(f().Image2->toolTip(), QStringLiteral("View Web Page Details"));
    ASSERT_EQ(launcher.count(QStringLiteral("tarvekassistant")), 1);
    EXPECT_EQ(launcher.calls.last().show, Launcher::Show::Normal);
    EXPECT_EQ(f().indTipsRunning, 1);
    // The locator is switched on.
    EXPECT_TRUE(frmIEspy::instance().indTimer1);
    EXPECT_TRUE(f().mnuIEProcessor->isChecked());
    EXPECT_EQ(frmIEspy::instance().windowTitle(), frmIEspy::captionOn());
    EXPECT_EQ(get(QStringLiteral("DisableIELP")), QStringLiteral("0"));
}

TEST_F(LoadTest, AssistantStartsOnlyWhenTipsWasZero)
{
    // A text that is no number, such as "x", is read as 0, so the assistant starts for it too.
    const struct { const char* tips; bool starts; } cases[] = {{"0", true}, {"1", false}, {"x", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tips);
        // Every case needs a window and settings of its own. The fixture is already set up when
        // the test body begins, so it is torn down first and set up again; the last case is torn
        // down by the test framework.
        TearDown();
        SetUp();
        launcher.calls.clear();
        set(QStringLiteral("Tips"), QString::fromLatin1(c.tips));
        loadAndGrow();
        EXPECT_EQ(launcher.count(QStringLiteral("tarvekassistant")), c.starts ? 1 : 0);
    }
}

TEST_F(LoadTest, MissingAssistantShowsLaunchErrorOnceAndTheLocatorStillStarts)
{
    // The launcher answers false for this program, which is how a failed start is seen by the
    // caller.
    launcher.answers.insert(QStringLiteral("tarvekassistant"), false);
    loadAndGrow();
    const auto boxes = dialogs.messages();
    // The count is asserted before the box is read, since indexing an empty list would end the
    // test program. One box also shows that the start is not tried or reported twice.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Program Launch Error 129"));
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral(
        "The Web Tarvek Assistant program is not installed, corrupt or not in the correct location! "
        "The program location should be: (")));
    EXPECT_TRUE(boxes[0].text.contains(Paths::program(QStringLiteral("tarvekassistant")) + QStringLiteral(")")));
    EXPECT_EQ(Mb::icon(boxes[0].style), Mb::Critical);
    EXPECT_EQ(Mb::buttons(boxes[0].style), Mb::OKOnly);
    // A failed start of the assistant must not cut short the steps after it.
    EXPECT_TRUE(frmIEspy::instance().indTimer1);
}

TEST_F(LoadTest, DisableIelpKeepsTheLocatorOff)
{
    // Marking the menu and running the locator are decided separately: 1 marks the entry and keeps
    // the locator off, 2 keeps it off without the mark. "abc" is read as 0, so the locator runs.
    const struct { const char* value; bool marked; bool runs; } cases[] = {
        {"0", false, true}, {"1", true, false}, {"2", false, false}, {"abc", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        TearDown();
        SetUp();
        set(QStringLiteral("DisableIELP"), QString::fromLatin1(c.value));
        loadAndGrow();
        EXPECT_EQ(f().mnuIELPDisable->isChecked(), c.marked);
        EXPECT_EQ(frmIEspy::instance().indTimer1, c.runs);
    }
}

TEST_F(LoadTest, StoredViewCountsOnlyWhenFirstRunIsSet)
{
    // A null firstRun leaves that key unset. The stored position is then ignored, and the window
    // opens in the lists view, 4545 high, at the top left. With the key set, position 2 gives the
    // height 9795, 0 and 1 give 2190, and the window is not moved to the corner.
    const struct { const char* firstRun; const char* position; int height; bool movedToCorner; } cases[] = {
        {nullptr, "0", 4545, true},  // every ordinary start: lists view
        {nullptr, "2", 4545, true},
        {"1", "2", 9795, false},     // the lists-and-browser view
        {"1", "0", 2190, false},
        {"1", "1", 2190, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.firstRun ? c.firstRun : "-") + "/" + c.position);
        TearDown();
        SetUp();
        if (c.firstRun)
            set(QStringLiteral("FirstRun"), QString::fromLatin1(c.firstRun));
        set(QStringLiteral("Position"), QString::fromLatin1(c.position));
        loadAndGrow();
        EXPECT_EQ(f().Height(), c.height);
        EXPECT_EQ(f().Left() == 0 && f().Top() == 0, c.movedToCorner);
        // Frame1 belongs to the tallest view alone, so its visibility must agree with the height.
        EXPECT_EQ(Controls::isShown(f().Frame1), c.height == 9795);
    }
}

TEST_F(LoadTest, StoredOptionsReachMembersMenusAndLights)
{
    set(QStringLiteral("KeepOnTop"), QStringLiteral("1"));
    set(QStringLiteral("IgnoreErrors"), QStringLiteral("True"));
    set(QStringLiteral("Lights"), QStringLiteral("0"));
    set(QStringLiteral("LabelColor"), QStringLiteral("3"));
    set(QStringLiteral("Category4"), QStringLiteral("Boats"));
    set(QStringLiteral("Category5"), QStringLiteral("Add To Sorted Favorites #5"));
    // The load reads the stored options, so they have to be set before it; setting them later
    // would not reach the menus and lights checked here.
    f().Form_Load();
    EXPECT_EQ(Controls::value(f().chkOnTop), 1);
    EXPECT_TRUE(f().mnuKeepOnTop->isChecked());
    EXPECT_EQ(get(QStringLiteral("KeepOnTop")), QStringLiteral("1"));
    EXPECT_TRUE(f().varKeepProcessing);
    EXPECT_TRUE(f().mnuIgnore->isChecked());
    EXPECT_EQ(f().indViewLights, 0);
    // With Lights at 0 both the red and the green images are hidden along with their label,
    // whatever state they would show.
    for (QWidget* w : {static_cast<QWidget*>(f().imgRedOff3), static_cast<QWidget*>(f().imgGreenOn3),
                       static_cast<QWidget*>(f().Label9), static_cast<QWidget*>(f().imgRedLightOn2)})
        EXPECT_FALSE(Controls::isShown(w));
    EXPECT_EQ(frmSkin2Probe::indLabelColor(f()), 3);
    // LabelColor 3 is green: its menu entry is disabled as the one in use, and the labels take
    // that colour.
    EXPECT_FALSE(f().mnuGreen->isEnabled());
    EXPECT_EQ(f().Label1[0]->palette().color(QPalette::WindowText), bgr(0x0000C000));
    EXPECT_EQ(f().lblFrame2->palette().color(QPalette::WindowText), bgr(0x0000C000));
    // A stored category name goes into the menu text after "View". The text "Add To Sorted
    // Favorites #5" is not taken as such a name, so entry 5 reads "View Sorted Favorites #5".
    EXPECT_EQ(f().mnuFav[4]->text(), QStringLiteral("View Boats"));
    EXPECT_EQ(f().mnuFav[5]->text(), QStringLiteral("View Sorted Favorites #5"));
}

TEST_F(LoadTest, ReturnFromTheDownloadWindowGrowsInAgainKeepingTheView)
{
    loadAndGrow();
    ASSERT_EQ(f().Height(), 4545);
    ASSERT_EQ(launcher.count(QStringLiteral("tarvekassistant")), 1);
    f().hide();
    // The click turns the running locator off, so finding it on at the end proves that the second
    // grow-in switched it on again.
    frmIEspy::instance().cmdTimer_Click(); // the locator off meanwhile
    ASSERT_FALSE(frmIEspy::instance().indTimer1);
    set(QStringLiteral("Top"), QStringLiteral("600"));
    set(QStringLiteral("Left"), QStringLiteral("900"));
    set(QStringLiteral("Tips"), QStringLiteral("0"));

    // Unloading the download window brings the main window back at its starting width and at the
    // stored place, Left 900 and Top 600. indRD stays set while it grows and is cleared once the
    // view is restored.
    frmDownload::instance().Form_Unload();
    EXPECT_EQ(f().Width(), 10);
    EXPECT_TRUE(f().indRD);
    EXPECT_EQ(f().indCancel, 1);
    EXPECT_EQ(QPoint(f().Left(), f().Top()), QPoint(900, 600));
    // The growth takes 106 ticks of 5 ms, 530 ms in all; the rest of the time lets the steps after
    // it run.
    clock->advance(2000);
    EXPECT_FALSE(f().isHidden());
    EXPECT_EQ(f().Width(), frmSkin2::kFullWidth);
    EXPECT_EQ(f().Height(), 4545);
    EXPECT_FALSE(f().indRD);
    // Tips was set back to 0 above, which starts the assistant on an ordinary load. The count
    // staying at 1 shows that a return does not start it again.
    EXPECT_EQ(launcher.count(QStringLiteral("tarvekassistant")), 1);
    EXPECT_TRUE(frmIEspy::instance().indTimer1);
}

// A window on a wide or second screen stands past 32767 twips (about 2184 pixels): its place
// is stored and comes back whole, for the main window and for the download window.
TEST_F(LoadTest, PositionsPastSixteenBitsAreStoredAndReadBack)
{
    loadAndGrow();
    // 40000 does not fit a signed 16-bit number, whose largest value is 32767, so a narrower type
    // anywhere on the way would change it.
    f().moveTo(40000, 450);
    frmGetSettings::instance().subSaveSettings2();
    EXPECT_EQ(get(QStringLiteral("Left")), QStringLiteral("40000"));
    // Moving the window away first means that the place checked after the unload can only come
    // from the stored keys.
    f().moveTo(0, 0);
    f().hide();
    frmDownload& d = frmDownload::instance();
    d.moveTo(40000, 33000);
    // This unload does two things: it stores the download window's own place under its own keys
    // and puts the main window back at 40000, 450.
    d.Form_Unload();
    EXPECT_EQ(QPoint(f().Left(), f().Top()), QPoint(40000, 450));
    EXPECT_EQ(get(QStringLiteral("LeftDownload")), QStringLiteral("40000"));
    EXPECT_EQ(get(QStringLiteral("TopDownload")), QStringLiteral("33000"));
    // Stored as a single-precision number, and the old 16-bit texts, read as they always did.
    for (const auto& [stored, read] : {std::pair{"40000.4", 40000}, {"-1200", -1200}, {"32767", 32767}, {"x", 0}}) {
        SCOPED_TRACE(stored);
        set(QStringLiteral("Left"), QLatin1String(stored));
        // The fraction in "40000.4" is dropped and a negative place is kept. For "x" the test
        // accepts either no value or 0, as value_or makes them the same.
        EXPECT_EQ(KeyTable::readPosition(QStringLiteral("Left")).value_or(0), read);
    }
}

// ---- Closing ----------------------------------------------------------------------------

using CloseTest = MainTest;

TEST_F(CloseTest, QueueQuestionKeepsTheWindowOnNo)
{
    loadAndGrow();
    f().lstQ->addItems({QStringLiteral("http://a.example/"), QStringLiteral("http://b.example/")});
    // The answer has to be queued before the close, because the question is asked and answered
    // inside that call.
    dialogs.queueAnswer(Mb::No);
    // On No the close is refused as a whole: the window stays visible, the program is not ended,
    // Running stays 1 and the queue keeps both sites.
    EXPECT_FALSE(f().close());
    EXPECT_FALSE(f().isHidden());
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(get(QStringLiteral("Running")), QStringLiteral("1"));
    EXPECT_EQ(f().lstQ->count(), 2);
    const auto boxes = dialogs.messages();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Confirm Close Program"));
    EXPECT_EQ(boxes[0].text, QStringLiteral(
        "The Download Que still has web sites remaining on the list! The list you have made of web "
        "sites waiting to be downloaded will be lost if you shut down! Are you sure you want to "
        "close the program?"));
    EXPECT_EQ(Mb::icon(boxes[0].style), Mb::Question);
    EXPECT_EQ(Mb::buttons(boxes[0].style), Mb::YesNo);

    // The queue still holds its sites, so the second close asks again and needs an answer of its
    // own.
    dialogs.queueAnswer(Mb::Yes);
    EXPECT_TRUE(f().close());
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(get(QStringLiteral("Running")), QStringLiteral("0"));
}

TEST_F(CloseTest, EmptyQueueClosesWithoutAQuestion)
{
    // Nothing is added to the download queue after the load, so the close must go through with no
    // box at all.
    loadAndGrow();
    EXPECT_TRUE(f().close());
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(ended, 1);
}

TEST_F(CloseTest, UnloadStoresTheViewAndTheOptions)
{
    // The window starts in the lists view, stored as 2. Each click on Image2 moves on to the next
    // view, so one click gives 0 and two give 1.
    const struct { int steps; const char* position; } cases[] = {{0, "2"}, {1, "0"}, {2, "1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        TearDown();
        SetUp();
        loadAndGrow(); // lists view
        for (int i = 0; i < c.steps; ++i) {
            f().Image2_Click();
        }
        // The hook is installed and indScript set with it, so that the unload has something to
        // take down; the check of installed() below would otherwise prove nothing.
        f().indScript = true;
        InstallScriptErrorHook();
        f().moveTo(300, 450);
        // The unload must take the duration from the text box, as this text has not been stored
        // yet.
        Controls::setText(f().txtDuration, QStringLiteral("9"));
        set(QStringLiteral("Skins2"), QStringLiteral("7"));
        f().Form_Unload();
        EXPECT_EQ(frmSkin2Probe::indUnloading(f()), -1);
        EXPECT_FALSE(ScriptErrorGuard::installed());
        EXPECT_EQ(get(QStringLiteral("Position")), QString::fromLatin1(c.position));
        EXPECT_EQ(get(QStringLiteral("Running")), QStringLiteral("0"));
        // The key held 7 just before, so the 0 was written by the unload and is not left over from
        // the load.
        EXPECT_EQ(get(QStringLiteral("Skins2")), QStringLiteral("0"));
        EXPECT_EQ(get(QStringLiteral("Duration")), QStringLiteral("9"));
        EXPECT_EQ(get(QStringLiteral("Top")), QStringLiteral("450"));
        EXPECT_EQ(get(QStringLiteral("Left")), QStringLiteral("300"));
        EXPECT_EQ(get(QStringLiteral("Overwrite")), QStringLiteral("1"));
        EXPECT_EQ(ended, 1);
    }
}

TEST_F(CloseTest, AWindowMovedByTheUserIsSavedWhereItStands)
{
    loadAndGrow();
    // QWidget::move works in pixels and goes past moveTo. At 15 twips to the pixel, 40 and 20
    // pixels are stored as 600 and 300, so the save must ask the window where it is and not rely
    // on the last moveTo.
    f().move(40, 20); // as a drag of the title bar
    f().Form_Unload();
    EXPECT_EQ(get(QStringLiteral("Left")), QStringLiteral("600"));
    EXPECT_EQ(get(QStringLiteral("Top")), QStringLiteral("300"));
}

TEST_F(CloseTest, ExitCommandAsksTheSameQuestionSavesAndEnds)
{
    loadAndGrow();
    f().lstQ->addItem(QStringLiteral("http://a.example/"));
    dialogs.queueAnswer(Mb::No);
    f().mnuExit->trigger();
    EXPECT_EQ(ended, 0);
    // Saving comes after the question, so a No leaves Position unwritten.
    EXPECT_EQ(get(QStringLiteral("Position")), QStringLiteral("<none>"));
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Confirm Close Program")});

    dialogs.queueAnswer(Mb::Yes);
    set(QStringLiteral("Skins2"), QStringLiteral("7"));
    f().moveTo(15, 30);
    // After the Yes the exit command stores the view and the place and ends the program itself.
    // Skins2 was set to 7 to tell this way out from Form_Unload, which would write 0 there.
    f().mnuExit->trigger();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(get(QStringLiteral("Position")), QStringLiteral("2"));
    EXPECT_EQ(get(QStringLiteral("Top")), QStringLiteral("30"));
    EXPECT_EQ(get(QStringLiteral("Left")), QStringLiteral("15"));
    // The program no longer runs; the unload's own steps are not taken.
    EXPECT_EQ(get(QStringLiteral("Running")), QStringLiteral("0"));
    EXPECT_EQ(get(QStringLiteral("Skins2")), QStringLiteral("7"));
    EXPECT_EQ(frmSkin2Probe::indUnloading(f()), 0);
}
