// The viewer's favourites: the general adds of the three picture displays, the ten slots of the
// picture and slide-show windows, category naming, and the slot highlight timers.
#include "ViewerFixture.h"

#include "viewer/fullscreen/frm_fullscreen.h"
#include "viewer/picturewindow/frm_image.h"
#include "viewer/slideshow/frm_slideshow.h"

#include "engines/show/LocalNames.h"
#include "platform/FormTimer.h"
#include "platform/ImageButton.h"
#include "shared/favorites/FavouritesStore.h"
#include "tests/shared/TestPictures.h"
#include "tests/support/LongCopyStatus.h"
#include "tests/support/SmallDisk.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QToolBar>

#include <cstring>
#include <optional>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {
// Drives the favourites bar of the picture, slide-show and full-screen windows through button
// clicks on a virtual clock, then compares the dialogs recorded, the status label, the stored
// settings and the files on disk. The fixture's helpers build a favourites root and open a window.
// A test then clicks, advances the clock to let timers run, and reads the results. Dialog answers
// are queued before the click that asks for them, and windows are closed and the recorded calls
// cleared between rounds, so that one round's windows and boxes are not counted in the next.
const QString kUpdated = QStringLiteral("Favorite Pictures Updated");
const QString kExists = QStringLiteral("File Already Exists");
const QString kNotFound = QStringLiteral("Favorites Folder Not Found");
const QString kCopyError = QStringLiteral("Error Copying Favorite");
// Expected from the picture window, the full-screen window and the slide show's general add. The
// slide show's slots have their own wording, kSlideNotFoundText.
const QString kPictureNotFoundText = QStringLiteral(
    "Favorites folder was not found. Click the Add To Favorites button again and select a folder to save your "
    "favorite pictures.");
const QString kSlideNotFoundText =
    QStringLiteral("Favorites folder was not found or set. Select a folder to save your favorite pictures.");

enum class Win { Picture, SlideShow, FullScreen };
// General files into the root itself, Slot3 into the root's subfolder "3". The case loop reaches
// the slot through the picture or slide-show window, so Slot3 must not be paired with FullScreen:
// both of those pointers would be null there.
enum class Add { General, Slot3 };
// What the favourites root holds before the add.
enum class Store { NewName, SameNameSameSize, SameNameOtherSize, MissingSource, MissingRoot, ReadOnly };
} // namespace

