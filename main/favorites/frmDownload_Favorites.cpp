// The download window's favourites: the ten slot buttons (one handler over the slot table),
// the naming and view modes with the category panel, the name box, the slot highlight timers,
// the general add, the folder buttons and the favourites shows.
#include "main/download/frmDownload.h"

#include "main/handover/HandoverMessages.h"
#include "main/mainwindow/FormParts.h"
#include "main/startup/KeyTable.h"
#include "platform/Controls.h"
#include "platform/DesktopOpener.h"
#include "shared/FolderBoxes.h"
#include "platform/Dialogs.h"
#include "platform/ImageButton.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "shared/BrowseForFolder.h"
#include "shared/FolderSearch.h"
#include "shared/HandoverLists.h"
#include "shared/LaunchMessages.h"
#include "shared/FavouritesSetUp.h"
#include "shared/favorites/FavouritesStore.h"

#include <QAction>
#include <QEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <exception>

namespace {

// What differs between the ten slots (the rest follows the number).
struct SlotRow {
    bool lightWhenNaming;           // the naming branch lights the slot
    bool statusAfterPlayerFailure;  // a failed player start still shows the show's status
    bool shortPrompt;               // "... To Assign To Number N" instead of "To Be Assigned To"
};
// The row index is the slot number less one, so slot n is kSlots[n - 1]. Slots 3 to 9 share the
// plain row; 1, 2 and 10 are the exceptions.
constexpr SlotRow kSlots[FavouritesStore::kCategories] = {
    {true, true, false},   {true, false, false},  {false, false, false}, {false, false, false},
    {false, false, false}, {false, false, false}, {false, false, false}, {false, false, false},
    {false, false, false}, {false, false, true},
};

// Indexes the table unchecked, so n has to be 1 to 10; lblSlot_Click tests that first. For n = 10
// it reads row 9, the one short prompt, and gives "... To Assign To Number 10".
QString prompt(int n)
{
    return kSlots[n - 1].shortPrompt
               ? QStringLiteral("     Enter Category Name To Assign To Number %1").arg(n)
               : QStringLiteral("     Enter Category Name To Be Assigned To Number %1").arg(n);
}

using FavouritesSetUp::kGeneralSetUpText;
using FavouritesSetUp::kSelectTitle;
using FavouritesSetUp::kSetUpTitle;
using FavouritesSetUp::kSlotSetUpText;
using FavouritesSetUp::kSortedNotFound;

// Asked for anew by each handler rather than kept in a member, so a root chosen a moment ago
// counts at once. An empty result is taken as "not set up yet".
QString favouritesRoot() { return FavouritesSetUp::storedRoot(); }

// Falls back to the slot's default caption, so the name box opens with a usable text even for a
// slot that was never named.
QString categoryValue(int n)
{
    return Settings::get(FavouritesStore::categoryKey(n), FavouritesStore::defaultCaption(n));
}

// The store is built from the root as it stands at the call. One taken before a set-up or a rename
// should not be used after it; take a new one.
FavouritesStore currentStore() { return FavouritesSetUp::currentStore(favouritesRoot()); }

// Lets the user choose (or change) the favourites root and makes its folders.
void SetUpFavoritesFolder(frmDownload& w)
{
    // The window's state goes in as a callback, not as a value, because it can change while a box
    // of the set-up is open.
    FavouritesSetUp::SetUpFavoritesFolder(&w, favouritesRoot(), [&w] { return w.loaded(); });
}

} // namespace

