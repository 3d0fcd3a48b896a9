/*
 * Drives the download window's favourites handlers directly and checks the files, settings,
 * dialogs, status lines and highlights they leave behind. The fixture gives the tests an emptied
 * save folder and an emptied favourites root. A typical test points the window at a root with
 * useRoot(), lists a file with current(), calls a click handler and then reads the outcome through
 * status(), titles() or filesIn(). One slot click adds, names or views, depending on the mode
 * chosen before it, so the order of the clicks matters. Time is moved by hand through the
 * fixture's clock, apart from the tests that wait for real copies or processes.
 */
#include "tests/main/MainFixture.h"

#include "main/download/frmDownload.h"
#include "main/downloadstep/MovieList.h"
#include "platform/Launcher.h"
#include "platform/TextFiles.h"
#include "shared/favorites/FavouritesStore.h"
#include "tests/support/FolderLockHolder.h"
#include "tests/support/FuseFolder.h"
#include "tests/support/HangGuard.h"
#include "tests/support/LongCopyStatus.h"
#include "tests/support/StandInOpener.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTest>
#include <QTextDocument>

#include <functional>

// Opens the window's handlers without a download run.
class frmDownloadProbe {
public:
    static void markLoaded(frmDownload& w) { w.m_loaded = true; }
};

namespace {

// Makes the parent folders as well, so a path such as "4/photo.jpg" can be written before its
// category folder exists. The content is a run of 'x', which makes two files of equal size equal
// in content too. A failed open returns from this helper alone; the calling test goes on.
void writeFile(const QString& path, qint64 size)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(size, 'x'));
}

// Sorted by name, so a result can be compared with an exact list. Subfolders are left out, which
// lets the root be checked although it holds the category folders, and a missing folder gives an
// empty list.
QStringList filesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files, QDir::Name); }

class FavouritesTest : public MainTest {
protected:
    // The base set-up comes first because the folders and the settings used below depend on it.
    // The steps after it put the window into the state in which a slot click is accepted.
    void SetUp() override
    {
        MainTest::SetUp();
        saved = TestEnv::makeDir(QStringLiteral("saved"));
        root = TestEnv::makeDir(QStringLiteral("favs"));
        for (const QString& d : {saved, root}) {
            // Removing and remaking the folder drops files an earlier test left, which would
            // otherwise change the suffix a copy gets.
            QDir(d).removeRecursively();
            QDir().mkpath(d);
        }
        // Without an old movie list, a test that reads the file sees just what its own clicks
        // wrote.
        QFile::remove(MovieList::path());
        // The window is the shared instance; the fixture borrows the pointer and does not delete
        // it.
        w = &frmDownload::instance();
        frmDownloadProbe::markLoaded(*w);
        // While this image shows, slot clicks and mode switches are refused, so it has to be
        // hidden for the ordinary cases.
        w->imgErrorTrap->hide();
        // The running light would light slots by itself and disturb the lit() checks. The flasher
        // test turns it on again.
        w->timerFlasher->setEnabled(false);
    }

    // An empty root stores the "not set" state without touching the disk. Any other value goes
    // through the store's set-up before it is written to the setting, so the category folders are
    // there when the first click comes.
    void useRoot(const QString& r)
    {
        if (!r.isEmpty())
            FavouritesStore::setUp(r);
        set(QStringLiteral("Favorites"), r);
    }
    // Saves a file of `size` bytes and makes it the current entry of the downloaded list.
    QString current(const QString& name, qint64 size)
    {
        const QString path = QDir(saved).filePath(name);
        writeFile(path, size);
        // Adding and selecting would otherwise run whatever the window has connected to the list;
        // the tests want just the selection.
        const QSignalBlocker block(w->lstDownloaded);
        w->lstDownloaded->addItem(path);
        // Rows count from 0, so the entry just added is at count minus 1.
        w->lstDownloaded->setCurrentRow(w->lstDownloaded->count() - 1);
        return path;
    }
    // A slot's highlight is its label filling its own background. The index is the slot number, 1
    // to 10.
    bool lit(int n) const { return w->lblSlot[n]->autoFillBackground(); }
    // A hidden line reads as empty, so an empty result means that no status is showing, even if
    // the label still holds old text. isHidden() looks at the label's own flag and works while the
    // window itself is not shown.
    QString status() const { return w->lblInfo2->isHidden() ? QString() : w->lblInfo2->text(); }
    // What both status lines show.
    QStringList statusLines() const
    {
        QStringList out;
        for (const QLabel* line : {w->lblInfo, w->lblInfo2})
            if (!line->isHidden())
                out << line->text();
        return out;
    }
    QStringList programs() const
    {
        // Keeps the order of the starts, so a test can also check which program was started first.
        QStringList out;
        for (const auto& c : launcher.calls)
            out << c.program;
        return out;
    }