class FavouritesTest : public ViewerTest {
protected:
    // Full-screen windows are made with no parent and do not belong to the main window's MDI area,
    // so a test that leaves one open relies on this to delete it. They must go before the base
    // class releases the main window and the other forms.
    void TearDown() override
    {
        // QPointer turns null if deleting one window takes another with it, and deleting null does
        // nothing, so the loop below cannot delete a window twice.
        QList<QPointer<QWidget>> full;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frm_fullscreen*>(w)) full << w;
        for (const QPointer<QWidget>& w : full) delete w.data();
        ViewerTest::TearDown();
    }

    // A favourites root with its ten category folders, stored as the setting.
    QString makeRoot(const QString& name)
    {
        // The checks in here are EXPECT, not ASSERT, because a googletest ASSERT returns without a
        // value and cannot be used in a function that returns one.
        const QString root = TestEnv::makeDir(name);
        EXPECT_TRUE(FavouritesStore::setUp(root));
        Settings::set(QStringLiteral("Favorites"), root);
        return root;
    }
    static QByteArray bytes(const QString& path)
    {
        // A file that cannot be opened gives an empty array, the same as an empty file. Comparing
        // against the bytes of a picture known to exist is what makes a match mean something.
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void put(const QString& path, const QByteArray& data)
    {
        // WriteOnly truncates, so a file already there is replaced. A failed ASSERT leaves only
        // this helper; the calling test goes on with the failure recorded.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    static QStringList files(const QString& dir)
    {
        // A folder that does not exist gives an empty list too, so an empty result shows that
        // nothing was filed but not that the folder is there. Sorting by name makes lists
        // comparable as they are.
        return QDir(dir).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    }

    frm_image* openPicture(const QString& path)
    {
        main()->file_open(path);
        // QMdiArea lists its windows in creation order unless told otherwise, so the last one of
        // the type is the one just opened. Null means that no picture window is there, which
        // callers check before use when they run in a loop.
        const auto windows = childrenOf<frm_image>();
        return windows.isEmpty() ? nullptr : windows.last();
    }
    frm_slideshow* openShow(const QString& dir, bool stopped = true)
    {
        main()->start_slideshow(dir);
        const auto shows = childrenOf<frm_slideshow>();
        if (shows.isEmpty())
            return nullptr;
        // A running show changes slides as the virtual clock advances. Stopping it keeps the first
        // picture on screen, so a test can advance 3000 ms and still know that p01.jpg is the one
        // being filed.
        if (stopped)
            shows.last()->tlb_control_ButtonClick(QStringLiteral("stop"));
        return shows.last();
    }
    frm_fullscreen* openFullScreen(const QString& dir)
    {
        // The caller owns the window. It is deleted either by the test or, if still open, by
        // TearDown, which finds it among the top-level widgets.
        auto* f = new frm_fullscreen;
        f->pass_slides(dir, 1);
        f->display_pic(true);
        return f;
    }
    // A file's contents and a folder's names by their bytes, which need not be valid UTF-8.
    static QByteArray rawBytes(const QString& path)
    {
        // Opens by the encoded name with the system call, so the bytes that reach the file system
        // are exactly those LocalNames::encode gives, without QFile's own conversion in between.
        // An unopenable file gives an empty array.
        QByteArray out;
        const int fd = ::open(LocalNames::encode(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return out;
        char buf[65536];
        // read returns 0 at the end of the file and -1 on an error, and both end the loop. A short
        // read is appended with its own length, so no stale part of the buffer gets in.
        for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
            out.append(buf, n);
        ::close(fd);
        return out;
    }
    static QList<QByteArray> rawNames(const QString& dir)
    {
        // Names stay as bytes because a QString listing could turn two different invalid names
        // into the same text. The DT_REG test drops "." and ".." along with subfolders, and the
        // sort is needed because readdir promises no order.
        QList<QByteArray> out;
        if (DIR* d = ::opendir(LocalNames::encode(dir).constData())) {
            while (const dirent* e = ::readdir(d))
                if (e->d_type == DT_REG)
                    out << QByteArray(e->d_name);
            ::closedir(d);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    QStringList messageTexts() const { return dialogs.messageTexts(); }
    QStringList folderTitles() const { return dialogs.folderTitles(); }
};

// Every window and kind of add over the same five stores: the exact boxes, the status line, and
// what lands in the folder.
TEST_F(FavouritesTest, EachWindowsAddsOverTheFixtureStores)
{
    // One row is one click in one window over one prepared store. An empty status means the label
    // must stay hidden, an empty filedAs means the folder must list the same names as before, and
    // an empty failureText leaves the first box's text unchecked by that field.
    struct Case {
        Win win;
        Add add;
        Store store;
        QString status;          // "" = no status shown
        QString filedAs;         // the new file's name, "" = nothing copied
        QStringList titles;      // message boxes in order
        QString failureText;     // the first box's text, when it is a failure box
    };
    const QStringList none;
    const QStringList notFound = {kNotFound};
    // The only rows with two boxes: after a failure caused by a missing root, a slide-show slot
    // goes on to offer a new folder. No folder is queued for them, so the stored root must stay as
    // it was.
    const QStringList slideFailure = {kNotFound, QStringLiteral("Change Favorites Folder")};
    const QStringList copyError = {kCopyError};
    const Case cases[] = {
        // Picture window: the general add refuses any name already there.
        {Win::Picture, Add::General, Store::NewName, kUpdated, "p01.jpg", none, {}},
        {Win::Picture, Add::General, Store::SameNameSameSize, kExists, "", none, {}},
        {Win::Picture, Add::General, Store::SameNameOtherSize, kExists, "", none, {}},
        {Win::Picture, Add::General, Store::MissingSource, "", "", copyError, {}},
        {Win::Picture, Add::General, Store::MissingRoot, "", "", notFound, kPictureNotFoundText},
        {Win::Picture, Add::General, Store::ReadOnly, "", "", copyError, {}},
        // Picture window slot: size test and lettered names; no set-up after a failure.
        {Win::Picture, Add::Slot3, Store::NewName, kUpdated, "p01.jpg", none, {}},
        {Win::Picture, Add::Slot3, Store::SameNameSameSize, kExists, "", none, {}},
        {Win::Picture, Add::Slot3, Store::SameNameOtherSize, kUpdated, "p01_a.jpg", none, {}},
        {Win::Picture, Add::Slot3, Store::MissingSource, "", "", copyError, {}},
        {Win::Picture, Add::Slot3, Store::MissingRoot, "", "", notFound, kPictureNotFoundText},
        // Slide show: lettered names in the general add too.
        {Win::SlideShow, Add::General, Store::NewName, kUpdated, "p01.jpg", none, {}},
        {Win::SlideShow, Add::General, Store::SameNameSameSize, kExists, "", none, {}},
        {Win::SlideShow, Add::General, Store::SameNameOtherSize, kUpdated, "p01_a.jpg", none, {}},
        {Win::SlideShow, Add::General, Store::MissingSource, "", "", copyError, {}},
        {Win::SlideShow, Add::General, Store::MissingRoot, "", "", notFound, kPictureNotFoundText},
        // Slide-show slot: its own failure text, then the folder set-up.
        {Win::SlideShow, Add::Slot3, Store::NewName, kUpdated, "p01.jpg", none, {}},
        {Win::SlideShow, Add::Slot3, Store::SameNameSameSize, kExists, "", none, {}},
        {Win::SlideShow, Add::Slot3, Store::SameNameOtherSize, kUpdated, "p01_a.jpg", none, {}},
        {Win::SlideShow, Add::Slot3, Store::MissingSource, "", "", copyError, {}},
        {Win::SlideShow, Add::Slot3, Store::MissingRoot, "", "", slideFailure, kSlideNotFoundText},
        {Win::SlideShow, Add::Slot3, Store::ReadOnly, "", "", copyError, {}},
        // Full screen: as the picture window.
        {Win::FullScreen, Add::General, Store::NewName, kUpdated, "p01.jpg", none, {}},
        {Win::FullScreen, Add::General, Store::SameNameSameSize, kExists, "", none, {}},
        {Win::FullScreen, Add::General, Store::SameNameOtherSize, kExists, "", none, {}},
        {Win::FullScreen, Add::General, Store::MissingSource, "", "", copyError, {}},
        {Win::FullScreen, Add::General, Store::MissingRoot, "", "", notFound, kPictureNotFoundText},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << i);
        // Forgets the boxes of the previous row, since the titles below are compared as the
        // complete list for this row.
        dialogs.clear();
        // Each row gets its own root and picture folder (root0 and pics0, root1 and pics1), so a
        // file filed by one row cannot count as an existing name in the next.
        const QString root = makeRoot(QStringLiteral("root%1").arg(i));
        const QString pics = folder(QStringLiteral("pics%1").arg(i), pictures(2));
        ++i;
        const QString source = pics + QStringLiteral("p01.jpg");
        const QString target = c.add == Add::General ? root : root + QStringLiteral("/3");
        const QByteArray original = bytes(source);
        // Same length but different contents: the filler is as many "x" bytes as the picture has.
        // A slot add that still answers "File Already Exists" has therefore gone by name and size,
        // not by contents.
        if (c.store == Store::SameNameSameSize)
            put(target + QStringLiteral("/p01.jpg"), QByteArray(original.size(), 'x'));
        // Five bytes against a whole JPEG, so the sizes differ. A slot then files the picture as
        // p01_a.jpg beside the old file, while the general add of the picture and full-screen
        // windows refuses the name.
        if (c.store == Store::SameNameOtherSize)
            put(target + QStringLiteral("/p01.jpg"), "short");
        const QStringList before = files(target);

        frm_image* picture = nullptr;
        frm_slideshow* show = nullptr;
        frm_fullscreen* full = nullptr;
        QLabel* status = nullptr;
        if (c.win == Win::Picture) {
            picture = openPicture(source);
            ASSERT_TRUE(picture);
            status = picture->lblInfo;
        } else if (c.win == Win::SlideShow) {
            show = openShow(pics);
            ASSERT_TRUE(show);
            status = show->lblInfo;
        } else {
            full = openFullScreen(pics);
            status = full->lblInfo;
        }
        // The light run takes ten ticks of 200 ms and one more to clear, 2200 ms in all. The label
        // must be hidden before the click, or a leftover opening status would be taken for the
        // result of the add.
        clock->advance(3000); // the opening status and the light run are over
        if (c.store == Store::MissingSource) {
            ASSERT_TRUE(QFile::remove(source));
        }
        // The source and the root are removed only now, with the window already open on the
        // picture, so it is the add that meets the missing file or folder and not the opening.
        if (c.store == Store::MissingRoot) {
            ASSERT_TRUE(QDir(root).removeRecursively());
        }
        // Filled only for the read-only rows, and alive until the end of the round, so the folder
        // is still held read-only while the click runs and the results are checked.
        std::optional<ReadOnlyFolder> readOnly;
        if (c.store == Store::ReadOnly) {
            readOnly.emplace(target);
            if (!readOnly->usable()) { // this process passes permission checks and may not mount
                // The continue skips the clean-up at the foot of the loop, so it is repeated here.
                // Without it the skipped row's window would stay open in the MDI area during the
                // next row.
                delete full;
                main()->mdi()->closeAllSubWindows();
                settle();
                continue;
            }
        }

        if (c.add == Add::Slot3)
            (picture ? picture->lblSlot[3] : show->lblSlot[3])->click();
        else if (picture)
            picture->imgFavAdd->click();
        else if (show)
            show->imgViewImage->click();
        else
            full->tlb_control_ButtonClick(QStringLiteral("favorites"));

        EXPECT_EQ(messageTitles(), c.titles);
        // The list may be empty when the add wrongly shows no box. The title check above has then
        // already failed, and this guard keeps the test from indexing past the end.
        if (!c.failureText.isEmpty() && !dialogs.messages().isEmpty()) {
            EXPECT_EQ(dialogs.messages()[0].text, c.failureText);
        }
        if (c.store == Store::MissingSource && !dialogs.messages().isEmpty()) {
            EXPECT_TRUE(dialogs.messages()[0].text.contains(source + QStringLiteral(" is missing")));
        }
        // The box must carry the system's own reason for the refused write. strerror gives text in
        // the locale's encoding, hence the local 8-bit conversion.
        if (readOnly && !dialogs.messages().isEmpty()) {
            EXPECT_TRUE(dialogs.messages()[0].text.contains(QString::fromLocal8Bit(std::strerror(readOnly->error()))))
                << qPrintable(dialogs.messages()[0].text);
        }
        // isHidden looks at the label's own state, whereas isVisible would also be false when a
        // parent window is not on screen.
        EXPECT_EQ(status->isHidden(), c.status.isEmpty());
        if (!c.status.isEmpty()) {
            EXPECT_EQ(status->text(), c.status);
        }
        EXPECT_EQ(setting(QStringLiteral("Favorites")), root); // a failure never changes the root
        // With the root deleted there is no folder to compare. Otherwise the expected new name is
        // taken out and the rest must equal the earlier list: p01.jpg and p01_a.jpg less p01_a.jpg
        // leaves p01.jpg. This also catches a stray extra file, such as a half-made copy.
        if (c.store != Store::MissingRoot) {
            QStringList after = files(target);
            if (!c.filedAs.isEmpty()) {
                EXPECT_TRUE(after.removeOne(c.filedAs));
                EXPECT_EQ(bytes(target + QLatin1Char('/') + c.filedAs), original);
            }
            EXPECT_EQ(after, before);
        }
        if (picture && !c.filedAs.isEmpty()) {
            // Holds the bare file name, with the letter if one was added, and not a path.
            EXPECT_EQ(picture->DestinationFile, c.filedAs);
        }
        clock->advance(3000);
        EXPECT_TRUE(status->isHidden());
        // Null in the rows of the other two windows, where delete does nothing. The MDI windows
        // are closed instead, and settle lets their deferred deletion happen before the next row
        // opens its own.
        delete full;
        main()->mdi()->closeAllSubWindows();
        settle();
    }
}

TEST_F(FavouritesTest, SlotFirstUseSetsUpTheRootAndNeverReplacesAFile)
{
    for (Win win : {Win::Picture, Win::SlideShow}) {
        SCOPED_TRACE(win == Win::Picture ? "picture window" : "slide show");
        // The slide show starts from a root that is no absolute path: it counts as none.
        const QString unset = win == Win::Picture ? QString() : QStringLiteral("relroot");
        // Stored before the window opens, because the second round would otherwise start with the
        // root the first round chose and never ask for one.
        Settings::set(QStringLiteral("Favorites"), unset);
        dialogs.clear();
        const QString pics = folder(QStringLiteral("first"), pictures(2));
        auto* bar = win == Win::Picture ? static_cast<FavoritesBar*>(openPicture(pics + "p01.jpg"))
                                        : static_cast<FavoritesBar*>(openShow(pics));
        ASSERT_TRUE(bar);
        clock->advance(3000);

        // Cancelled: nothing is stored or made.
        bar->lblSlot[7]->click();
        EXPECT_EQ(messageTitles(), QStringList({"Set Up Favorites Folder", "Favorites Folder Not Selected"}));
        EXPECT_TRUE(dialogs.messages()[0].text.startsWith(
            QStringLiteral("Please select a folder to save your sorted favorite pictures. After setup")));
        EXPECT_EQ(folderTitles(), QStringList({"Select Favorites Folder Location"}));
        EXPECT_EQ(setting(QStringLiteral("Favorites")), unset);
        // A relative root would be resolved against the working directory, so this shows that the
        // add did not create it there.
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("relroot")));
        EXPECT_TRUE(bar->lblInfo->isHidden());

        // Chosen: the root and its ten folders; a picture of the same name already there stays.
        dialogs.clear();
        const QString chosen = TestEnv::makeDir(QStringLiteral("chosen"));
        // Slot 7 already holds a 16-byte p01.jpg before the root is chosen. Set-up must accept the
        // existing subfolder, and the copy, being of another size, must become p01_a.jpg and leave
        // the old bytes alone.
        QDir(chosen).mkdir(QStringLiteral("7"));
        put(chosen + QStringLiteral("/7/p01.jpg"), "an older picture");
        dialogs.queueFolder(chosen);
        bar->lblSlot[7]->click();
        EXPECT_EQ(messageTitles(), QStringList({"Set Up Favorites Folder"}));
        EXPECT_EQ(setting(QStringLiteral("Favorites")), chosen);
        EXPECT_EQ(bar->varToFolder, chosen);
        for (int n = 1; n <= 10; ++n)
            EXPECT_TRUE(QFileInfo(chosen + QStringLiteral("/%1").arg(n)).isDir()) << n;
        EXPECT_EQ(bytes(chosen + QStringLiteral("/7/p01.jpg")), QByteArray("an older picture"));
        // One click does both the set-up and the copy: no second click comes before this check.
        EXPECT_EQ(bytes(chosen + QStringLiteral("/7/p01_a.jpg")), bytes(pics + "p01.jpg"));
        EXPECT_EQ(bar->lblInfo->text(), kUpdated);
        main()->mdi()->closeAllSubWindows();
        settle();
    }
}

TEST_F(FavouritesTest, GeneralFirstUseStoresTheChosenFolderWithoutCategoryFolders)
{
    const QString pics = folder(QStringLiteral("gen"), pictures(2));
    frm_image* w = openPicture(pics + "p02.jpg");
    const QString chosen = TestEnv::makeDir(QStringLiteral("general"));
    dialogs.queueFolder(chosen);
    // A single click asks for the folder, stores it and files the picture, although the box's text
    // speaks of clicking the button again afterwards.
    w->imgFavAdd->click();
    EXPECT_EQ(messageTitles(), QStringList({"Set Up Favorites Folder"}));
    EXPECT_EQ(dialogs.messages()[0].text,
              QStringLiteral("Please select a folder to save your favorite pictures. After setup is complete simply "
                             "click the Add To Favorites button to save the picture to your favorites folder. Click "
                             "OK then browse for a folder to save your favorites."));
    EXPECT_EQ(setting(QStringLiteral("Favorites")), chosen);
    EXPECT_EQ(files(chosen), QStringList({"p02.jpg"}));
    // The general add files into the root directly, so none of the numbered folders that a slot's
    // set-up makes may appear.
    EXPECT_FALSE(QFileInfo::exists(chosen + QStringLiteral("/1")));
    EXPECT_EQ(w->lblInfo->text(), kUpdated);
    EXPECT_EQ(w->lblInfo->y(), w->Image8->y() + w->Image8->height());
}

// The show runs on behind the boxes; what is filed is the slide that was clicked.
TEST_F(FavouritesTest, SlideShowFirstUseFilesTheSlideOnScreenAtTheClick)
{
    const QString pics = folder(QStringLiteral("running"), pictures(4));
    frm_slideshow* s = openShow(pics, false);
    ASSERT_TRUE(s);
    const QString chosen = TestEnv::makeDir(QStringLiteral("runroot"));
    dialogs.queueFolder(chosen);
    // Moves the clock on at each dialog call, as time passes while a user reads a box or picks a
    // folder. The show was left running for this, so its slide changes in the middle of the add.
    dialogs.onCall = [this](const ScriptedDialogs::Call&) { clock->advance(5000); };
    const QString clicked = s->currentName();
    s->lblSlot[2]->click();
    dialogs.onCall = nullptr;
    // Shows that the slide really did change during the dialogs. If it had not, the checks below
    // would pass even for an add that read the current slide too late.
    EXPECT_NE(s->currentName(), clicked);
    EXPECT_EQ(files(chosen + QStringLiteral("/2")), QStringList({clicked}));
    EXPECT_EQ(s->SourceFileName, clicked);
}

TEST_F(FavouritesTest, SlideShowCopyFailureOffersANewRootAndFilesNothing)
{
    const QString root = makeRoot(QStringLiteral("gone"));
    const QString pics = folder(QStringLiteral("fail"), pictures(2));
    frm_slideshow* s = openShow(pics);
    clock->advance(3000);
    // The root goes only after the window has opened, so the setting still names a folder and the
    // click fails in the copy instead of starting a first-use set-up.
    QDir(root).removeRecursively();
    const QString fresh = TestEnv::makeDir(QStringLiteral("fresh"));
    dialogs.queueFolder(fresh);
    s->lblSlot[9]->click();
    EXPECT_EQ(messageTitles(), QStringList({kNotFound, "Change Favorites Folder"}));
    EXPECT_EQ(dialogs.messages()[1].style, Mb::Exclamation);
    EXPECT_EQ(folderTitles(), QStringList({"Select Favorites Folder Location"}));
    EXPECT_EQ(setting(QStringLiteral("Favorites")), fresh);
    // The queued folder becomes the root, but the failed picture is left unfiled. It takes the
    // second click below, which must raise no dialog at all, to file it as p01.jpg.
    EXPECT_TRUE(files(fresh + QStringLiteral("/9")).isEmpty()); // not retried
    EXPECT_TRUE(s->lblInfo->isHidden());
    dialogs.clear();
    s->lblSlot[9]->click();
    EXPECT_TRUE(dialogs.calls.isEmpty());
    EXPECT_EQ(files(fresh + QStringLiteral("/9")), QStringList({"p01.jpg"}));
}

// A failed copy keeps the root; only a root folder that is gone makes the next add ask.
TEST_F(FavouritesTest, FullScreenFailureKeepsTheRootAndAsksAgainOnlyForAMissingFolder)
{
    const QString root = makeRoot(QStringLiteral("fsroot"));
    const QString pics = folder(QStringLiteral("fs"), pictures(2));
    frm_fullscreen* f = openFullScreen(pics);
    // Two adds follow with the root gone. The first reports the missing folder and keeps the
    // setting; the second finds it still missing and asks for a new one, which it stores and files
    // into.
    QDir(root).removeRecursively();
    f->tlb_control_ButtonClick(QStringLiteral("favorites"));
    EXPECT_EQ(messageTitles(), QStringList({kNotFound}));
    EXPECT_EQ(setting(QStringLiteral("Favorites")), root);

    dialogs.clear();
    const QString next = TestEnv::makeDir(QStringLiteral("fsnext"));
    dialogs.queueFolder(next);
    f->tlb_control_ButtonClick(QStringLiteral("favorites"));
    EXPECT_EQ(messageTitles(), QStringList({"Set Up Favorites Folder"}));
    EXPECT_EQ(setting(QStringLiteral("Favorites")), next);
    EXPECT_EQ(files(next), QStringList({"p01.jpg"}));
    EXPECT_EQ(f->lblInfo->text(), kUpdated);
    EXPECT_EQ(f->lblInfo->y(), f->lbl_note->height() + f->tlb_control->height());

    dialogs.clear();
    // A third add of the same picture finds p01.jpg in the new root, so it only shows the status
    // and asks nothing.
    f->tlb_control_ButtonClick(QStringLiteral("favorites"));
    EXPECT_TRUE(dialogs.calls.isEmpty());
    EXPECT_EQ(f->lblInfo->text(), kExists);
}

// The naming dialogue of both windows: modes, prompts, the stored name in the box, the save by
// Enter, the setting, the tool tips and the main window's menu caption.
TEST_F(FavouritesTest, NamingAndRenamingInBothWindows)
{
    const QString pics = folder(QStringLiteral("names"), pictures(2));
    // Two odd stored names. An empty one for slot 3 must give the same tool tip as no name. The
    // one for slot 4 is slot 3's default text, which counts as an ordinary name there, so "Add To
    // " is put in front of it once more.
    Settings::set(QStringLiteral("Category3"), QString());
    Settings::set(QStringLiteral("Category4"), QStringLiteral("Add To Sorted Favorites #3"));
    for (Win win : {Win::Picture, Win::SlideShow}) {
        SCOPED_TRACE(win == Win::Picture ? "picture window" : "slide show");
        // Set again in each round, since the first round ends by saving "Cats & Dogs" under this
        // key.
        Settings::set(QStringLiteral("Category10"), QStringLiteral("Old"));
        dialogs.clear();
        auto* bar = win == Win::Picture ? static_cast<FavoritesBar*>(openPicture(pics + "p01.jpg"))
                                        : static_cast<FavoritesBar*>(openShow(pics));
        ASSERT_TRUE(bar);
        clock->advance(3000);
        auto shown = [](QWidget* w) { return !w->isHidden(); };
        EXPECT_EQ(bar->lblSlot[1]->toolTip(), QStringLiteral("Add To Sorted Favorites #1"));
        EXPECT_EQ(bar->lblSlot[3]->toolTip(), QStringLiteral("Add To Sorted Favorites #3"));
        EXPECT_EQ(bar->lblSlot[4]->toolTip(), QStringLiteral("Add To Add To Sorted Favorites #3"));
        EXPECT_EQ(bar->lblSlot[10]->toolTip(), QStringLiteral("Add To Old"));

        // Naming mode, and back out again.
        bar->imgRenameFavorites->click();
        EXPECT_TRUE(bar->indRenameFavorites);
        for (QWidget* w : {static_cast<QWidget*>(bar->lblEnterNameBackground), static_cast<QWidget*>(bar->lblEnterName),
                           static_cast<QWidget*>(bar->lblEnterNameInfo), bar->Shape11, bar->Shape2, bar->Shape3})
            EXPECT_TRUE(shown(w));
        EXPECT_FALSE(shown(bar->txtEnterName));
        EXPECT_FALSE(shown(bar->lblEnterNameInfo2));
        EXPECT_EQ(bar->lblSlot[3]->toolTip(), QStringLiteral("Rename Sorted Favorites #3"));
        EXPECT_EQ(bar->lblSlot[10]->toolTip(), QStringLiteral("Rename Old"));
        bar->imgRenameFavorites->click();
        EXPECT_FALSE(bar->indRenameFavorites);
        EXPECT_FALSE(shown(bar->lblEnterNameBackground));
        EXPECT_EQ(bar->lblSlot[10]->toolTip(), QStringLiteral("Add To Old"));

        // Slot 3 while its name is stored empty: an empty box.
        bar->imgRenameFavorites->click();
        bar->lblSlot[3]->click();
        EXPECT_EQ(bar->lblEnterNameInfo2->text(), QStringLiteral("     Enter Category Name To Be Assigned To Number 3"));
        EXPECT_EQ(bar->txtEnterName->text(), QString());
        // Picking a slot moves from naming mode to name entry: this field holds the slot's number,
        // and the slot is lit to show which one is being named.
        EXPECT_EQ(bar->indRenameCategories, 3);
        EXPECT_TRUE(bar->slotLit(3));
        // 13 is the key code of Enter. With an empty box nothing is saved, and entry ends, so the
        // rename button works again just below.
        bar->txtEnterName_KeyPress(13);
        EXPECT_EQ(bar->lblInfo->text(), QStringLiteral("Category Not Set"));

        // A cleared box saves nothing: the stored name stays.
        bar->imgRenameFavorites->click();
        bar->lblSlot[10]->click();
        EXPECT_EQ(bar->txtEnterName->text(), QStringLiteral("Old"));
        bar->txtEnterName->clear();
        bar->txtEnterName_KeyPress(13);
        EXPECT_EQ(bar->lblInfo->text(), QStringLiteral("Category Not Set"));
        EXPECT_EQ(setting(QStringLiteral("Category10")), QStringLiteral("Old"));
        EXPECT_EQ(bar->lblSlot[10]->toolTip(), QStringLiteral("Add To Old"));

        // Slot 10: its own prompt, the stored name in the box; entry state blocks slots and the button.
        bar->imgRenameFavorites->click();
        bar->lblSlot[10]->click();
        EXPECT_EQ(bar->lblEnterNameInfo2->text(), QStringLiteral("     Enter Category Name To Assign To Number 10"));
        EXPECT_EQ(bar->txtEnterName->text(), QStringLiteral("Old"));
        for (QWidget* w : {static_cast<QWidget*>(bar->lblEnterNameBackground), static_cast<QWidget*>(bar->lblEnterName),
                           static_cast<QWidget*>(bar->lblEnterNameInfo2), bar->Shape1,
                           static_cast<QWidget*>(bar->imgRenameClick), static_cast<QWidget*>(bar->txtEnterName)})
            EXPECT_TRUE(shown(w));
        for (QWidget* w : {static_cast<QWidget*>(bar->lblEnterNameInfo), bar->Shape11, bar->Shape2, bar->Shape3})
            EXPECT_FALSE(shown(w));
        // Naming mode is over once a slot is picked, so the window no longer takes the next slot
        // click as a choice of slot to rename.
        EXPECT_FALSE(bar->indRenameFavorites);
        // While a name is being typed, another slot neither files the picture nor changes the
        // target: the number stays 10 and slot 5 stays dark.
        bar->lblSlot[5]->click();
        EXPECT_EQ(bar->indRenameCategories, 10);
        EXPECT_FALSE(bar->slotLit(5));
        bar->imgRenameFavorites->click();
        // Beeps are counted since the start of the round, so exactly one also shows that the
        // earlier presses of the rename button, made with no name entry open, were silent.
        EXPECT_EQ(dialogs.beeps(), 1);
        EXPECT_TRUE(shown(bar->txtEnterName));

        // Enter saves: setting, menu caption, tool tip, status; the panel closes.
        const QString name = win == Win::Picture ? QStringLiteral("Cats & Dogs") : QStringLiteral("Beaches");
        bar->txtEnterName->setText(name);
        // Sends the box's signal instead of calling the key handler, so the connection from the
        // box to the save is tested too.
        emit bar->txtEnterName->returnPressed();
        EXPECT_EQ(setting(QStringLiteral("Category10")), name);
        EXPECT_EQ(main()->item(QStringLiteral("mnuViewSorted10"))->text(),
                  win == Win::Picture ? QStringLiteral("View Cats && Dogs") : QStringLiteral("View Beaches"));
        EXPECT_EQ(bar->lblSlot[10]->toolTip(), QStringLiteral("Add To ") + name);
        EXPECT_EQ(bar->lblInfo->text(), QStringLiteral("Favorites Category Set"));
        for (QWidget* w : {static_cast<QWidget*>(bar->lblEnterNameBackground), static_cast<QWidget*>(bar->lblEnterName),
                           static_cast<QWidget*>(bar->lblEnterNameInfo2), bar->Shape1,
                           static_cast<QWidget*>(bar->imgRenameClick), static_cast<QWidget*>(bar->txtEnterName)})
            EXPECT_FALSE(shown(w));
        // The number outlives the save, so a value other than zero does not mean that a name is
        // still being entered.
        EXPECT_EQ(bar->indRenameCategories, 10);
        EXPECT_TRUE(messageTitles().isEmpty());
        main()->mdi()->closeAllSubWindows();
        settle();
    }
}

TEST_F(FavouritesTest, TheFirstClickIntoTheNameBoxSelectsAllAndTheNextDoesNot)
{
    const QString pics = folder(QStringLiteral("select"), pictures(2));
    frm_image* w = openPicture(pics + "p01.jpg");
    w->imgRenameFavorites->click();
    w->lblSlot[2]->click();
    // Clears whatever selection opening the box left, so that any selected text found afterwards
    // comes from the click handler.
    w->txtEnterName->deselect();
    w->txtEnterName_Click();
    // Slot 2 has no stored name, so the box opens on the default text, which includes the words
    // "Add To".
    EXPECT_EQ(w->txtEnterName->selectedText(), QStringLiteral("Add To Sorted Favorites #2"));
    w->txtEnterName->deselect();
    w->txtEnterName_Click();
    EXPECT_TRUE(w->txtEnterName->selectedText().isEmpty());
}

TEST_F(FavouritesTest, ADoubleClickIntoTheNameBoxCountsAsOneClick)
{
    const QString pics = folder(QStringLiteral("dblclick"), pictures(2));
    frm_image* w = openPicture(pics + "p01.jpg");
    w->imgRenameFavorites->click();
    w->lblSlot[2]->click();
    auto send = [w](QEvent::Type type) {
        const QPointF at(5, 5);
        // Qt's buttons argument gives the buttons held after the event, so it is empty for a
        // release and holds the left button for a press or double click.
        QMouseEvent e(type, at, w->txtEnterName->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w->txtEnterName, &e);
    };
    // Double click: the first click selects all, the double click adds no second click.
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                           QEvent::MouseButtonRelease})
        send(t);
    // The counter alternates: 1 after a click that selects all, 0 after the next one that does
    // not. A double click counted as two would leave it at 0 here.
    EXPECT_EQ(w->indURLClicked, 1);
    // The next single click is the second one: it does not select.
    w->txtEnterName->deselect();
    send(QEvent::MouseButtonPress);
    w->txtEnterName->deselect();  // a press this soon after a double click is the box's triple click
    send(QEvent::MouseButtonRelease);
    EXPECT_EQ(w->indURLClicked, 0);
    EXPECT_TRUE(w->txtEnterName->selectedText().isEmpty());
    // And the one after it selects all again.
    send(QEvent::MouseButtonPress);
    send(QEvent::MouseButtonRelease);
    EXPECT_EQ(w->indURLClicked, 1);
    EXPECT_EQ(w->txtEnterName->selectedText(), QStringLiteral("Add To Sorted Favorites #2"));
}