void frmDownload::connectFavourites()
{
    // Wraps a handler for a signal: Busy lives exactly as long as the handler runs, and a standard
    // exception ends in the log instead of passing into Qt's event loop. The handler is captured
    // by copy because the connection outlives this function.
    auto run = [this](auto&& handler) {
        return [this, handler] {
            Busy busy(*this);
            try {
                handler();
            } catch (const std::exception& e) {
                qWarning("download window: favourites handler failed: %s", e.what());
            }
        };
    };
    // The slot labels are indexed from 1 to match the category numbers. Each closure takes its own
    // copy of n, so one handler can serve all ten.
    for (int n = 1; n <= FavouritesStore::kCategories; ++n)
        connect(lblSlot[n], &ClickLabel::clicked, this, run([this, n] { lblSlot_Click(n); }));
    const std::pair<ClickLabel*, void (frmDownload::*)()> buttons[] = {
        {imgRenameFavorites, &frmDownload::imgRenameFavorites_Click},
        {imgViewFavorites2, &frmDownload::imgViewFavorites2_Click},
        {img_ViewFavorites, &frmDownload::img_ViewFavorites_Click},
        {imgViewFavorites3, &frmDownload::imgViewFavorites3_Click},
        {img_ViewGeneralFavorites, &frmDownload::img_ViewGeneralFavorites_Click},
        {imgRenameClick, &frmDownload::imgRenameClick_Click},
        {imgFavoritesFolder, &frmDownload::imgFavoritesFolder_Click},
        {imgFavoritesFolder2, &frmDownload::imgFavoritesFolder2_Click},
        {imgFavoritesFolder3, &frmDownload::imgFavoritesFolder3_Click},
        {imgViewFav2, &frmDownload::imgViewFav2_Click},
        {imgFavorites2, &frmDownload::imgFavorites2_Click},
        {imgFavorites, &frmDownload::imgFavorites_Click},
    };
    for (const auto& [button, handler] : buttons)
        connect(button, &ClickLabel::clicked, this, run([this, handler] { (this->*handler)(); }));
    connect(cmdCancelRename, &QPushButton::clicked, this, run([this] { cmdCancelRename_Click(); }));
    connect(mnuNameFav, &QAction::triggered, this, run([this] { imgRenameFavorites_Click(); }));
    // 13 is the carriage return code, the one key txtEnterName_KeyPress acts on, so Return in the
    // box does the same as the rename button.
    connect(txtEnterName, &QLineEdit::returnPressed, this, run([this] { txtEnterName_KeyPress(13); }));
    // QLineEdit has no clicked signal, so the click has to be hooked separately.
    FormParts::onClick(txtEnterName, run([this] { txtEnterName_Click(); }));
}

// ---- Slots ----------------------------------------------------------------------------------

void frmDownload::lblSlot_Click(int n)
{
    // While the error trap or the name box is open a slot click does nothing. isHidden() asks
    // whether the widget itself was hidden, so the answer does not change when the whole window is
    // out of sight.
    if (n < 1 || n > FavouritesStore::kCategories || !imgErrorTrap->isHidden() || !txtEnterName->isHidden())
        return;
    const SlotRow& row = kSlots[n - 1];
    // The mode flags decide what a click means: naming comes first, then viewing, and with neither
    // set the current file is added to the slot.
    if (indRenameFavorites) {
        if (row.lightWhenNaming)
            lightSlot(n);
        // The mode lasts for one slot click. From here on the open name box, not the flag, marks a
        // rename in progress.
        indRenameFavorites = false;
        lblEnterNameInfo->hide();
        lblEnterNameInfo2->setText(prompt(n));
        lblEnterNameInfo2->show();
        Shape2->hide();
        Shape3->hide();
        imgRenameClick->show();
        txtEnterName->setText(categoryValue(n));
        txtEnterName->show();
        txtEnterName->setFocus();
        // Carries the slot number over to imgRenameClick_Click, which has no other way to know
        // which category the typed name belongs to.
        indRenameCategories = static_cast<int16_t>(n);
        return;
    }
    if (indFavorites2) {
        subGetCategorySettings();
        for (QWidget* c : {static_cast<QWidget*>(lblEnterNameBackground), static_cast<QWidget*>(lblViewShow),
                           static_cast<QWidget*>(lblViewShowInfo), static_cast<QWidget*>(Shape1),
                           static_cast<QWidget*>(Shape2), static_cast<QWidget*>(Shape3)})
            c->hide();
        // Cleared before the show starts, so the next slot click is an ordinary add again, however
        // the show ends.
        indFavorites2 = false;
        lightSlot(n);
        showCategory(n, QStringLiteral("Program Launch Error 12"), row.statusAfterPlayerFailure);
        return;
    }
    if (lstDownloaded->count() == 0)
        return;
    addCurrentFile(n, kSlotSetUpText, kSetUpTitle);
}

