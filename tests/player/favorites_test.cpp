// The player's favourites: adds, the slots in each mode, naming, view mode, the shows and the
// slot highlight, through the window's handlers over fixture stores.
#include "tests/player/PlayerFixture.h"

#include "player/window/PlayerSettings.h"
#include "platform/FormTimer.h"
#include "platform/Geometry.h"
#include "platform/ImageButton.h"
#include "platform/Launcher.h"
#include "platform/Settings.h"
#include "shared/favorites/FavouritesStore.h"
#include "tests/support/FolderLockHolder.h"
#include "tests/support/FuseFolder.h"
#include "tests/support/HangGuard.h"
#include "tests/support/InkLines.h"
#include "tests/support/LongCopyStatus.h"
#include "tests/support/StandInOpener.h"
#include "tests/support/SmallDisk.h"

#include <QAction>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextLayout>

#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

// Makes the parent folders first, then a file of the given size, cutting short one that is already
// there. The tests tell files apart by size: mostly 3 bytes for one already stored and 5 for the
// loaded one. The ASSERT returns from this helper alone, so after a failed open the calling test
// runs on with the failure recorded.
void writeFile(const QString& path, qint64 size)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(size, 'x'));
}

// A missing file has size 0 here, so a comparison with 3 or 5 also shows that the file exists.
qint64 sizeOf(const QString& path) { return QFileInfo(path).size(); }

// Lists plain files by name and leaves out subfolders and hidden files, so the numbered category
// folders inside a root do not count. A folder that does not exist gives an empty list.
QStringList filesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files, QDir::Name); }

// The default text separates a key that was not stored from one stored as an empty string; several
// tests expect one and not the other.
QString setting(const QString& key) { return Settings::get(key, QStringLiteral("<none>")); }

// Each test starts with a window, an empty favourites root that is stored in the settings, and
// clean records of dialogs and program starts. Tests then call the window's handlers directly and
// read the outcome from the folders, the settings, the labels and those records.
class PlayerFavouritesTest : public PlayerTest {
protected:
    // The root that category() builds on. It does not follow the setting: after useRoot() with
    // another path, category() still points into this folder unless the test assigns root too.
    QString root;
    QString loaded;   // the file the player has loaded

    // The order matters. The movie list file goes before load(), so the window does not meet a
    // list left by another test. The root is emptied before useRoot() makes its folders afresh.
    // The dialog and launcher records are cleared last, so what the set-up itself recorded is not
    // counted by a test.
    void SetUp() override
    {
        PlayerTest::SetUp();
        QFile::remove(MovieList::file());
        load();
        root = TestEnv::makeDir(QStringLiteral("favs"));
        QDir(root).removeRecursively();
        useRoot(root);
        // The selected play-list entry names another file than the one loaded.
        w->List1->addItem(QStringLiteral("/elsewhere/other.jpg"));
        w->List1->setCurrentRow(0);
        dialogs.clear();
        launcher.calls.clear();
    }
    // Makes the folders of a root before the setting names it; an empty path just stores an empty
    // setting, which stands for no root. The window is not told, so tests that change roots midway
    // rely on the handlers looking at the setting when clicked.
    void useRoot(const QString& r)
    {
        if (!r.isEmpty())
            FavouritesStore::setUp(r);
        Settings::set(QStringLiteral("Favorites"), r);
    }
    // Puts the file outside the favourites root and sets the window's current path by hand,
    // without opening it in the player. That is enough for the add handlers, which take the file
    // to copy from strCurrentFile. A second call with the same name replaces the file and its
    // size.
    QString loadFile(const QString& name, qint64 size)
    {
        loaded = TestEnv::root() + QStringLiteral("/loaded/") + name;
        writeFile(loaded, size);
        w->strCurrentFile = loaded;
        return loaded;
    }
    QString category(int n) const { return QDir(root).filePath(QString::number(n)); }
    // A slot's highlight is read from the label's background fill, which the window switches on at
    // a click and off again by timer.
    bool lit(int n) const { return w->lblSlot[n]->autoFillBackground(); }
    // A hidden label counts as no status, whatever text it still holds. That is why clearStatus()
    // can hide the label and leave its text alone.
    QString status() const { return w->lblInfo2->isHidden() ? QString() : w->lblInfo2->text(); }
    void clearStatus()
    {
        w->lblInfo2->hide();
        w->frameView->hide();
    }
    QStringList titles() const { return dialogs.messageTitles(); }
    QStringList folderTitles() const { return dialogs.folderTitles(); }
    // The names of the started programs in the order of their starts, without arguments, so one
    // comparison shows both what ran and that nothing else did.
    QStringList started() const
    {
        QStringList out;
        for (const auto& c : launcher.calls)
            out << c.program;
        return out;
    }
    QString tip(int n) const { return w->lblSlot[n]->toolTip(); }
    QString menuCaption(int n) const { return w->menuItem(QStringLiteral("mnuViewFav%1").arg(n))->text(); }
    // Asks isHidden() and not isVisible(): a child of a window that is not on screen is not
    // visible to Qt even when it was not hidden itself, and most tests do not show the window.
    bool shown(QWidget* c) const { return !c->isHidden(); }
    // The list's place converted from pixels to twips, the unit of the design numbers the tests
    // compare with, such as a top of 1560 and a height of 2205.
    QRect listTwips() const
    {
        return {toTwips(w->List1->x()), toTwips(w->List1->y()), toTwips(w->List1->width()), toTwips(w->List1->height())};
    }
    // 1000 ms is past the 800 ms after which lit slots go out. The status line stays for 3000 ms,
    // so the loops also call clearStatus() before their next click.
    void settle() { clock->advance(1000); }   // timers run out
};

// ---- Adds -------------------------------------------------------------------------------------

TEST_F(PlayerFavouritesTest, AddsFileTheLoadedFileUnderItsOwnName)
{
    // One add: the file loaded, what the target folder already holds, and what must be new
    // afterwards. An empty list of added names means that the folder must stay as it was.
    struct Case {
        int n;                   // 0: the general favourites button
        QString name;
        qint64 size;
        QStringList present;     // names already there, 3 bytes each
        QString status;
        QStringList added;       // names that are new afterwards
    };
    // 27 names in all: the plain one and the suffixes _a to _z. With these present no suffix is
    // left to try, so the add has to give up with its own status and write nothing.
    QStringList everyLetter{QStringLiteral("clip.avi")};
    for (char c = 'a'; c <= 'z'; ++c)
        everyLetter << QStringLiteral("clip_%1.avi").arg(QLatin1Char(c));
    // A stored file with the same name and size (3 and 3) counts as already there. A different
    // size (5 against 3) makes the copy take the next free letter: clip_a.avi beside clip.avi, and
    // clip_b.mpeg when _a is taken as well. The upper-case CLIP.AVI is reported as a picture, so
    // the choice of status text heeds the case of the extension.
    const Case cases[] = {
        {1, "clip.avi", 5, {}, "Favorite Movies Updated", {"clip.avi"}},
        {0, "photo.jpg", 5, {}, "Favorite Pictures Updated", {"photo.jpg"}},
        {4, "clip.avi", 3, {"clip.avi"}, "File Already Exists", {}},
        {10, "clip.avi", 5, {"clip.avi"}, "Favorite Movies Updated", {"clip_a.avi"}},
        {0, "clip.mpeg", 5, {"clip.mpeg", "clip_a.mpeg"}, "Favorite Movies Updated", {"clip_b.mpeg"}},
        {7, "CLIP.AVI", 5, {}, "Favorite Pictures Updated", {"CLIP.AVI"}},
        {2, "clip.avi", 5, everyLetter, "Not Saved: No Free Name", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString() + " into " + std::to_string(c.n));
        // Without a fresh root, a file stored by one case could make a later one take a suffix or
        // report a duplicate.
        QDir(root).removeRecursively();
        useRoot(root);
        const QString folder = c.n == 0 ? root : category(c.n);
        for (const QString& p : c.present)
            writeFile(QDir(folder).filePath(p), 3);
        // The names from before the click are taken out of the listing afterwards, so what remains
        // is exactly what the click added. The size checks below then show that the new file is
        // whole and the old ones were not overwritten.
        const QStringList before = filesIn(folder);
        loadFile(c.name, c.size);
        clearStatus();
        dialogs.clear();

        if (c.n == 0)
            w->imgFavorites2_Click();
        else
            w->lblSlot_Click(c.n);

        EXPECT_EQ(status(), c.status);
        QStringList after = filesIn(folder);
        for (const QString& b : before)
            after.removeOne(b);
        EXPECT_EQ(after, c.added);
        for (const QString& a : c.added)
            EXPECT_EQ(sizeOf(QDir(folder).filePath(a)), c.size);
        for (const QString& p : c.present)
            EXPECT_EQ(sizeOf(QDir(folder).filePath(p)), 3);
        EXPECT_TRUE(titles().isEmpty()) << titles().join(QLatin1Char('|')).toStdString();
        // For the general button both sides are false and the && keeps lit(0) from being read. For
        // a numbered slot the light must be on even when nothing was copied, as with a duplicate
        // or when no name is free.
        EXPECT_EQ(c.n > 0 && lit(c.n), c.n > 0);
        settle();
    }
}