TEST_F(FavouritesTest, SlotHighlightTimersOnTheVirtualClock)
{
    const QString pics = folder(QStringLiteral("lights"), pictures(2));
    // With a root in place the slot clicks below file at once. Without one they would open the
    // first-use set-up instead.
    makeRoot(QStringLiteral("lightroot"));
    for (Win win : {Win::Picture, Win::SlideShow}) {
        SCOPED_TRACE(win == Win::Picture ? "picture window" : "slide show");
        auto* bar = win == Win::Picture ? static_cast<FavoritesBar*>(openPicture(pics + "p01.jpg"))
                                        : static_cast<FavoritesBar*>(openShow(pics));
        ASSERT_TRUE(bar);
        auto litSlots = [bar] {
            QList<int> out;
            for (int n = 1; n <= 10; ++n)
                if (bar->slotLit(n))
                    out << n;
            return out;
        };
        // The light run: one slot per 200 ms tick, then none, then the timer is off.
        EXPECT_TRUE(bar->timerFlasher->enabled());
        // Tick n lights slot n and puts out the one before, so slot 10 is alone at 2000 ms and the
        // eleventh tick, at 2200 ms, clears it and stops the timer.
        for (int n = 1; n <= 10; ++n) {
            clock->advance(200);
            EXPECT_EQ(litSlots(), QList<int>({n}));
        }
        clock->advance(200);
        EXPECT_TRUE(litSlots().isEmpty());
        EXPECT_FALSE(bar->timerFlasher->enabled());
        EXPECT_EQ(bar->indFlasher, 0);

        // Two clicks within 1.5 s: one tick, 1500 ms after the first, clears both.
        bar->lblSlot[3]->click();
        clock->advance(700);
        // The second click must not restart the timer. At 700 + 799 = 1499 ms both slots are still
        // lit, and 1 ms later both go out, so slot 5 is lit for only 800 ms.
        bar->lblSlot[5]->click();
        EXPECT_EQ(litSlots(), QList<int>({3, 5}));
        clock->advance(799);
        EXPECT_EQ(litSlots(), QList<int>({3, 5}));
        clock->advance(1);
        EXPECT_TRUE(litSlots().isEmpty());
        EXPECT_FALSE(bar->timerBackstyle->enabled());
        main()->mdi()->closeAllSubWindows();
        settle();
    }
}