// The label's autoFillBackground property is itself the "lit" state; there is no separate flag.
// timerBackstyle_Timer puts the light out again, so the timer must be started with every lighting.
void frmDownload::lightSlot(int n)
{
    lblSlot[n]->setAutoFillBackground(true);
    lblSlot[n]->update();
    timerBackstyle->setEnabled(true);
}

// With barOnly the pressed picture appears only while indToolbar1 is 1. The result says whether
// the window is still loaded, not whether the picture was shown; callers must stop on false.
bool frmDownload::pressedLook(QWidget* twin, bool barOnly)
{
    if (!barOnly || indToolbar1 == 1)
        ImageButton::showPressed(twin, 300);
    return loaded();
}

// Files the current list entry under slot n or under kGeneral. True means the caller may carry on,
// which includes having no current file; false means that nothing was filed or the window has
// gone.
bool frmDownload::addCurrentFile(int n, const QString& setUpText, const QString& setUpTitle)
{
    const QListWidgetItem* current = lstDownloaded->currentItem();
    const QString file = current ? current->text() : QString();
    if (file.trimmed().isEmpty())
        return true; // no current file: nothing to add
    indMovieFile = FavouritesStore::isMovie(file);
    // The general favourites have no slot label, so there is nothing to light for them.
    if (n != FavouritesStore::kGeneral)
        lightSlot(n);
    if (favouritesRoot().isEmpty()) {
        MsgBox(setUpText, Mb::Information, setUpTitle, this);
        // A modal box runs its own event loop, in which the window can be closed. That is why
        // loaded() is asked after each box before going on.
        if (!loaded())
            return false;
        const QString chosen = BrowseForFolder(this, kSelectTitle);
        if (!loaded())
            return false;
        if (chosen.isEmpty()) {
            MsgBox(QStringLiteral("Please select a folder to save your favorite pictures. Click the Add To "
                                  "Favorites button to choose a favorites folder."),
                   Mb::Information, QStringLiteral("Favorites Folder Not Selected"), this);
            return false;
        }
        // setUp hands back the setting to store instead of storing it. It has to be written before
        // currentStore() is called below, as that reads the root again. Without a change the
        // filing still runs, and its outcome decides what the user is told.
        if (const auto change = FavouritesStore::setUp(chosen))
            Settings::set(change->key, change->value);
    }
    // The first copy after the set-up follows the same rule as every other: nothing is replaced.
    const FileResult r = FavouritesSetUp::fileIntoShowing(currentStore(), n, file, NameClash::Lettered,
                                                          [this](const QString& t) { showFavoritesStatus(t); });
    // Both names are set before the outcome is looked at, so they change after a failed filing
    // too. A path without a usable bare name leaves the source name empty.
    SourceFileName = FavouritesStore::bareName(file).value_or(QString());
    DestinationFile = QFileInfo(r.storedPath).fileName();
    switch (r.outcome) {
    // A file that is already in the folder counts as success; only the status text can tell the
    // two apart.
    case FileOutcome::Copied:
    case FileOutcome::AlreadyThere:
        showFavoritesStatus(FilingTexts().statusFor(r));
        return true;
    case FileOutcome::NotSetUp:
    case FileOutcome::FolderMissing:
        MsgBox(QStringLiteral("Favorites folder was not found or set. Select a folder to save your favorite pictures."),
               Mb::Information, QStringLiteral("Favorites Folder Not Found"), this);
        if (!loaded())
            return false;
        // The set-up is offered, but the file is not tried again afterwards: false is returned and
        // the user has to click the add button once more.
        SetUpFavoritesFolder(*this);
        return false;
    case FileOutcome::Refused:
    case FileOutcome::CopyFailed:
        MsgBox(QStringLiteral("The file could not be copied to the favorites folder: ") + r.reason,
               Mb::Exclamation, QStringLiteral("Error Copying Favorite"), this);
        return false;
    case FileOutcome::Cancelled:
        return false; // the program is quitting: nothing was filed
    }
    return true;
}