    frmDownload* w = nullptr;
    QString saved;
    QString root;
};

// ---- Add mode ---------------------------------------------------------------------------------

TEST_F(FavouritesTest, SlotsFileTheCurrentFileByTheCopyRule)
{
    struct Case {
        int slot;
        QString file;
        qint64 size;
        QStringList present;  // names already in the category, each 3 bytes long
        QString status;
        QStringList after;
    };
    // The copy rule by example: photo.jpg with 3 bytes meets a photo.jpg with the same 3 bytes and
    // is not copied again. With 5 bytes it differs from the one there and becomes photo_a.jpg. If
    // clip_a.mpeg is taken too, the next letter gives clip_b.mpeg. A name without an extension
    // gets the suffix at its end, as in readme_a. Slot 3 also shows that the status text follows
    // the kind of file.
    const Case cases[] = {
        {1, "photo.jpg", 5, {}, "Favorite Pictures Updated", {"photo.jpg"}},
        {5, "photo.jpg", 3, {"photo.jpg"}, "File Already Exists", {"photo.jpg"}},
        {10, "photo.jpg", 5, {"photo.jpg"}, "Favorite Pictures Updated", {"photo.jpg", "photo_a.jpg"}},
        {3, "clip.mpeg", 5, {"clip.mpeg", "clip_a.mpeg"}, "Favorite Movies Updated",
         {"clip.mpeg", "clip_a.mpeg", "clip_b.mpeg"}},
        {7, "readme", 5, {"readme"}, "Favorite Pictures Updated", {"readme", "readme_a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        // Every round starts from an empty root, so the expected folder content depends on that
        // round's `present` list alone.
        QDir(root).removeRecursively();
        useRoot(root);
        const QString folder = QDir(root).filePath(QString::number(c.slot));
        for (const QString& name : c.present)
            writeFile(QDir(folder).filePath(name), 3);
        current(c.file, c.size);
        // Clears the text of the round before, so that an old "Updated" cannot pass for the new
        // result.
        w->lblInfo2->hide();

        w->lblSlot_Click(c.slot);

        EXPECT_EQ(status(), c.status);
        EXPECT_EQ(filesIn(folder), c.after);
        EXPECT_TRUE(lit(c.slot));
        EXPECT_TRUE(titles().isEmpty());
        // Runs the highlight's timer handler by hand, so the next round begins with its slots
        // dark.
        w->timerBackstyle_Timer();
    }
}

TEST_F(FavouritesTest, GuardsLeaveEverythingAlone)
{
    useRoot(root);
    // No downloaded file yet: nothing, not even the highlight.
    w->lblSlot_Click(2);
    // The list is still empty here, and the click stops before the highlight is set.
    EXPECT_FALSE(lit(2));
    // An entry but none selected: nothing is copied and no box appears.
    current(QStringLiteral("a.jpg"), 4);
    {
        // Taking the selection away must not run the list's handlers, just as in current().
        const QSignalBlocker block(w->lstDownloaded);
        w->lstDownloaded->setCurrentRow(-1);
    }
    w->lblSlot_Click(2);
    // The first file not shown yet, or the name box open: nothing in any mode.
    w->lstDownloaded->setCurrentRow(0);
    // With row 0 selected a copy would now be possible, so it is the two visible controls, one
    // after the other, that stop the clicks.
    w->imgErrorTrap->show();
    w->lblSlot_Click(2);
    w->imgErrorTrap->hide();
    w->txtEnterName->show();
    w->lblSlot_Click(2);
    // One check at the end covers the four clicks above: a copy made by one of them would still be
    // in the folder.
    EXPECT_TRUE(filesIn(QDir(root).filePath(QStringLiteral("2"))).isEmpty());
    EXPECT_TRUE(dialogs.calls.isEmpty());
    EXPECT_EQ(status(), QString());
}

TEST_F(FavouritesTest, FirstUseSetsUpTheFolderAndNeverOverwrites)
{
    useRoot(QString());
    const QString chosen = TestEnv::makeDir(QStringLiteral("chosen"));
    QDir(chosen).removeRecursively();
    // A file of the same name but another size waits in category 4 before the set-up. The current
    // file has 9 bytes against its 3, so the copy must go beside it.
    writeFile(QDir(chosen).filePath(QStringLiteral("4/photo.jpg")), 3);
    current(QStringLiteral("photo.jpg"), 9);

    // A root that is no absolute path is no root: the first-use path, nothing filed anywhere.
    for (const QString& root : {QString(), QStringLiteral("relroot"), QStringLiteral("  ")}) {
        SCOPED_TRACE(root.toStdString());
        useRoot(root);
        dialogs.clear();
        // An empty answer stands for a folder dialog the user cancelled.
        dialogs.queueFolder(QString());
        w->lblSlot_Click(4);
        EXPECT_EQ(titles(), (QStringList{"Set Up Favorites Folder", "Favorites Folder Not Selected"}));
        // Cancelling leaves the setting as it was, including the unusable values.
        EXPECT_EQ(get(QStringLiteral("Favorites")), root);
        // A relative root would be resolved against the working directory; this shows that no
        // folder was made there.
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("relroot")));
    }

    dialogs.clear();
    dialogs.queueFolder(chosen);
    // The same click both sets up the folder and goes on to file the picture, so no second click
    // is needed after a successful set-up.
    w->lblSlot_Click(4);
    EXPECT_EQ(titles(), QStringList{"Set Up Favorites Folder"});
    EXPECT_TRUE(dialogs.messages().first().text.contains(QStringLiteral("click on a number 1 thru 10")));
    EXPECT_EQ(get(QStringLiteral("Favorites")), chosen);
    for (int n = 1; n <= 10; ++n)
        EXPECT_TRUE(QFileInfo(QDir(chosen).filePath(QString::number(n))).isDir());
    // Still 3 bytes: neither the set-up nor the copy replaced the user's file.
    EXPECT_EQ(QFileInfo(QDir(chosen).filePath(QStringLiteral("4/photo.jpg"))).size(), 3);
    EXPECT_EQ(filesIn(QDir(chosen).filePath(QStringLiteral("4"))), (QStringList{"photo.jpg", "photo_a.jpg"}));
    EXPECT_EQ(status(), QStringLiteral("Favorite Pictures Updated"));
}