TEST_F(FavouritesTest, FolderButtonOpensTheRootThroughTheMainWindow)
{
    const QString pics = folder(QStringLiteral("folderbtn"), pictures(2));
    frm_image* w = openPicture(pics + "p01.jpg");
    // The fixture starts from a clean settings store and no root is made here, so the button has
    // nothing to open and must answer with the box. Its pressed picture must be hidden again
    // afterwards.
    w->imgFavoritesFolder2->click();
    EXPECT_EQ(messageTitles(), QStringList({kNotFound}));
    EXPECT_TRUE(w->imgFavorites_Folder2_pressed->isHidden());
}

// A copy long enough to run off the window's thread (50 MB) that lasts past the status time:
// its result still shows its full three seconds after the copy, in both windows with slots.
TEST_F(FavouritesTest, TheResultOfALongCopyShowsItsFullTimeAfterTheCopy)
{
    const QString root = makeRoot(QStringLiteral("longroot"));
    const QString pics = folder(QStringLiteral("long"), pictures(1));
    // A picture followed by padding its decoder never reads.
    const QString big = pics + QStringLiteral("big.jpg");
    // Starts as a real JPEG so that both windows can show it; only its length is then made large.
    writeFile(big);
    {
        // The inner block closes the file, which writes out what QFile still buffers, before its
        // bytes are read back below.
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::Append));
        ASSERT_EQ(f.write(QByteArray(50 * 1000 * 1000, '\0')), 50 * 1000 * 1000);
    }
    const QByteArray original = bytes(big);
    for (const Win win : {Win::Picture, Win::SlideShow}) {
        SCOPED_TRACE(win == Win::Picture ? "picture window" : "slide show");
        dialogs.clear();
        // A different slot for each window. In the same slot the second round would find big.jpg
        // there with the same size, answer "File Already Exists" and copy nothing.
        const int n = win == Win::Picture ? 4 : 5;
        FavoritesBar* bar = nullptr;
        if (win == Win::Picture)
            bar = openPicture(big);
        else
            bar = openShow(pics);   // opens on big.jpg
        ASSERT_TRUE(bar);
        clock->advance(3000);   // the opening status and the light run are over
        // The helper gets the clock, the click that starts the copy, a reader for the status and
        // the text expected. The reader gives an empty string for a hidden label, since the label
        // may keep its old text after it is hidden.
        expectStatusOutlastsALongCopy(
            clock.clock, [&] { bar->lblSlot[n]->click(); },
            [&] { return bar->lblInfo->isHidden() ? QString() : bar->lblInfo->text(); }, kUpdated);
        EXPECT_EQ(bytes(root + QStringLiteral("/%1/big.jpg").arg(n)), original);
        EXPECT_TRUE(dialogs.messages().isEmpty());
        main()->mdi()->closeAllSubWindows();
        settle();
    }
}