// Pictures and movies are handled one after the other, so a folder holding both starts the viewer
// and the player. The status line is written at the end, and only if at least one of them started.
void frmDownload::showCategory(int n, const QString& viewerErrorTitle, bool statusAfterPlayerFailure)
{
    using Program = LaunchMessages::Program;
    const FavouritesStore store = currentStore();
    if (!store.isSetUp()) {
        HandoverMessages::sayNoFavorites(this);
        return;
    }
    const QString folder = store.folder(n);
    bool shown = false;
    if (FolderSearch::any(folder, FolderSearch::picturePatterns())) {
        const bool general = n == FavouritesStore::kGeneral;
        // The general show and the slots use different keys. General writes "1" to TarvekViewer;
        // slot 7 writes "7" to TarvekViewer2. The key must be in place before the viewer is
        // started.
        const QString key = general ? QStringLiteral("TarvekViewer") : QStringLiteral("TarvekViewer2");
        Settings::set(key, general ? QStringLiteral("1") : QString::number(n));
        if (LaunchMessages::startOrSay(Program::Viewer, this, viewerErrorTitle)) {
            shown = true;
        } else {
            // A key left armed would make the viewer's next start show this category unasked.
            Settings::set(key, QStringLiteral("0"));
            // A viewer that fails to start does not end the show: as long as the window is still
            // there, the movies get their turn.
            if (!loaded())
                return;
        }
    }
    // The list is rewritten whether or not the folder holds movies; the player never starts on
    // an older list.
    const int number = n == FavouritesStore::kGeneral ? HandoverLists::kGeneralFavorites : n;
    const HandoverLists::FolderMovies movies =
        HandoverLists::writeFolderMovies(folder, number, FolderSearch::moviePatterns());
    if (!movies.written) {
        HandoverMessages::sayListNotWritten(this);
        return;
    }
    if (movies.found) {
        if (LaunchMessages::startOrSay(Program::MoviePlayer, this)) {
            // A failed player normally ends here without a status, even if the viewer is running.
            // Slot 1 clicked on the bar passes true and goes on, so its status still appears when
            // the viewer had started.
            shown = true;
        } else if (!loaded() || !statusAfterPlayerFailure) {
            return;
        }
    }
    if (shown)
        showFavoritesStatus(QStringLiteral("Viewing Favorites Show"));
}

// ---- Highlight timers -------------------------------------------------------------------------

void frmDownload::timerFlasher_Timer()
{
    auto lit = [this](int n) { return lblSlot[n]->autoFillBackground(); };
    // indFlasher is set once the light has left slot 1. Without it the dark slot 1 would look like
    // a fresh start and be lit again on each tick.
    if (!lit(1) && !indFlasher) {
        lblSlot[1]->setAutoFillBackground(true);
        lblSlot[1]->update();
        return;
    }
    for (int k = 1; k <= FavouritesStore::kCategories; ++k) {
        if (!lit(k))
            continue;
        if (k == 1)
            indFlasher = true;
        lblSlot[k]->setAutoFillBackground(false);
        // repaint() draws at once while update() waits for the event loop, so the old slot goes
        // dark before the next one lights.
        lblSlot[k]->repaint();
        if (k == FavouritesStore::kCategories) {
            indFlasher = false;
            timerFlasher->setEnabled(false);
        } else {
            lblSlot[k + 1]->setAutoFillBackground(true);
            lblSlot[k + 1]->update();
        }
        // Leaving after one step matters: the loop would otherwise find the slot just lit and run
        // the light to the end in a single tick.
        return;
    }
}