// A copy that runs off the window's thread and lasts past the status time: its result still
// shows its full three seconds after the copy.
TEST_F(FavouritesTest, TheResultOfALongCopyShowsItsFullTimeAfterTheCopy)
{
    useRoot(root);
    // At 50,000,000 bytes the copy takes long enough for the window to be seen working while it
    // runs.
    current(QStringLiteral("long.jpg"), 50 * 1000 * 1000);
    expectStatusOutlastsALongCopy(
        clock.clock, [&] { w->lblSlot_Click(3); }, [&] { return status(); }, QStringLiteral("Favorite Pictures Updated"));
    // The full size shows that the copy was complete, not just reported as done.
    EXPECT_EQ(QFileInfo(QDir(root).filePath(QStringLiteral("3/long.jpg"))).size(), 50 * 1000 * 1000);
}

TEST_F(FavouritesTest, AMissingCategoryFolderAsksForTheFolderAndCopiesNothing)
{
    useRoot(root);
    // One category goes while the root and the setting stay, which is the case that must ask again
    // instead of making the folder silently.
    QDir(QDir(root).filePath(QStringLiteral("6"))).removeRecursively();
    current(QStringLiteral("photo.jpg"), 5);
    dialogs.queueFolder(root); // the set-up makes the folders again

    // The first click ends with the set-up and files nothing, unlike the very first use. The
    // second click, with the folder back, does the copy.
    w->lblSlot_Click(6);
    EXPECT_EQ(titles(), (QStringList{"Favorites Folder Not Found", "Change Favorites Folder"}));
    EXPECT_EQ(status(), QString());
    EXPECT_TRUE(filesIn(QDir(root).filePath(QStringLiteral("6"))).isEmpty());

    w->lblSlot_Click(6);
    EXPECT_EQ(filesIn(QDir(root).filePath(QStringLiteral("6"))), QStringList{"photo.jpg"});
}