// A copy that runs off the window's thread and lasts past the status time: its result still
// shows its full three seconds after the copy.
TEST_F(PlayerFavouritesTest, TheResultOfALongCopyShowsItsFullTimeAfterTheCopy)
{
    useRoot(root);
    // 50,000,000 bytes, so that the copy takes noticeable time; the size check at the end shows
    // that the whole file arrived and not just its status.
    loadFile(QStringLiteral("long.avi"), 50 * 1000 * 1000);
    settle();
    expectStatusOutlastsALongCopy(
        clock.clock, [&] { w->lblSlot_Click(3); }, [&] { return status(); }, QStringLiteral("Favorite Movies Updated"));
    EXPECT_EQ(sizeOf(QDir(category(3)).filePath(QStringLiteral("long.avi"))), 50 * 1000 * 1000);
}

// The two kinds of button differ once the root is missing as well. A slot gives up on the empty
// path without a box, while the general button goes through the folder set-up even though there is
// nothing to copy.
TEST_F(PlayerFavouritesTest, WithNothingLoadedAnAddDoesNothing)
{
    w->strCurrentFile.clear();
    w->lblSlot_Click(3);
    w->imgFavorites2_Click();
    EXPECT_FALSE(lit(3));
    EXPECT_EQ(status(), QString());
    EXPECT_TRUE(dialogs.calls.isEmpty());
    EXPECT_TRUE(filesIn(category(3)).isEmpty());
    EXPECT_TRUE(filesIn(root).isEmpty());

    // Without a root the slots still do nothing; the general button sets a root up.
    useRoot(QString());
    w->lblSlot_Click(3);
    EXPECT_TRUE(dialogs.calls.isEmpty());
    const QString chosen = TestEnv::makeDir(QStringLiteral("chosen-empty"));
    // Queues the answer for the next folder dialog. An empty string in its place, as other tests
    // queue, stands for a cancelled dialog.
    dialogs.queueFolder(chosen);
    w->imgFavorites2_Click();
    EXPECT_EQ(titles(), QStringList{"Set Up Favorites Folder"});
    EXPECT_EQ(setting(QStringLiteral("Favorites")), chosen);
    EXPECT_TRUE(filesIn(chosen).isEmpty());
    EXPECT_EQ(status(), QString());
}

TEST_F(PlayerFavouritesTest, ANameThatCannotBeStoredIsRefusedWithItsOwnBox)
{
    // The hex escape ends before the n, which is no hex digit, so the name holds one control
    // character. The loaded file is written under this very name, so the refusal comes from the
    // store's rule about names and not from a missing source.
    loadFile(QStringLiteral("bad\x01name.avi"), 5);
    w->lblSlot_Click(2);
    EXPECT_EQ(titles(), QStringList{"Error Copying Favorite"});
    EXPECT_TRUE(filesIn(category(2)).isEmpty());
    EXPECT_EQ(setting(QStringLiteral("Favorites")), root);
    EXPECT_EQ(status(), QString());
}

// A copy that fails while its folder is there is told with the system's reason, and the root
// is kept: no folder set-up is asked for.
TEST_F(PlayerFavouritesTest, ACopyThatFailsBesideItsFolderIsToldWithItsReason)
{
    loadFile(QStringLiteral("clip.avi"), 5);
    {
        SCOPED_TRACE("loaded file gone");
        // strCurrentFile still names the removed file, so the copy fails at its source while the
        // category folder is in order.
        QFile::remove(loaded);
        w->lblSlot_Click(5);
        EXPECT_EQ(titles(), QStringList{"Error Copying Favorite"});
        EXPECT_TRUE(dialogs.messages().value(0).text.contains(loaded + QStringLiteral(" is missing")))
            << qPrintable(dialogs.messages().value(0).text);
        EXPECT_EQ(setting(QStringLiteral("Favorites")), root);
    }
    {
        SCOPED_TRACE("category folder read-only");
        loadFile(QStringLiteral("clip.avi"), 5);
        dialogs.clear();
        // The folder is read-only for as long as this object lives. Where the process can write
        // regardless, the copy would succeed and prove nothing, so the rest is skipped; the checks
        // of the first block have already run by then.
        const ReadOnlyFolder readOnly(category(5));
        if (!readOnly.usable())
            GTEST_SKIP() << "this process passes permission checks and may not mount";
        w->lblSlot_Click(5);
        EXPECT_EQ(titles(), QStringList{"Error Copying Favorite"});
        // The expected reason is built from the error number the folder object reports, so the
        // test is not tied to one way of making a folder read-only or to one wording.
        EXPECT_TRUE(dialogs.messages().value(0).text.contains(QString::fromLocal8Bit(std::strerror(readOnly.error()))))
            << qPrintable(dialogs.messages().value(0).text);
        EXPECT_TRUE(filesIn(category(5)).isEmpty());
        EXPECT_EQ(setting(QStringLiteral("Favorites")), root);
        EXPECT_EQ(status(), QString());
    }
}