void frmDownload::timerBackstyle_Timer()
{
    // Stops itself first, so it fires once per lighting; lightSlot starts it again.
    timerBackstyle->setEnabled(false);
    // All slots are checked, since several may have been lit before the timer fired.
    for (int n = 1; n <= FavouritesStore::kCategories; ++n) {
        if (!lblSlot[n]->autoFillBackground())
            continue;
        lblSlot[n]->setAutoFillBackground(false);
        lblSlot[n]->repaint();
    }
}

// ---- Category names and modes -----------------------------------------------------------------

void frmDownload::setSlotTips(const QString& prefix)
{
    const FavouritesStore store = currentStore();
    for (int n = 1; n <= FavouritesStore::kCategories; ++n)
        lblSlot[n]->setToolTip(FavouritesSetUp::slotTip(store, n, prefix));
}

// Brings tips and menu captions back to the normal add mode, which is why the branches that close
// a panel end with it. Menu entries of unnamed slots keep the text they have.
void frmDownload::subGetCategorySettings()
{
    setSlotTips(QStringLiteral("Add To "));
    const FavouritesStore store = currentStore();
    for (int n = 1; n <= FavouritesStore::kCategories; ++n)
        if (store.isNamed(n))
            mnuFav[n]->setText(FavouritesSetUp::menuCaption(store.slot(n).caption));
}

// A toggle: the first click opens the naming mode, another one cancels it, whether the user is
// still choosing a slot or already typing a name.
void frmDownload::imgRenameFavorites_Click()
{
    if (!pressedLook(lblRenameFavorites_pressed, true))
        return;
    // The naming and the viewing panel share their background and the three shapes, so one must
    // not open while the other is up.
    if (!imgErrorTrap->isHidden() || !lblViewShow->isHidden()) {
        Dialogs::instance().beep();
        return;
    }
    if (!lblEnterName->isHidden() || !txtEnterName->isHidden()) {
        indRenameFavorites = false;
        for (QWidget* c : {static_cast<QWidget*>(txtEnterName), static_cast<QWidget*>(imgRenameClick),
                           static_cast<QWidget*>(lblEnterNameBackground), static_cast<QWidget*>(lblEnterName),
                           static_cast<QWidget*>(lblEnterNameInfo), static_cast<QWidget*>(lblEnterNameInfo2),
                           static_cast<QWidget*>(Shape1), static_cast<QWidget*>(Shape2),
                           static_cast<QWidget*>(Shape3), static_cast<QWidget*>(cmdCancelRename)})
            c->hide();
        subGetCategorySettings();
        return;
    }
    // The flag is set although no panel is up: this click only clears it, and the next one opens
    // the mode.
    if (indRenameFavorites) {
        indRenameFavorites = false;
        return;
    }
    indRenameFavorites = true;
    for (QWidget* c : {static_cast<QWidget*>(lblEnterNameBackground), static_cast<QWidget*>(lblEnterName),
                       static_cast<QWidget*>(lblEnterNameInfo), static_cast<QWidget*>(Shape1),
                       static_cast<QWidget*>(Shape2), static_cast<QWidget*>(Shape3),
                       static_cast<QWidget*>(cmdCancelRename)})
        c->show();
    setSlotTips(QStringLiteral("Rename "));
}

// Cancel relies on the toggle: with the naming panel open, the same handler takes its closing
// branch.
void frmDownload::cmdCancelRename_Click() { imgRenameFavorites_Click(); }