TEST_F(FavouritesTest, AFileThatVanishedIsToldAsACopyFailureWithoutAFolderSetUp)
{
    useRoot(root);
    const QString path = current(QStringLiteral("gone.jpg"), 5);
    // The list entry stays selected while its file is gone, so the failure lies with the source
    // and not with the favourites folder.
    QFile::remove(path);
    w->lblSlot_Click(2);
    EXPECT_EQ(titles(), QStringList{"Error Copying Favorite"});
    EXPECT_TRUE(dialogs.messages().first().text.contains(path));
    EXPECT_EQ(status(), QString());
    // The root is untouched, since a missing source is no reason to ask for another folder.
    EXPECT_EQ(get(QStringLiteral("Favorites")), root);
}

// The favourites on a memory card (exFAT through FUSE), whose category folder another program
// keeps locked: the copy waits a few seconds at most and is then told, with the reason that the
// folder is in use; nothing is left in the folder.
TEST_F(FavouritesTest, ACategoryFolderAnotherProgramKeepsLockedIsToldAsInUse)
{
    // Declared before the lock holder, so it is destroyed after it: the lock is let go before the
    // card is unmounted.
    const FuseFolder card(FuseFolder::Kind::ExFat, TestEnv::makeDir(QStringLiteral("locked-card")));
    // Where a FUSE folder cannot be mounted the test is skipped with the reason, not failed.
    if (!card.mounted())
        GTEST_SKIP() << card.whyNot().toStdString();
    const QString cardRoot = card.path() + QStringLiteral("/fav");
    // The set-up must come before the lock is taken, because it creates the category folder that
    // the holder then locks.
    useRoot(cardRoot);
    const QString category = cardRoot + QStringLiteral("/4");
    const FolderLockHolder holder(category);
    ASSERT_TRUE(holder.holds()) << holder.whyNot().toStdString();
    current(QStringLiteral("photo.jpg"), 5);
    // Made just before the click, so it watches the wait for the lock and not the preparation.
    const HangGuard guard("the slot's copy waiting for the folder's lock another program holds");
    w->lblSlot_Click(4);
    EXPECT_EQ(titles(), QStringList{"Error Copying Favorite"});
    EXPECT_EQ(dialogs.messages().value(0).text,
              QStringLiteral("The file could not be copied to the favorites folder: ") + category
                  + QStringLiteral("/photo.jpg cannot be made: the folder ") + category
                  + QStringLiteral(" is in use by another program"));
    // Hidden entries are listed as well, so a part-written file under a dotted name would be
    // found.
    EXPECT_EQ(QDir(category).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

TEST_F(FavouritesTest, GeneralAddFilesIntoTheRoot)
{
    useRoot(root);
    current(QStringLiteral("photo.jpg"), 5);
    // Called twice on purpose: the first call copies, the second finds the same file and gives the
    // "already exists" status checked below.
    w->imgFavorites2_Click();
    w->imgFavorites2_Click();
    EXPECT_TRUE(filesIn(root).contains(QStringLiteral("photo.jpg")));
    EXPECT_EQ(status(), QStringLiteral("File Already Exists"));
    // The general add belongs to no slot, so no number lights up.
    EXPECT_FALSE(lit(1));
}

// The focus goes to the duration box after an add that ran to its end, never after a cancelled
// set-up or a failed copy.
TEST_F(FavouritesTest, GeneralAddMovesTheFocusOnlyWhenTheAddRanToItsEnd)
{
    struct Case {
        const char* what;
        bool rootSet;
        bool removeRoot;
        QString chosenFolder;  // answer of the folder dialog(s)
        bool focusToDuration;
    };
    // The order counts: "already there" needs the photo.jpg that "added" left in the root, and the
    // last row removes the root altogether.
    const Case cases[] = {
        {"added", true, false, QString(), true},
        {"already there", true, false, QString(), true},
        {"set-up cancelled", false, false, QString(), false},
        {"root folder gone", true, true, QString(), false},
    };
    w->show();
    current(QStringLiteral("photo.jpg"), 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.clear();
        useRoot(c.rootSet ? root : QString());
        // Done after useRoot(), which would make the folder again; the setting now names a folder
        // that is gone.
        if (c.removeRoot)
            QDir(root).removeRecursively();
        dialogs.queueFolder(c.chosenFolder);
        // Puts the focus elsewhere in every round, so a move made by the round before cannot be
        // counted again.
        w->txtFileName->setFocus();
        ASSERT_EQ(w->focusWidget(), w->txtFileName);

        w->imgFavorites2_Click();

        EXPECT_EQ(w->focusWidget() == w->txtDuration, c.focusToDuration);
    }
    // The dialogs are cleared at the start of each round, so these titles belong to the last one,
    // the root that is gone.
    EXPECT_EQ(titles(), (QStringList{"Favorites Folder Not Found", "Change Favorites Folder"}));
}

// ---- Naming mode and the name box ----------------------------------------------------------------

TEST_F(FavouritesTest, NamingASlotStoresTheNameForTipsAndMenu)
{
    struct Case {
        int slot;
        QString prompt;
        bool lightsWhenNaming;
    };
    // The three rows differ in two details: slot 10 has its own wording, "Assign To" in place of
    // "Be Assigned To", and of these three slots just number 1 lights while it is being named.
    const Case cases[] = {
        {1, "     Enter Category Name To Be Assigned To Number 1", true},
        {6, "     Enter Category Name To Be Assigned To Number 6", false},
        {10, "     Enter Category Name To Assign To Number 10", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        w->imgRenameFavorites_Click();
        EXPECT_TRUE(w->indRenameFavorites);
        EXPECT_FALSE(w->lblEnterName->isHidden());
        EXPECT_EQ(w->lblSlot[c.slot]->toolTip(), QStringLiteral("Rename Sorted Favorites #%1").arg(c.slot));

        w->lblSlot_Click(c.slot);
        EXPECT_FALSE(w->indRenameFavorites);
        EXPECT_EQ(w->lblEnterNameInfo2->text(), c.prompt);
        EXPECT_FALSE(w->txtEnterName->isHidden());
        EXPECT_EQ(w->txtEnterName->text(), QStringLiteral("Add To Sorted Favorites #%1").arg(c.slot));
        EXPECT_EQ(lit(c.slot), c.lightsWhenNaming);
        // Clicks a slot other than the one being named, so that a change of target would show in
        // indRenameCategories.
        w->lblSlot_Click(c.slot == 1 ? 2 : 1); // ignored while the box is open
        EXPECT_EQ(w->indRenameCategories, c.slot);

        w->txtEnterName->setText(QStringLiteral(" Cats "));
        // 13 is the carriage return, so this is the user pressing Enter in the box.
        w->txtEnterName_KeyPress(13);
        // The blanks round the name are kept, which is why the menu text below has two blanks
        // after "View".
        EXPECT_EQ(get(QStringLiteral("Category%1").arg(c.slot)), QStringLiteral(" Cats "));
        EXPECT_EQ(w->mnuFav[c.slot]->text(), QStringLiteral("View  Cats "));
        EXPECT_EQ(w->lblSlot[c.slot]->toolTip(), QStringLiteral("Add To  Cats "));
        EXPECT_EQ(status(), QStringLiteral("Favorites Category Set"));
        EXPECT_TRUE(w->txtEnterName->isHidden());
        EXPECT_TRUE(w->cmdCancelRename->isHidden());
        w->timerBackstyle_Timer();
    }
}

// A name is shown as the user wrote it: never as markup, "&" as "&", a line break as a blank.
TEST_F(FavouritesTest, CategoryNamesShowAsWrittenInTipsAndMenus)
{
    // What a tool tip shows, by the rule Qt applies to it.
    const auto shownTip = [](const QString& tip) {
        QTextDocument doc;
        // Text that looks like rich text is read as HTML and the rest as plain text. A name that
        // was not escaped would lose its tags here and fail the comparison.
        Qt::mightBeRichText(tip) ? doc.setHtml(tip) : doc.setPlainText(tip);
        return doc.toPlainText();
    };
    // What a menu item shows: "&&" is one "&", a lone "&" marks the shortcut.
    const auto shownItem = [](QString text) {
        // The order matters: "Tom && Jerry" first becomes Tom, a placeholder, Jerry; then lone "&"
        // signs go; then the placeholder turns into "&". Removing the single signs first would
        // delete both halves of the pair.
        return text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&')).replace(QChar(1), QLatin1Char('&'));
    };
    struct Case {
        QString name;
        QString shown;
    };
    const Case cases[] = {
        {"<b>x</b>", "<b>x</b>"},
        {"Tom & Jerry", "Tom & Jerry"},
        {"<i>a</i> & <br>b", "<i>a</i> & <br>b"},
        {"two\nlines", "two lines"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        set(QStringLiteral("Category7"), c.name);
        // Reads the settings again, which rebuilds the tips and the menu texts from the stored
        // names.
        w->subGetSettings();
        EXPECT_EQ(shownTip(w->lblSlot[7]->toolTip()), QStringLiteral("Add To ") + c.shown);
        EXPECT_EQ(shownItem(w->mnuFav[7]->text()), QStringLiteral("View ") + c.shown);
    }
}

TEST_F(FavouritesTest, AnEmptyNameStoresNothingAndCancelSavesNothing)
{
    w->imgRenameFavorites_Click();
    w->lblSlot_Click(3);
    w->txtEnterName->setText(QString());
    w->imgRenameClick_Click();
    EXPECT_EQ(status(), QStringLiteral("Category Not Set"));
    // The key reads the same after the empty name here and after the cancelled one below, so
    // neither path stored anything.
    EXPECT_EQ(get(QStringLiteral("Category3")), QStringLiteral("<none>"));

    w->imgRenameFavorites_Click();
    w->lblSlot_Click(3);
    w->txtEnterName->setText(QStringLiteral("Dogs"));
    w->cmdCancelRename_Click();
    EXPECT_EQ(get(QStringLiteral("Category3")), QStringLiteral("<none>"));
    EXPECT_TRUE(w->txtEnterName->isHidden());
    EXPECT_TRUE(w->lblEnterNameInfo2->isHidden());
    // The tip is back to the add wording, so cancelling also left the naming mode.
    EXPECT_EQ(w->lblSlot[3]->toolTip(), QStringLiteral("Add To Sorted Favorites #3"));
}

TEST_F(FavouritesTest, NameBoxClicksSelectAllEveryOtherTime)
{
    w->txtEnterName->setText(QStringLiteral("Birds"));
    // Drops the selection before the click, so that what is selected afterwards comes from the
    // handler.
    w->txtEnterName->deselect();
    w->txtEnterName_Click();
    EXPECT_EQ(w->txtEnterName->selectedText(), QStringLiteral("Birds"));
    w->txtEnterName->deselect();
    w->txtEnterName_Click();
    EXPECT_EQ(w->txtEnterName->selectedText(), QString());
    // The third click selects again, which shows an alternation and not a one-time select-all.
    w->txtEnterName_Click();
    EXPECT_EQ(w->txtEnterName->selectedText(), QStringLiteral("Birds"));
}

TEST_F(FavouritesTest, ModeSwitchesRefuseEachOtherAndBeforeTheFirstFile)
{
    useRoot(root);
    w->imgErrorTrap->show();
    w->imgRenameFavorites_Click();
    w->imgViewFavorites2_Click();
    // The beep count runs on through the test: two refusals here, and the third comes from asking
    // for naming while viewing is on.
    EXPECT_EQ(dialogs.beeps(), 2);
    EXPECT_FALSE(w->indRenameFavorites || w->indFavorites2);
    w->imgErrorTrap->hide();

    w->imgViewFavorites2_Click();
    EXPECT_TRUE(w->indFavorites2);
    EXPECT_EQ(w->lblSlot[4]->toolTip(), QStringLiteral("View Sorted Favorites #4"));
    w->imgRenameFavorites_Click();
    EXPECT_EQ(dialogs.beeps(), 3);
    // The way out of view mode: the flag, the label and the tips all go back to adding.
    w->img_ViewFavorites_Click();
    EXPECT_FALSE(w->indFavorites2);
    EXPECT_TRUE(w->lblViewShow->isHidden());
    EXPECT_EQ(w->lblSlot[4]->toolTip(), QStringLiteral("Add To Sorted Favorites #4"));

    useRoot(QString());
    // Without a root the mode is not entered; the user gets a box in place of a beep.
    w->imgViewFavorites3_Click();
    EXPECT_EQ(titles(), QStringList{"Sorted Favorites Folder Not Found"});
    EXPECT_FALSE(w->indFavorites2);
}

// ---- View mode and the shows -----------------------------------------------------------------------

TEST_F(FavouritesTest, ViewingACategoryHandsItsPicturesAndMoviesOver)
{
    useRoot(root);
    const QString folder = QDir(root).filePath(QStringLiteral("4"));
    // The upper-case extension shows that the match ignores case. The two movies are written in
    // the order b, a, so the sorted list expected below cannot come from the order of writing.
    writeFile(QDir(folder).filePath(QStringLiteral("p.JPG")), 3);
    writeFile(QDir(folder).filePath(QStringLiteral("b.mpg")), 3);
    writeFile(QDir(folder).filePath(QStringLiteral("a.wmv")), 3);
    w->imgViewFavorites2_Click();

    w->lblSlot_Click(4);
    // View mode lasts for one slot click; the next click would add again.
    EXPECT_FALSE(w->indFavorites2);
    EXPECT_TRUE(lit(4));
    // The picture viewer is started before the movie player.
    EXPECT_EQ(programs(), (QStringList{"tarvekviewer", "cinvor"}));
    EXPECT_EQ(get(QStringLiteral("TarvekViewer2")), QStringLiteral("4"));
    // The movie list is a header line with the slot number, then the full paths in name order; the
    // picture is not in it.
    EXPECT_EQ(TextFiles::readLines(MovieList::path()).value_or(QStringList()),
              (QStringList{"Favorites 4:", QDir(folder).filePath("a.wmv"), QDir(folder).filePath("b.mpg")}));
    EXPECT_EQ(status(), QStringLiteral("Viewing Favorites Show"));
}

TEST_F(FavouritesTest, FailedStartsLeaveNoKeyArmedAndNoSuccessText)
{
    useRoot(root);
    writeFile(QDir(root).filePath(QStringLiteral("9/p.gif")), 3);
    writeFile(QDir(root).filePath(QStringLiteral("9/m.avi")), 3);
    // Both programs are made to fail, so each error box has to appear in turn: the first failure
    // does not stop the second start.
    launcher.answers[QStringLiteral("tarvekviewer")] = false;
    launcher.answers[QStringLiteral("cinvor")] = false;
    w->imgViewFavorites2_Click();
    w->lblSlot_Click(9);
    EXPECT_EQ(titles(), (QStringList{"Program Launch Error 12", "Movie Player Load Error 3458"}));
    // A successful start leaves the slot number in this key. After a failed one it must read 0, or
    // the key would still name category 9.
    EXPECT_EQ(get(QStringLiteral("TarvekViewer2")), QStringLiteral("0"));
    EXPECT_EQ(status(), QString());

    // An empty category starts nothing and claims no show, yet its movie list is rewritten.
    dialogs.clear();
    // The click on slot 9 ended view mode, so it has to be switched on again.
    w->imgViewFavorites2_Click();
    w->lblSlot_Click(2);
    EXPECT_TRUE(titles().isEmpty());
    EXPECT_EQ(status(), QString());
    EXPECT_EQ(TextFiles::readLines(MovieList::path()).value_or(QStringList()), QStringList{"Favorites 2:"});
}

TEST_F(FavouritesTest, GeneralShowUsesTheRootOnlyAndHeaderEleven)
{
    useRoot(root);
    writeFile(QDir(root).filePath(QStringLiteral("g.bmp")), 3);
    // A movie inside category 3 is there to be ignored: the player is not started and the list
    // holds its header alone. Header 11 follows the ten slot numbers, so the general show cannot
    // be taken for a category.
    writeFile(QDir(root).filePath(QStringLiteral("3/c.avi")), 3);
    w->imgViewFav2_Click();
    EXPECT_EQ(programs(), QStringList{"tarvekviewer"});
    EXPECT_EQ(get(QStringLiteral("TarvekViewer")), QStringLiteral("1"));
    EXPECT_EQ(TextFiles::readLines(MovieList::path()).value_or(QStringList()), QStringList{"Favorites 11:"});
    EXPECT_EQ(status(), QStringLiteral("Viewing Favorites Show"));

    useRoot(QString());
    w->imgViewFav2_Click();
    EXPECT_EQ(titles(), QStringList{"No Sorted Favorites Saved"});
}

TEST_F(FavouritesTest, FolderButtonsOpenTheRootOrSayWhyNot)
{
    // Makes the opener count as installed, so the first click gets as far as starting it.
    launcher.onPath[QStringLiteral("xdg-open")] = true;
    useRoot(root);
    w->imgFavoritesFolder_Click();
    ASSERT_EQ(launcher.calls.size(), 1);
    EXPECT_EQ(launcher.calls[0].args, QStringList{root});
    EXPECT_EQ(w->lblInfo->text(), QStringLiteral("Favorites Folder Opening"));

    QDir(root).removeRecursively();
    w->imgFavoritesFolder2_Click();
    EXPECT_EQ(titles(), QStringList{"Error Opening Favorites Folder"});
    // Still the one call from before: with the folder gone, nothing was started.
    EXPECT_EQ(launcher.calls.size(), 1);

    useRoot(QString());
    w->imgFavoritesFolder3_Click();
    // The dialogs were not cleared since the click before, so its title is still in the list and
    // the newest one is taken.
    EXPECT_EQ(titles().last(), QStringLiteral("Favorites Folder Not Set Yet"));
}

// The desktop's opener (the real xdg-open, with no handler for folders and no browser to fall back
// on) starts, so the status line says the folder opens, and fails a moment later: the status line
// takes that back as the box comes. The save folder and the favourites folder, on either line.
TEST_F(FavouritesTest, AFolderTheOpenerFailsOnIsNotLeftOpeningOnTheStatusLine)
{
    set(QStringLiteral("Destination"), saved);
    useRoot(root);
    Launcher::setInstance(nullptr);   // the real starts
    // Stays alive for the whole test, because the openers run as separate processes after the
    // click has returned.
    const OpenerWithoutFolderHandler opener;
    const struct {
        const char* name;
        std::function<void()> click;
        QString status;
        QString title;
    } cases[] = {
        {"save folder", [this] { w->Image18_Click(); }, QStringLiteral("Save To Folder Opening"),
         QStringLiteral("Error Opening Target Folder")},
        {"favourites folder", [this] { w->imgFavoritesFolder_Click(); }, QStringLiteral("Favorites Folder Opening"),
         QStringLiteral("Error Opening Favorites Folder")},
        {"favourites folder on the bar", [this] { w->imgFavoritesFolder2_Click(); }, QStringLiteral("Favorites Folder Opening"),
         QStringLiteral("Error Opening Favorites Folder")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.clear();
        dialogs.closeNotices();
        w->timerOperation_Timer();
        c.click();
        EXPECT_EQ(statusLines(), QStringList{c.status});
        // A real process is awaited here, so this uses real time and not the fixture's clock. The
        // wait ends with the first box; 120000 ms is just the upper limit.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !titles().isEmpty(); }, 120000)) << "the opener never failed";
        EXPECT_EQ(titles(), QStringList{c.title});
        EXPECT_TRUE(dialogs.messageTexts().value(0).contains(QStringLiteral("no method available")))
            << dialogs.messageTexts().value(0).toStdString();
        // Both lines are checked, since the two kinds of button may write to different ones.
        EXPECT_EQ(statusLines(), QStringList());
    }
}

// ---- Highlight timers --------------------------------------------------------------------------------

TEST_F(FavouritesTest, FlasherRunsOneLightAcrossTheSlotsThenStops)
{
    // SetUp() switched the flasher off, so it is started here.
    w->timerFlasher->setEnabled(true);
    clock->advance(200);
    EXPECT_TRUE(lit(1));
    // Every 200 ms the light moves on by one: at step 2 slot 2 is lit and slot 1 is dark, up to
    // slot 10 at step 10.
    for (int n = 2; n <= 10; ++n) {
        clock->advance(200);
        EXPECT_TRUE(lit(n)) << n;
        EXPECT_FALSE(lit(n - 1)) << n;
    }
    // The eleventh step puts out slot 10 and ends the run, so the whole pass takes 2200 ms.
    clock->advance(200);
    EXPECT_FALSE(lit(10));
    EXPECT_FALSE(w->timerFlasher->enabled());
    EXPECT_FALSE(w->indFlasher);
}

TEST_F(FavouritesTest, BackstyleClearsEveryLitSlotOnce)
{
    useRoot(root);
    current(QStringLiteral("a.jpg"), 4);
    w->lblSlot_Click(3);
    clock->advance(400);
    w->lblSlot_Click(8);
    // After 400 ms slot 3 is still lit, so both slots now wait for the same timer.
    EXPECT_TRUE(lit(3) && lit(8));
    // By 800 ms after the first click, and 400 ms after the second, both are dark: the second
    // click did not put the clearing off.
    clock->advance(400);
    EXPECT_FALSE(lit(3) || lit(8));
    EXPECT_FALSE(w->timerBackstyle->enabled());
}

} // namespace