// The favourites on a memory card (exFAT through FUSE), whose category folder another program
// keeps locked: the copy waits a few seconds at most and is then told, with the reason that the
// folder is in use; nothing is left in the folder.
TEST_F(PlayerFavouritesTest, ACategoryFolderAnotherProgramKeepsLockedIsToldAsInUse)
{
    // Declared before the lock holder and the guard, so it is destroyed after them: the lock's
    // holder is gone before the card goes.
    const FuseFolder card(FuseFolder::Kind::ExFat, TestEnv::makeDir(QStringLiteral("locked-card")));
    if (!card.mounted())
        GTEST_SKIP() << card.whyNot().toStdString();
    // Assigning root as well as calling useRoot() makes category() point onto the card. The
    // folders must exist before the next step, because the holder locks category 4.
    root = card.path() + QStringLiteral("/fav");
    useRoot(root);
    const FolderLockHolder holder(category(4));
    // Without a lock really held the copy would simply succeed, so the test stops here with the
    // holder's reason.
    ASSERT_TRUE(holder.holds()) << holder.whyNot().toStdString();
    loadFile(QStringLiteral("clip.avi"), 5);
    // Watches the wait for the lock: if the click did not come back, the run would otherwise hang
    // without saying where.
    const HangGuard guard("the slot's copy waiting for the folder's lock another program holds");
    w->lblSlot_Click(4);
    EXPECT_EQ(titles(), QStringList{"Error Copying Favorite"});
    EXPECT_EQ(dialogs.messages().value(0).text,
              QStringLiteral("The file could not be copied to the favorites folder: ") + category(4)
                  + QStringLiteral("/clip.avi cannot be made: the folder ") + category(4)
                  + QStringLiteral(" is in use by another program"));
    // Lists hidden entries and folders too, unlike filesIn(), so a partly written file under a
    // hidden name would also be caught.
    EXPECT_EQ(QDir(category(4)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

// Both cases go through the set-up twice, first cancelled and then with a folder chosen. The
// chosen folder already holds a clip.avi of 3 bytes, so the 5-byte copy that follows must become
// clip_a.avi beside it.
TEST_F(PlayerFavouritesTest, FirstUseSetsTheRootUpAndNeverOverwrites)
{
    struct Case {
        int n;
        QString setUpText;
        QString dialogTitle;
        QString status;   // the general first-use copy shows none
    };
    const Case cases[] = {
        {6,
         "Please select a folder to save your sorted favorite pictures. After setup is complete simply click on a number "
         "1 thru 10 to add a picture to your sorted favorites folder. TIP: Use the numbers to rank or catagorize your "
         "sorted favorite pictures. Click OK then browse for a folder to save your favorites.",
         "Select Your Folder Location", "Favorite Movies Updated"},
        {0,
         "Please select a folder to save your favorite pictures. After setup is complete simply click the Add To "
         "Favorites button to save the picture to your favorites folder. Click OK then browse for a folder to save your "
         "favorites.",
         "Select Favorites Folder Location", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        const QString chosen = TestEnv::makeDir(QStringLiteral("chosen%1").arg(c.n));
        // The general button copies into the root itself, a slot into its numbered subfolder.
        const QString target = c.n == 0 ? chosen : QDir(chosen).filePath(QString::number(c.n));
        writeFile(QDir(target).filePath(QStringLiteral("clip.avi")), 3);   // from an earlier root
        // No root, or one that is no absolute path: both are not set.
        const QString unset = c.n == 0 ? QString() : QStringLiteral("relroot");
        useRoot(unset);
        loadFile(QStringLiteral("clip.avi"), 5);
        clearStatus();
        dialogs.clear();

        // Cancelled: two boxes, nothing stored.
        dialogs.queueFolder(QString());
        c.n == 0 ? w->imgFavorites2_Click() : w->lblSlot_Click(c.n);
        EXPECT_EQ(titles(), (QStringList{"Set Up Favorites Folder", "Favorites Folder Not Selected"}));
        EXPECT_EQ(dialogs.messages().value(0).text, c.setUpText);
        EXPECT_EQ(folderTitles(), QStringList{c.dialogTitle});
        // After a cancel the setting keeps the unusable value it had, empty or relative; it is not
        // replaced.
        EXPECT_EQ(setting(QStringLiteral("Favorites")), unset);
        // With the relative root this looks below the current folder: a handler that took the path
        // as it stands would have copied the file there.
        EXPECT_FALSE(QFileInfo::exists(unset + QStringLiteral("/6/clip.avi")));
        EXPECT_EQ(status(), QString());

        // Chosen: the root and its folders made, the copy beside the earlier file.
        dialogs.clear();
        dialogs.queueFolder(chosen);
        c.n == 0 ? w->imgFavorites2_Click() : w->lblSlot_Click(c.n);
        EXPECT_EQ(titles(), QStringList{"Set Up Favorites Folder"});
        EXPECT_EQ(setting(QStringLiteral("Favorites")), chosen);
        EXPECT_EQ(w->varToFolder, chosen);
        // All ten category folders are made by either button, including the general one, which
        // does not itself use them.
        for (int k = 1; k <= 10; ++k)
            EXPECT_TRUE(QFileInfo(QDir(chosen).filePath(QString::number(k))).isDir()) << k;
        EXPECT_EQ(sizeOf(QDir(target).filePath(QStringLiteral("clip.avi"))), 3);
        EXPECT_EQ(sizeOf(QDir(target).filePath(QStringLiteral("clip_a.avi"))), 5);
        // Both buttons copy the file after the set-up, but just the slot reports it; the general
        // button's case expects an empty status.
        EXPECT_EQ(status(), c.status);
        settle();
    }
}

// Here the folder itself is gone, unlike a copy that fails beside a folder that is there. The
// window then says so and offers another root. When that is cancelled, the old root stays stored
// and no status claims a copy.
TEST_F(PlayerFavouritesTest, AFailedCopyAsksForAnotherRootAndClaimsNothing)
{
    struct Case {
        const char* what;
        // Run after the root has been remade for the case. It looks up root and category(5) at
        // that moment and not when the table is built.
        std::function<void()> breakIt;
    };
    const Case cases[] = {
        {"category folder gone", [this] { QDir(category(5)).removeRecursively(); }},
        {"favourites root gone", [this] { QDir(root).removeRecursively(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(root).removeRecursively();
        useRoot(root);
        loadFile(QStringLiteral("clip.avi"), 5);
        c.breakIt();
        clearStatus();
        dialogs.clear();
        dialogs.queueFolder(QString());

        w->lblSlot_Click(5);

        EXPECT_EQ(titles(), (QStringList{"Favorites Folder Not Found", "Change Favorites Folder"}));
        EXPECT_EQ(dialogs.messages().value(0).text,
                  QStringLiteral("Favorites folder was not found or set. Select a folder to save your favorite pictures."));
        EXPECT_EQ(folderTitles(), QStringList{"Select Favorites Folder Location"});
        EXPECT_EQ(setting(QStringLiteral("Favorites")), root);
        EXPECT_EQ(status(), QString());
        settle();
    }
    // A new root chosen after the failure is set up; the file waits for the next click.
    const QString other = TestEnv::makeDir(QStringLiteral("other"));
    loadFile(QStringLiteral("clip.avi"), 5);
    QDir(category(5)).removeRecursively();
    dialogs.clear();
    dialogs.queueFolder(other);
    w->lblSlot_Click(5);
    EXPECT_EQ(setting(QStringLiteral("Favorites")), other);
    EXPECT_TRUE(QFileInfo(QDir(other).filePath(QStringLiteral("5"))).isDir());
    EXPECT_TRUE(filesIn(QDir(other).filePath(QStringLiteral("5"))).isEmpty());
    EXPECT_EQ(status(), QString());
}

// ---- Naming -----------------------------------------------------------------------------------

namespace {
// Runs `check` on the naming panel's and the view panel's help label, at each scale of its design
// font, and puts the font, the label's place and the panel back after.
template <typename Check>
void atEachHelpFont(frmMoviePlayer* w, std::initializer_list<double> scales, Check check)
{
    // The window has to be shown for the panels to be laid out and drawn as a user would see them.
    w->show();
    for (const bool view : {false, true}) {
        SCOPED_TRACE(view ? "view panel" : "naming panel");
        view ? w->imgViewFavorites2_Click() : w->imgRenameFavorites_Click();
        QLabel* help = view ? w->lblViewShowInfo : w->lblEnterNameInfo;
        ASSERT_FALSE(help->isHidden());
        // Taken once per panel, so each scale applies to the design size: after 1.25 the next step
        // is 1.5 times the design, not 1.875 times. The font and place are put back before the
        // panel closes, so a later use starts from the design again.
        const QFont design = help->font();
        const QRect place = help->geometry();
        for (const double scale : scales) {
            SCOPED_TRACE(scale);
            QFont f = design;
            f.setPointSizeF(design.pointSizeF() * scale);
            help->setFont(f);
            // A failed ASSERT inside the check leaves the check alone; the loop and the restoring
            // steps below still run.
            check(help, place);
        }
        help->setFont(design);
        help->setGeometry(place);
        w->cmdCancelRename_Click();
    }
}
} // namespace

// The naming and view panels' markers each stand beside the line their sentence starts, and
// each sentence starts a line, at the design font and at the larger ones of high-density
// screens, where the sentences wrap into more lines.
TEST_F(PlayerFavouritesTest, EachMarkerStartsItsSentenceAtAnyFontSize)
{
    atEachHelpFont(w.get(), {1.0, 1.25, 1.5}, [&](QLabel* help, const QRect&) {
        // Lets events posted by the font change be handled before the markers' places are read.
        QCoreApplication::processEvents();
        // The text as the label lays it out at its width, line by line.
        const QString text = help->text();
        QString laid = text;
        // QTextLayout breaks lines at the line separator character, not at a newline. The swap is
        // one character for one, so a position found in the label's text is also valid in the
        // layout.
        laid.replace(QLatin1Char('\n'), QChar::LineSeparator);
        QTextLayout layout(laid, help->font());
        QTextOption option(Qt::AlignLeft);
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        qreal y = 0;
        // createLine() returns an invalid line when the text is used up, which ends the loop. Each
        // line is placed at the sum of the heights before it, so line.y() can be compared with a
        // marker's position.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(help->contentsRect().width());
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout.endLayout();
        const QString sentences[] = {QStringLiteral("Click On Number 1 - 10 To"),
                                     QStringLiteral("Use Sorted Favorites To Rank"),
                                     QStringLiteral("Move The Mouse Pointer")};
        QLabel* const markers[] = {w->Shape1, w->Shape2, w->Shape3};
        // If each sentence fitted on one line, the markers could stand at fixed steps and pass.
        // More than three lines means that wrapping really moves a later sentence down.
        ASSERT_GT(layout.lineCount(), 3) << "the sentences no longer wrap: the test shows nothing";
        for (int i = 0; i < 3; ++i) {
            const int start = int(text.indexOf(sentences[i]));
            ASSERT_GE(start, 0);
            const QTextLine line = layout.lineForTextPosition(start);
            EXPECT_EQ(line.textStart(), start) << "sentence " << i + 1 << " starts within a line";
            // Moves the marker's middle into the layout's coordinates, where 0 is the top of the
            // label's text area. The range checked below is half open: for a line from 30 to 45 a
            // middle of 30 passes and 45 does not, so a border belongs to one line.
            const int centre = markers[i]->geometry().center().y() - help->y() - help->contentsRect().top();
            EXPECT_GE(centre, line.y()) << "marker " << i + 1;
            EXPECT_LT(centre, line.y() + line.height()) << "marker " << i + 1;
        }
    });
}

// The naming and view panels' markers, read against the help text as it is drawn: each stands
// beside the first line of its sentence, at the design font and at a larger one. At both the
// drawn lines' pitch exceeds the font's rounded line spacing, by more at the larger font.
TEST_F(PlayerFavouritesTest, EachMarkerStandsBesideTheDrawnFirstLineOfItsSentence)
{
    atEachHelpFont(w.get(), {1.0, 1.75}, [&](QLabel* help, const QRect& place) {
        const QFont f = help->font();
        // Room for every line at the larger font: none is cut off at the label's foot.
        help->resize(place.width(), place.height() * 3);
        QCoreApplication::processEvents();
        // Each pair holds the first and last pixel row of one drawn line, counted from the label's
        // top edge, which is why the marker's middle below has just the label's y taken off.
        const QList<QPair<int, int>> drawn = inkLines(w->grab(help->geometry()).toImage());
        // How many lines each sentence takes at the label's width, drawn alone.
        const QStringList sentences = help->text().split(QLatin1Char('\n'));
        ASSERT_EQ(sentences.size(), 3);
        // A separate label with the same font, width, palette and alignment wraps a single
        // sentence as the help label does. Its count of drawn lines tells where the next sentence
        // begins.
        QLabel alone;
        alone.setPalette(help->palette());
        alone.setFont(f);
        alone.setWordWrap(true);
        alone.setAlignment(help->alignment());
        alone.resize(help->contentsRect().width(), help->height());
        QLabel* const markers[] = {w->Shape1, w->Shape2, w->Shape3};
        int line = 0;
        for (int i = 0; i < 3; ++i) {
            ASSERT_LT(line, drawn.size()) << "sentence " << i + 1 << " is not drawn";
            // The marker's middle within the middle half of its line's letters.
            const int centre = markers[i]->geometry().center().y() - help->y();
            const auto [top, bottom] = drawn[line];
            // Twice the values keeps the sum in whole numbers. For a line drawn from row 10 to row
            // 21 the sum is 31 and the limit 6, so middles from 13 to 18 pass: the middle six of
            // its twelve rows.
            EXPECT_LE(std::abs(2 * centre - (top + bottom)), (bottom - top + 1) / 2)
                << "marker " << i + 1 << " at row " << centre << ", its line from row " << top << " to " << bottom;
            alone.setText(sentences[i]);
            // Moves on to the first line of the next sentence. If the first takes two lines, the
            // second marker is compared with drawn[2]. At the end the total must equal the number
            // of lines drawn, or the sentences were counted wrongly.
            line += int(inkLines(alone.grab().toImage()).size());
        }
        EXPECT_EQ(line, drawn.size());
        EXPECT_GT(drawn.size(), 3) << "the sentences no longer wrap: the test shows little";
    });
}

// Follows one naming from start to finish. The mode flag is -1 while the window waits for a slot
// and 0 once one is chosen; from then on indRenameCategories holds the slot's number and the name
// box is open.
TEST_F(PlayerFavouritesTest, NamingACategoryStoresTheNameAndShowsItInTipsAndMenu)
{
    const QRect list = listTwips();
    // Starts from the narrow window to show that opening the panel widens it, from 3015 to 5835
    // twips.
    w->cmdSize_Click();                       // narrow
    ASSERT_EQ(w->widthTwips(), 3015);
    w->imgRenameFavorites_Click();
    EXPECT_EQ(w->widthTwips(), 5835);
    EXPECT_EQ(w->indRenameFavorites, -1);
    for (QWidget* c : std::initializer_list<QWidget*>{w->lblEnterNameBackground, w->lblEnterName, w->lblEnterNameInfo,
                                                      w->Shape1, w->Shape2, w->Shape3, w->cmdCancelRename})
        EXPECT_TRUE(shown(c)) << c->objectName().toStdString();
    for (QWidget* c : std::initializer_list<QWidget*>{w->Frame2, w->Frame6, w->lblList1, w->Label5, w->txtEnterName})
        EXPECT_FALSE(shown(c)) << c->objectName().toStdString();
    // The list keeps its left edge and width and takes a new top and height while the panel is
    // open. Closing must bring back the place measured at the start.
    EXPECT_EQ(listTwips(), QRect(list.x(), 1560, list.width(), 2205));
    EXPECT_EQ(tip(10), QStringLiteral("Rename Sorted Favorites #10"));

    w->lblSlot_Click(10);
    EXPECT_EQ(w->indRenameFavorites, 0);
    EXPECT_EQ(w->indRenameCategories, 10);
    EXPECT_EQ(w->lblEnterNameInfo2->text(), QStringLiteral("     Enter Category Name To Be Assigned To Number 10"));
    // A category without a name offers its default tip text in the box, so saving that text
    // unchanged has to count as no name; the end of this test relies on it.
    EXPECT_EQ(w->txtEnterName->text(), QStringLiteral("Add To Sorted Favorites #10"));
    EXPECT_TRUE(shown(w->txtEnterName));
    EXPECT_TRUE(shown(w->imgRenameClick));
    EXPECT_FALSE(shown(w->lblEnterNameInfo));
    EXPECT_FALSE(shown(w->Shape2));
    EXPECT_TRUE(lit(10));
    // While the box is open a slot click does nothing.
    w->lblSlot_Click(3);
    EXPECT_EQ(w->indRenameCategories, 10);
    EXPECT_FALSE(lit(3));

    w->txtEnterName->setText(QStringLiteral("Road Trips"));
    // 13 is the carriage return character, the code of the Enter key.
    w->txtEnterName_KeyPress(13);
    EXPECT_EQ(setting(QStringLiteral("Category10")), QStringLiteral("Road Trips"));
    EXPECT_EQ(status(), QStringLiteral("Favorites Category Set"));
    EXPECT_EQ(tip(10), QStringLiteral("Add To Road Trips"));
    EXPECT_EQ(menuCaption(10), QStringLiteral("View Road Trips"));
    EXPECT_FALSE(w->panelOpen());
    EXPECT_FALSE(shown(w->cmdCancelRename));
    EXPECT_TRUE(shown(w->Frame2));
    EXPECT_TRUE(shown(w->lblList1));
    EXPECT_EQ(listTwips(), list);

    // An empty box stores nothing.
    w->imgRenameFavorites_Click();
    w->lblSlot_Click(10);
    w->txtEnterName->clear();
    w->imgRenameClick_Click();
    EXPECT_EQ(status(), QStringLiteral("Category Not Set"));
    EXPECT_EQ(setting(QStringLiteral("Category10")), QStringLiteral("Road Trips"));

    // Set back to the default text, the category is unnamed again, menu item included.
    w->imgRenameFavorites_Click();
    w->lblSlot_Click(10);
    w->txtEnterName->setText(QStringLiteral("Add To Sorted Favorites #10"));
    w->imgRenameClick_Click();
    EXPECT_EQ(tip(10), QStringLiteral("Add To Sorted Favorites #10"));
    EXPECT_EQ(menuCaption(10), QStringLiteral("View Sorted Favorites #10"));
    EXPECT_EQ(listTwips(), list);
    EXPECT_TRUE(dialogs.calls.isEmpty());
}

// Each way of closing must drop the typed text and leave the stored name, the tip and the list's
// place as they were. The naming button and its menu item therefore act as a toggle while the
// panel is open.
TEST_F(PlayerFavouritesTest, NamingClosesWithoutSavingByEveryOtherWay)
{
    const QRect list = listTwips();
    Settings::set(QStringLiteral("Category4"), QStringLiteral("Beach"));
    const std::function<void()> closers[] = {
        [this] { w->cmdCancelRename_Click(); },
        [this] { w->imgRenameFavorites_Click(); },
        [this] { w->menuItem(QStringLiteral("mnuNameFav"))->trigger(); },
    };
    for (const auto& close : closers) {
        w->imgRenameFavorites_Click();
        w->lblSlot_Click(4);
        EXPECT_EQ(w->txtEnterName->text(), QStringLiteral("Beach"));
        w->txtEnterName->setText(QStringLiteral("Typed"));
        close();
        EXPECT_FALSE(w->panelOpen());
        EXPECT_FALSE(shown(w->txtEnterName));
        EXPECT_EQ(w->indRenameFavorites, 0);
        // Closing resets the mode flag but not the slot number, so a remaining 4 does not mean
        // that the box is still open.
        EXPECT_EQ(w->indRenameCategories, 4);
        EXPECT_EQ(setting(QStringLiteral("Category4")), QStringLiteral("Beach"));
        EXPECT_EQ(tip(4), QStringLiteral("Add To Beach"));
        EXPECT_EQ(listTwips(), list);
    }
    // Choosing, then closed before any slot.
    w->imgRenameFavorites_Click();
    w->imgRenameFavorites_Click();
    EXPECT_FALSE(w->panelOpen());
    EXPECT_EQ(w->indRenameFavorites, 0);
    EXPECT_EQ(listTwips(), list);
}

TEST_F(PlayerFavouritesTest, ANameTheStoreRefusesSaysSoAndTheListComesBack)
{
    const QRect list = listTwips();
    w->imgRenameFavorites_Click();
    w->lblSlot_Click(5);
    w->txtEnterName->setText(QStringLiteral("Cats"));
    // The settings store cannot be written while the save runs.
    QStringList told;
    const QByteArray saved = qgetenv("TARVEK_CONFIG_DIR");
    // Keeps the reporter that was set and puts in one that collects titles in a local list. The
    // old one has to go back before the test ends, because the lambda refers to that list.
    Settings::Reporter previous =
        Settings::setReporter([&told](const QString& title, const QString&) { told << title; });
    // Nothing can be created below /proc, so the save fails even for a process that passes
    // permission checks. The reset after the change makes the settings take up the new folder.
    qputenv("TARVEK_CONFIG_DIR", "/proc/no-such-tarvek/config");
    Settings::reset();
    w->imgRenameClick_Click();
    qputenv("TARVEK_CONFIG_DIR", saved);
    // Needed before any setting is read again: the checks below are to look at the test's own
    // store, not at the folder that cannot be written.
    Settings::reset();
    Settings::setReporter(previous);

    EXPECT_FALSE(told.isEmpty());
    // The window adds its own box to the store's report, which went to the local list. No status
    // claims success, and the panel closes as after a save.
    EXPECT_EQ(titles(), QStringList{"Error Renaming Category"});
    EXPECT_EQ(dialogs.messages().value(0).text,
              QStringLiteral("Error changing favorite category name. Try again and if the problem presists then check "
                             "for operating system incompatibilities."));
    EXPECT_EQ(setting(QStringLiteral("Category5")), QStringLiteral("<none>"));
    EXPECT_EQ(status(), QString());
    EXPECT_FALSE(w->panelOpen());
    EXPECT_FALSE(shown(w->txtEnterName));
    EXPECT_EQ(listTwips(), list);
    EXPECT_EQ(tip(5), QStringLiteral("Add To Sorted Favorites #5"));
}

// The clicks alternate: the first selects the whole text, the second leaves the selection alone,
// the third selects again. Clearing the selection between them keeps an earlier one from being
// taken for the click's result.
TEST_F(PlayerFavouritesTest, TheNameBoxSelectsAllOnEveryOtherClick)
{
    w->imgRenameFavorites_Click();
    w->lblSlot_Click(2);
    w->txtEnterName->deselect();
    w->txtEnterName_Click();
    EXPECT_EQ(w->txtEnterName->selectedText(), w->txtEnterName->text());
    w->txtEnterName->deselect();
    w->txtEnterName_Click();
    EXPECT_EQ(w->txtEnterName->selectedText(), QString());
    w->txtEnterName_Click();
    EXPECT_EQ(w->txtEnterName->selectedText(), w->txtEnterName->text());
}

TEST_F(PlayerFavouritesTest, SlotTipsAndMenuCaptionsFollowTheStoredNames)
{
    struct Row {
        int n;
        const char* stored;     // nullptr: no setting
        const char* name;       // what follows the mode's prefix
        const char* caption;    // of menu item n
    };
    // An unset or empty value gives the default name, but three blanks are a name, which leaves
    // four spaces after View. A slot's own default text counts as unnamed, as for 8. The same text
    // stored for slot 7 is a name, and so is the lower-case form for slot 4, so the comparison is
    // exact.
    const Row rows[] = {
        {1, nullptr, "Sorted Favorites #1", "View Sorted Favorites #1"},
        {3, "Road Trips", "Road Trips", "View Road Trips"},
        {4, "add to sorted favorites #4", "add to sorted favorites #4", "View add to sorted favorites #4"},
        {5, "", "Sorted Favorites #5", "View Sorted Favorites #5"},
        {6, "   ", "   ", "View    "},
        {7, "Add To Sorted Favorites #8", "Add To Sorted Favorites #8", "View Add To Sorted Favorites #8"},
        {8, "Add To Sorted Favorites #8", "Sorted Favorites #8", "View Sorted Favorites #8"},
    };
    for (const Row& r : rows)
        if (r.stored)
            Settings::set(FavouritesStore::categoryKey(r.n), QLatin1String(r.stored));
    // The names were written straight to the settings, so the window has to read them again before
    // its tips and captions show them.
    w->subGetSettings();
    for (const Row& r : rows) {
        EXPECT_EQ(tip(r.n), QStringLiteral("Add To ") + QLatin1String(r.name)) << r.n;
        EXPECT_EQ(menuCaption(r.n), QLatin1String(r.caption)) << r.n;
    }
    w->imgRenameFavorites_Click();
    for (const Row& r : rows)
        EXPECT_EQ(tip(r.n), QStringLiteral("Rename ") + QLatin1String(r.name)) << r.n;
    w->cmdCancelRename_Click();
    w->imgViewFavorites2_Click();
    for (const Row& r : rows)
        EXPECT_EQ(tip(r.n), QStringLiteral("View ") + QLatin1String(r.name)) << r.n;
    w->cmdCancelRename_Click();
    for (const Row& r : rows)
        EXPECT_EQ(tip(r.n), QStringLiteral("Add To ") + QLatin1String(r.name)) << r.n;
    // A name written by another program shows at the next refresh.
    Settings::set(FavouritesStore::categoryKey(9), QStringLiteral("Dogs"));
    // Opening and closing the naming panel refreshes the tips and captions on the way, without a
    // name being saved.
    w->imgRenameFavorites_Click();
    w->imgRenameFavorites_Click();
    EXPECT_EQ(tip(9), QStringLiteral("Add To Dogs"));
    EXPECT_EQ(menuCaption(9), QStringLiteral("View Dogs"));
}

// ---- View mode ----------------------------------------------------------------------------------

TEST_F(PlayerFavouritesTest, ViewModeIsEnteredAndLeftByEveryPath)
{
    const QRect list = listTwips();
    // Checks the flag and the controls together, since a path that reset just one of them would
    // leave the window half in the mode. The counterpart for add mode also compares the list's
    // place and a tip.
    auto inViewMode = [this] {
        return w->indFavorites2 == -1 && w->panelOpen() && shown(w->lblViewShow) && shown(w->lblViewShowInfo)
               && shown(w->cmdCancelRename);
    };
    auto inAddMode = [&] {
        return w->indFavorites2 == 0 && !w->panelOpen() && !shown(w->lblViewShow) && !shown(w->cmdCancelRename)
               && listTwips() == list && tip(1) == QLatin1String("Add To Sorted Favorites #1");
    };

    // No root: a box, no mode.
    useRoot(QString());
    w->imgViewFavorites2_Click();
    EXPECT_EQ(titles(), QStringList{"Sorted Favorites Folder Not Found"});
    EXPECT_TRUE(inAddMode());
    useRoot(root);
    dialogs.clear();

    // Entered; the naming button only beeps and the view button does nothing more.
    w->imgViewFavorites2_Click();
    EXPECT_TRUE(inViewMode());
    EXPECT_EQ(tip(1), QStringLiteral("View Sorted Favorites #1"));
    w->imgRenameFavorites_Click();
    w->menuItem(QStringLiteral("mnuNameFav"))->trigger();
    // One beep for the button and one for the menu item: under the view panel both refuse, and
    // neither opens a box or changes the mode.
    EXPECT_EQ(dialogs.beeps(), 2);
    w->imgViewFavorites2_Click();
    EXPECT_TRUE(inViewMode());

    // Left by Cancel.
    w->cmdCancelRename_Click();
    EXPECT_TRUE(inAddMode());

    // Left by a slot click, which shows its category.
    w->imgViewFavorites2_Click();
    writeFile(QDir(category(3)).filePath(QStringLiteral("p.jpg")), 10);
    w->lblSlot_Click(3);
    EXPECT_TRUE(inAddMode());
    EXPECT_EQ(started(), QStringList{"tarvekviewer"});
    // The category's number is handed to the viewer through this setting; the general show uses
    // the key without the 2.
    EXPECT_EQ(setting(QStringLiteral("TarvekViewer2")), QStringLiteral("3"));

    // A menu item shows its category and leaves the slots adding.
    launcher.calls.clear();
    w->menuItem(QStringLiteral("mnuViewFav3"))->trigger();
    EXPECT_EQ(started(), QStringList{"tarvekviewer"});
    EXPECT_TRUE(inAddMode());
    loadFile(QStringLiteral("clip.avi"), 5);
    // Shows that the slot adds again and does not show: the loaded clip.avi now lies beside the
    // picture.
    w->lblSlot_Click(3);
    EXPECT_EQ(filesIn(category(3)), (QStringList{"clip.avi", "p.jpg"}));

    // A menu item chosen under the view panel ends the mode as a slot click does.
    launcher.calls.clear();
    w->imgViewFavorites2_Click();
    w->mnuViewFav_Click(3);
    EXPECT_EQ(started(), QStringList{"tarvekviewer"});
    EXPECT_TRUE(inAddMode());

    // A menu item while the naming panel waits for a slot shows the category and closes it.
    launcher.calls.clear();
    w->imgRenameFavorites_Click();
    w->mnuViewFav_Click(3);
    EXPECT_EQ(started(), QStringList{"tarvekviewer"});
    EXPECT_EQ(w->indRenameFavorites, 0);
    EXPECT_FALSE(shown(w->lblEnterName));
    EXPECT_FALSE(shown(w->lblEnterNameInfo));
    EXPECT_TRUE(inAddMode());

    // A menu item while the name box is open shows nothing and leaves no mode behind.
    launcher.calls.clear();
    w->imgRenameFavorites_Click();
    w->lblSlot_Click(3);
    w->mnuViewFav_Click(3);
    EXPECT_TRUE(started().isEmpty());
    EXPECT_EQ(w->indFavorites2, 0);
    EXPECT_TRUE(shown(w->txtEnterName));
    w->cmdCancelRename_Click();
    EXPECT_TRUE(inAddMode());
}

TEST_F(PlayerFavouritesTest, ShowButtonsDoNothingUnderAPanel)
{
    // Gives the general show something to start, so an empty launch record means that the button
    // refused and not that the root had no pictures.
    writeFile(QDir(root).filePath(QStringLiteral("p.jpg")), 10);
    w->imgRenameFavorites_Click();
    w->imgViewFav2_Click();
    w->imgViewFavorites2_Click();
    EXPECT_TRUE(started().isEmpty());
    EXPECT_EQ(w->indFavorites2, 0);
    EXPECT_TRUE(shown(w->lblEnterName));
    EXPECT_FALSE(shown(w->lblViewShow));
}

// ---- Shows --------------------------------------------------------------------------------------

TEST_F(PlayerFavouritesTest, ACategoryShowHandsPicturesToTheViewerAndPlaysItsMovies)
{
    const QString folder = category(4);
    // The names run against the expected order: the list must come out as b.wmv, c.mpg, a.avi, so
    // it is grouped by file type and not sorted by name. The first entry is also the one that gets
    // opened.
    for (const char* name : {"a.avi", "b.wmv", "c.mpg"})
        writeFile(QDir(folder).filePath(QLatin1String(name)), 1000);
    writeFile(QDir(folder).filePath(QStringLiteral("p.jpg")), 10);
    w->imgViewFavorites2_Click();
    w->lblSlot_Click(4);

    EXPECT_EQ(started(), QStringList{"tarvekviewer"});
    EXPECT_EQ(setting(QStringLiteral("TarvekViewer2")), QStringLiteral("4"));
    QFile list(MovieList::file());
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    const QString dir = folder + QLatin1Char('/');
    // The list file has a header with the category's number, then one full path per line with a
    // carriage return and line feed after each. The picture is absent because it goes to the
    // viewer.
    EXPECT_EQ(QString::fromUtf8(list.readAll()),
              "Favorites 4:\r\n" + dir + "b.wmv\r\n" + dir + "c.mpg\r\n" + dir + "a.avi\r\n");
    EXPECT_EQ(w->lblList1->text(), QStringLiteral("Favorites 4:"));
    EXPECT_EQ(w->List1->count(), 3);
    EXPECT_EQ(openedFile(), dir + QStringLiteral("b.wmv"));
    EXPECT_TRUE(playing());
    EXPECT_EQ(w->strCurrentFile, dir + QStringLiteral("b.wmv"));
    EXPECT_EQ(status(), QStringLiteral("Viewing Favorites Show"));
    EXPECT_EQ(w->varFNN, 0);
    EXPECT_TRUE(lit(4));
    EXPECT_TRUE(titles().isEmpty());
}

// Pictures and movies are judged apart. A failed viewer start sets its key to 0 and shows a box,
// yet a movie in the same category still plays and earns the status. An empty category touches
// nothing, and the movie list file is rewritten just when there is a movie.
TEST_F(PlayerFavouritesTest, AShowClaimsOnlyWhatStarted)
{
    const QByteArray listBefore = "Favorites 2:\r\n/x/y.avi\r\n";
    struct Case {
        const char* what;
        QStringList files;
        bool viewerStarts;
        QStringList titles;
        QString viewerKey;     // TarvekViewer2 afterwards
        QString status;
        bool listKept;
    };
    const Case cases[] = {
        {"empty category", {}, true, {}, "<none>", "", true},
        {"pictures, viewer missing", {"p.jpg"}, false, {"Program Launch Error 12"}, "0", "", true},
        {"pictures and a movie, viewer missing", {"p.jpg", "m.avi"}, false, {"Program Launch Error 12"}, "0",
         "Viewing Favorites Show", false},
        {"pictures only", {"p.gif"}, true, {}, "6", "Viewing Favorites Show", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(root).removeRecursively();
        useRoot(root);
        // Removed for each case, so that the empty category can show the key was not written at
        // all, as against written as 0.
        Settings::remove(kSuiteApp, kSuiteSection, QStringLiteral("TarvekViewer2"));
        for (const QString& f : c.files)
            writeFile(QDir(category(6)).filePath(f), 1000);
        {
            QFile f(MovieList::file());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(listBefore);
        }
        launcher.answers[QStringLiteral("tarvekviewer")] = c.viewerStarts;
        clearStatus();
        dialogs.clear();

        w->mnuViewFav_Click(6);

        EXPECT_EQ(titles(), c.titles);
        EXPECT_EQ(setting(QStringLiteral("TarvekViewer2")), c.viewerKey);
        EXPECT_EQ(status(), c.status);
        QFile f(MovieList::file());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll() == listBefore, c.listKept);
        EXPECT_EQ(w->varFNN, 0);
        settle();
    }
}

TEST_F(PlayerFavouritesTest, AShowAskedForDuringAShowIsDropped)
{
    writeFile(QDir(category(2)).filePath(QStringLiteral("p.jpg")), 10);
    writeFile(QDir(category(5)).filePath(QStringLiteral("q.jpg")), 10);
    // Runs while the first show's folder search lets events through.
    QMetaObject::invokeMethod(w.get(), [this] { w->mnuViewFav_Click(5); }, Qt::QueuedConnection);
    w->mnuViewFav_Click(2);
    // Makes sure that the queued call has run by now. Had it waited until after the first show, it
    // would start a second one here and the checks below would fail.
    QCoreApplication::processEvents();
    EXPECT_EQ(started(), QStringList{"tarvekviewer"});
    EXPECT_EQ(setting(QStringLiteral("TarvekViewer2")), QStringLiteral("2"));
}

TEST_F(PlayerFavouritesTest, TheGeneralShowUsesTheRootAndHeaderEleven)
{
    writeFile(QDir(root).filePath(QStringLiteral("p.bmp")), 10);
    writeFile(QDir(root).filePath(QStringLiteral("m.mpeg")), 1000);
    writeFile(QDir(category(1)).filePath(QStringLiteral("n.avi")), 1000);   // categories are not searched
    w->menuItem(QStringLiteral("mnuGenFavorites"))->trigger();
    EXPECT_EQ(started(), QStringList{"tarvekviewer"});
    EXPECT_EQ(setting(QStringLiteral("TarvekViewer")), QStringLiteral("1"));
    // An unreadable file becomes an empty list, which fails the comparison instead of reading a
    // missing value. The file's header carries the number 11, while the label on the window shows
    // no number.
    EXPECT_EQ(TextFiles::readLines(MovieList::file()).value_or(QStringList{}),
              (QStringList{"Favorites 11:", root + QStringLiteral("/m.mpeg")}));
    EXPECT_EQ(w->lblList1->text(), QStringLiteral("Favorites:"));
    EXPECT_EQ(status(), QStringLiteral("Viewing Favorites Show"));

    // No root: its own box, nothing changes.
    useRoot(QString());
    launcher.calls.clear();
    clearStatus();
    // The general show and the numbered one both answer a missing root with the same box, hence
    // the title twice below.
    w->imgViewFav2_Click();
    w->mnuViewFav_Click(1);
    EXPECT_EQ(titles(), (QStringList{"No Sorted Favorites Saved", "No Sorted Favorites Saved"}));
    EXPECT_TRUE(started().isEmpty());
    EXPECT_EQ(status(), QString());
}

// ---- Folder and highlight -----------------------------------------------------------------------

TEST_F(PlayerFavouritesTest, TheFavouritesFolderOpensOrSaysWhyNot)
{
    // Tells the recording launcher that xdg-open can be found; the folder button starts it with
    // the root as its sole argument.
    launcher.onPath[QStringLiteral("xdg-open")] = true;
    w->imgFavoritesFolder2_Click();
    ASSERT_EQ(launcher.calls.size(), 1);
    EXPECT_EQ(launcher.calls[0].program, QStringLiteral("xdg-open"));
    EXPECT_EQ(launcher.calls[0].args, QStringList{root});
    EXPECT_EQ(status(), QStringLiteral("Favorites Folder Opening"));

    clearStatus();
    // The setting still names the removed folder, which is reported with its path. An empty
    // setting, tested last, has a box of its own.
    QDir(root).removeRecursively();
    w->menuItem(QStringLiteral("mnuOpenFavs2"))->trigger();
    EXPECT_EQ(titles(), QStringList{"Error Opening Favorites Folder"});
    EXPECT_TRUE(dialogs.messages().value(0).text.contains(root + QStringLiteral(" still exists.")));
    EXPECT_EQ(status(), QString());

    useRoot(QString());
    dialogs.clear();
    w->imgFavoritesFolder2_Click();
    EXPECT_EQ(titles(), QStringList{"Sorted Favorites Folder Not Found"});
}

// The desktop's opener (the real xdg-open, with no handler for folders and no browser to fall back
// on) starts, so the status line says the folder opens, and fails a moment later: the status line
// takes that back as the box comes. The favourites folder and the target folder alike.
TEST_F(PlayerFavouritesTest, AFolderTheOpenerFailsOnIsNotLeftOpeningOnTheStatusLine)
{
    const QString target = TestEnv::makeDir(QStringLiteral("target"));
    Settings::set(QStringLiteral("Destination"), target);
    // The folder must exist, so that the click gets as far as starting the opener and the failure
    // is the opener's own.
    QDir().mkpath(root);
    Launcher::setInstance(nullptr);   // the real starts
    const OpenerWithoutFolderHandler opener;
    const struct {
        const char* name;
        std::function<void()> click;
        QString status;
        QString title;
    } cases[] = {
        {"favourites folder", [this] { w->imgFavoritesFolder2_Click(); }, QStringLiteral("Favorites Folder Opening"),
         QStringLiteral("Error Opening Favorites Folder")},
        {"target folder", [this] { w->Image18_Click(); }, QStringLiteral("Target Folder Opening"),
         QStringLiteral("Error Opening Target Folder")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.clear();
        // The failure box of the case before may still be open, and it must not stay on while the
        // next case waits for its own.
        dialogs.closeNotices();
        clearStatus();
        c.click();
        EXPECT_EQ(status(), c.status);
        // Runs the event loop until the box appears, for up to 120 seconds, because a real process
        // has to start and fail first.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !titles().isEmpty(); }, 120000)) << "the opener never failed";
        EXPECT_EQ(titles(), QStringList{c.title});
        EXPECT_TRUE(dialogs.messageTexts().value(0).contains(QStringLiteral("no method available"))) << dialogs.messageTexts().value(0).toStdString();
        EXPECT_EQ(status(), QString());
    }
}

// Slot 2 lights at 0 ms and slot 7 at 500. At 799 both are on and at 800 both go out, though 7 was
// lit for just 300 ms: the second click does not restart the light's timer. It does restart the
// status, which runs 3000 ms from 500 and so ends at 3500, the 800 passed plus 2700.
TEST_F(PlayerFavouritesTest, LitSlotsGoOutTogetherAfter800ms)
{
    loadFile(QStringLiteral("clip.avi"), 5);
    w->lblSlot_Click(2);
    clock->advance(500);
    w->lblSlot_Click(7);
    EXPECT_TRUE(lit(2));
    EXPECT_TRUE(lit(7));
    clock->advance(299);
    EXPECT_TRUE(lit(2));
    clock->advance(1);
    EXPECT_FALSE(lit(2));
    EXPECT_FALSE(lit(7));
    EXPECT_FALSE(w->timerBackstyle->enabled());
    // The status outlives the light by its own timer.
    EXPECT_EQ(status(), QStringLiteral("Favorite Movies Updated"));
    clock->advance(2700);
    EXPECT_EQ(status(), QString());
}

// ---- The controls themselves ------------------------------------------------------------------

// What a user does with the mouse and the keyboard reaches the handlers.
TEST_F(PlayerFavouritesTest, ClicksAndKeysOnTheControlsRunTheirHandlers)
{
    // Sends real mouse events to the middle of a control, so the wiring from control to handler is
    // tested, which the direct calls elsewhere pass by.
    auto click = [](QWidget* c) { QTest::mouseClick(c, Qt::LeftButton, {}, c->rect().center()); };
    loadFile(QStringLiteral("clip.avi"), 5);

    click(w->imgFavorites2);
    EXPECT_EQ(filesIn(root), QStringList{"clip.avi"});
    click(w->lblSlot[1]);
    click(w->lblSlot[10]);
    EXPECT_EQ(filesIn(category(1)), QStringList{"clip.avi"});
    EXPECT_EQ(filesIn(category(10)), QStringList{"clip.avi"});
    EXPECT_TRUE(lit(1));
    EXPECT_TRUE(lit(10));

    // Naming: the mode button, a slot, a click into the box, typing and Enter.
    click(w->imgRenameFavorites);
    EXPECT_TRUE(shown(w->lblEnterName));
    click(w->lblSlot[4]);
    ASSERT_TRUE(shown(w->txtEnterName));
    click(w->txtEnterName);
    // The first click into the box selects the default text, so the typed word replaces it;
    // otherwise the stored name would be the default text with Trips added to it.
    EXPECT_EQ(w->txtEnterName->selectedText(), QStringLiteral("Add To Sorted Favorites #4"));
    QTest::keyClicks(w->txtEnterName, QStringLiteral("Trips"));
    QTest::keyClick(w->txtEnterName, Qt::Key_Return);
    EXPECT_EQ(setting(QStringLiteral("Category4")), QStringLiteral("Trips"));
    EXPECT_EQ(status(), QStringLiteral("Favorites Category Set"));
    EXPECT_FALSE(w->panelOpen());

    // The save button.
    click(w->imgRenameFavorites);
    click(w->lblSlot[5]);
    w->txtEnterName->setText(QStringLiteral("Road"));
    click(w->imgRenameClick);
    EXPECT_EQ(setting(QStringLiteral("Category5")), QStringLiteral("Road"));
    EXPECT_FALSE(w->panelOpen());

    // Cancel closes the naming panel and the view panel.
    click(w->imgRenameFavorites);
    click(w->cmdCancelRename);
    EXPECT_FALSE(w->panelOpen());
    click(w->imgViewFavorites2);
    EXPECT_EQ(w->indFavorites2, -1);
    click(w->cmdCancelRename);
    EXPECT_FALSE(w->panelOpen());
    EXPECT_EQ(w->indFavorites2, 0);

    // View mode, then a slot shows its category.
    writeFile(QDir(category(2)).filePath(QStringLiteral("p.jpg")), 10);
    click(w->imgViewFavorites2);
    click(w->lblSlot[2]);
    EXPECT_EQ(started(), QStringList{"tarvekviewer"});
    EXPECT_EQ(setting(QStringLiteral("TarvekViewer2")), QStringLiteral("2"));

    // The general show and the folder button.
    launcher.calls.clear();
    // The general show looks in the root itself, where so far there is just a movie; the picture
    // is what makes it start the viewer.
    writeFile(QDir(root).filePath(QStringLiteral("q.gif")), 10);
    click(w->imgViewFav2);
    EXPECT_EQ(started(), QStringList{"tarvekviewer"});
    EXPECT_EQ(setting(QStringLiteral("TarvekViewer")), QStringLiteral("1"));
    launcher.calls.clear();
    launcher.onPath[QStringLiteral("xdg-open")] = true;
    click(w->imgFavoritesFolder2);
    EXPECT_EQ(started(), QStringList{"xdg-open"});
}

// Qt reports a double click as a second kind of press event. The box must not count it as another
// click, or the select-all that alternates between clicks would get out of step.
TEST_F(PlayerFavouritesTest, ADoubleClickIntoTheNameBoxCountsAsOneClick)
{
    auto click = [](QWidget* c) { QTest::mouseClick(c, Qt::LeftButton, {}, c->rect().center()); };
    click(w->imgRenameFavorites);
    click(w->lblSlot[3]);
    QLineEdit* box = w->txtEnterName;
    ASSERT_TRUE(shown(box));
    const QPoint at(5, 5);
    // Press, release, double click, release: the first click selects all, and no second one follows.
    QTest::mouseClick(box, Qt::LeftButton, {}, at);
    QTest::mouseDClick(box, Qt::LeftButton, {}, at);
    QTest::mouseRelease(box, Qt::LeftButton, {}, at);
    // The counter is 1 after a click that selects and 0 after one that does not. Had the double
    // click been counted as well, it would read 0 here.
    EXPECT_EQ(w->indURLClicked, 1);
    // So the next click is the second one, and the one after it selects all again.
    click(box);
    EXPECT_EQ(w->indURLClicked, 0);
    box->deselect();
    click(box);
    EXPECT_EQ(w->indURLClicked, 1);
    EXPECT_EQ(box->selectedText(), box->text());
}

} // namespace