// The view mode's toggle, built like the naming one. While it is on, the next slot click shows
// that category instead of adding to it.
void frmDownload::imgViewFavorites2_Click()
{
    if (!pressedLook(imgViewFavorites2_pressed, true))
        return;
    if (!imgErrorTrap->isHidden() || !lblEnterName->isHidden()) {
        Dialogs::instance().beep();
        return;
    }
    const std::initializer_list<QWidget*> panel = {
        lblEnterNameBackground, lblViewShow, lblViewShowInfo, Shape1, Shape2, Shape3};
    if (!lblViewShow->isHidden()) {
        indFavorites2 = false;
        for (QWidget* c : panel)
            c->hide();
        subGetCategorySettings();
        return;
    }
    // Tested only after the closing branch, so an open panel can still be closed when the root is
    // no longer set.
    if (favouritesRoot().isEmpty()) {
        MsgBox(kSortedNotFound, Mb::Information, QStringLiteral("Sorted Favorites Folder Not Found"), this);
        return;
    }
    if (indFavorites2) {
        indFavorites2 = false;
        return;
    }
    indFavorites2 = true;
    for (QWidget* c : panel)
        c->show();
    setSlotTips(QStringLiteral("View "));
}

// Shows this button's own pressed picture and then runs the toolbar button's handler, whose
// picture stays away unless indToolbar1 is 1.
void frmDownload::img_ViewFavorites_Click()
{
    if (pressedLook(img_ViewFavorites_pressed, false))
        imgViewFavorites2_Click();
}

void frmDownload::imgViewFavorites3_Click()
{
    if (pressedLook(imgViewFavorites3_pressed, false))
        imgViewFavorites2_Click();
}

// Its tool tip names the general favourites show, so that is what it runs.
void frmDownload::img_ViewGeneralFavorites_Click()
{
    if (pressedLook(img_ViewGeneralFavorites_pressed, false))
        showCategory(FavouritesStore::kGeneral, QStringLiteral("Program Launch Error 12"), false);
}

// Stores the typed name for the slot picked earlier in lblSlot_Click. The entry controls are
// hidden first; hiding leaves the text in the box, so it can still be read below.
void frmDownload::imgRenameClick_Click()
{
    if (!pressedLook(imgRenameClick_pressed, false))
        return;
    const int n = indRenameCategories;
    for (QWidget* c : {static_cast<QWidget*>(txtEnterName), static_cast<QWidget*>(imgRenameClick),
                       static_cast<QWidget*>(lblEnterNameBackground), static_cast<QWidget*>(lblEnterNameInfo2),
                       static_cast<QWidget*>(Shape1), static_cast<QWidget*>(lblEnterName)})
        c->hide();
    const QString name = txtEnterName->text();
    bool stored = false;
    // An empty name is no error: the old name stays and the status says "Category Not Set".
    if (!name.isEmpty()) {
        FavouritesStore store = currentStore();
        const auto change = store.rename(n, name);
        // Two steps can fail here, the store turning the name down and the setting not being
        // written; both give the same box.
        if (!change || !Settings::set(change->key, change->value)) {
            MsgBox(QStringLiteral("Error changing favorite category name. Try again and if the problem presists "
                                  "then check for operating system incompatibilities."),
                   Mb::Information, QStringLiteral("Error Renaming Category"), this);
            return;
        }
        mnuFav[n]->setText(FavouritesSetUp::menuCaption(name));
        stored = true;
    }
    // Reads the captions from a newly built store and turns the "Rename " tips back into "Add To
    // ".
    subGetCategorySettings();
    cmdCancelRename->hide();
    showFavoritesStatus(stored ? QStringLiteral("Favorites Category Set") : QStringLiteral("Category Not Set"));
}

// Clicks alternate: one selects the whole text so that typing replaces it, the next leaves the
// selection alone so that the caret can be placed.
void frmDownload::txtEnterName_Click()
{
    if (indURLClicked) {
        indURLClicked = false;
        return;
    }
    txtEnterName->selectAll();
    indURLClicked = true;
}