// A picture whose name is not valid UTF-8 is filed under its own bytes, never as the picture
// its U+FFFD lookalike names; without that neighbour it is filed too, not "missing".
TEST_F(FavouritesTest, ANameThatIsNotUtf8IsFiledByItsOwnBytes)
{
    const QString root = makeRoot(QStringLiteral("bytesroot"));
    const QString dir = TestEnv::makeDir(QStringLiteral("oddnames"));
    // The bytes FF and FE never occur in valid UTF-8, so an ordinary conversion to text replaces
    // each with U+FFFD and the original name can no longer be recovered.
    const QByteArray oddName("\xff\xfe.jpg");
    ASSERT_TRUE(TestPictures::jpeg(dir + QStringLiteral("/tmp.jpg"), {40, 30}));
    // The picture is written under a plain name and then renamed to the raw bytes. The result is
    // the text form of that path, which LocalNames can encode back, and an empty string means the
    // rename failed.
    const QString odd = TestPictures::renameToBytes(dir + QStringLiteral("/tmp.jpg"), dir, oddName);
    ASSERT_FALSE(odd.isEmpty());
    const QString lookalike = dir + QStringLiteral("/\uFFFD\uFFFD.jpg");
    // The neighbour has the very name a lossy conversion would give. Its other picture size makes
    // its contents differ, so filing the wrong file shows in the byte comparison, and the ASSERT
    // below makes sure of that difference.
    ASSERT_TRUE(TestPictures::jpeg(lookalike, {64, 48}));
    ASSERT_NE(rawBytes(odd), rawBytes(lookalike));

    frm_image* w = openPicture(odd);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->picturePath(), odd);
    w->lblSlot[1]->click();
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(w->lblInfo->text(), kUpdated);
    // Compared as raw names, since a copy filed under the replacement characters would be a
    // different name on disk.
    EXPECT_EQ(rawNames(root + QStringLiteral("/1")), QList<QByteArray>({oddName}));
    EXPECT_EQ(rawBytes(root + QStringLiteral("/1/") + LocalNames::decode(oddName)), rawBytes(odd));
    // Filed again: the same file under the same name, already there.
    w->lblSlot[1]->click();
    EXPECT_EQ(w->lblInfo->text(), kExists);
    EXPECT_EQ(rawNames(root + QStringLiteral("/1")), QList<QByteArray>({oddName}));

    // With the lookalike gone, a lossy path would lead to no file and the add would report the
    // picture as missing. Slot 2 is still empty, so a correct add copies again instead of finding
    // the name taken.
    ASSERT_TRUE(QFile::remove(lookalike));
    w->lblSlot[2]->click();
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(w->lblInfo->text(), kUpdated);
    EXPECT_EQ(rawNames(root + QStringLiteral("/2")), QList<QByteArray>({oddName}));
    EXPECT_EQ(rawBytes(root + QStringLiteral("/2/") + LocalNames::decode(oddName)), rawBytes(odd));
}