void frmDownload::txtEnterName_KeyPress(int keyAscii)
{
    if (keyAscii == 13)
        imgRenameClick_Click();
}

// ---- Folder buttons, general show and general add --------------------------------------------

namespace {
// Opens the favourites root in the file manager; false (after its box) when it cannot. The status
// line's "Favorites Folder Opening" goes again when the opener fails afterwards.
bool openFavouritesFolder(frmDownload& w, const QString& root)
{
    // Built up front because it serves both failures, a folder that is missing and an opener that
    // fails. The text given to statusTakeBack is the one both callers show, and the two have to
    // stay the same.
    const DesktopOpener::FailureBox box = FolderBoxes::favouritesFolder(root, &w);
    if (Paths::isFolder(root))
        return DesktopOpener::openOrTell(root, box, w.statusTakeBack(QStringLiteral("Favorites Folder Opening")));
    DesktopOpener::tell(box);
    return false;
}
} // namespace

void frmDownload::imgFavoritesFolder_Click()
{
    if (!pressedLook(imgFavoritesFolder_pressed, false))
        return;
    const QString root = favouritesRoot();
    // Covers only a root that was never chosen. A stored root whose folder has since gone is
    // reported by openFavouritesFolder.
    if (root.isEmpty()) {
        MsgBox(QStringLiteral("No favorites have been saved yet! Click the Add To Favorites button to save picture "
                              "to your favorites folder."),
               Mb::Information, QStringLiteral("Favorites Folder Not Set Yet"), this);
        return;
    }
    if (openFavouritesFolder(*this, root))
        showStatus(QStringLiteral("Favorites Folder Opening"));
}

void frmDownload::imgFavoritesFolder2_Click()
{
    if (!pressedLook(imgFavorites_Folder2_pressed, true))
        return;
    if (!imgErrorTrap->isHidden()) {
        Dialogs::instance().beep();
        return;
    }
    const QString root = favouritesRoot();
    if (root.isEmpty()) {
        MsgBox(kSortedNotFound, Mb::Information, QStringLiteral("Sorted Favorites Folder Not Found"), this);
        return;
    }
    if (!openFavouritesFolder(*this, root))
        return;
    const QString text = QStringLiteral("Favorites Folder Opening");
    // The caption of cmdSize decides which of the two status lines gets the text: "<" means the
    // one written by showStatus.
    if (cmdSize->text() == QLatin1String("<"))
        showStatus(text);
    else
        showFavoritesStatus(text);
}

void frmDownload::imgFavoritesFolder3_Click()
{
    if (pressedLook(imgFavoritesFolder3_pressed, false))
        imgFavoritesFolder_Click();
}

// The toolbar's way to the general show; it needs no view mode and no slot click.
void frmDownload::imgViewFav2_Click()
{
    if (!pressedLook(imgViewFav2_Pressed, true))
        return;
    showCategory(FavouritesStore::kGeneral, QStringLiteral("Program Launch Error 12"), false);
}

void frmDownload::imgFavorites2_Click()
{
    if (!imgErrorTrap->isHidden())
        return;
    if (!pressedLook(imgFavorites2_pressed, true))
        return;
    // The focus moves on after a successful add and also when there was no current file, but not
    // after a failure, when the window may be gone.
    if (addCurrentFile(FavouritesStore::kGeneral, kGeneralSetUpText, kSetUpTitle))
        txtDuration->setFocus();
}

void frmDownload::imgFavorites_Click()
{
    if (!imgErrorTrap->isHidden())
        return;
    // The order of the two tests counts: if the window went away during the pressed look, the add
    // is never begun.
    if (pressedLook(imgFavorites_pressed, false) && addCurrentFile(FavouritesStore::kGeneral, kGeneralSetUpText, kSetUpTitle))
        txtDuration->setFocus();
}
