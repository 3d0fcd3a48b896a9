// frmMoviePlayer: the favourites. The general add, the favourites folder set-up and opening,
// the naming and view panel, slot tips and menu captions, the favourites shows, the slot
// highlight, and the ten slot buttons as one handler over the shared favourites store.
#include "player/window/frmMoviePlayer.h"
#include "shared/FavouritesSetUp.h"

#include "player/window/PlayerSettings.h"
#include "platform/Controls.h"
#include "platform/DesktopOpener.h"
#include "shared/FolderBoxes.h"
#include "platform/Dialogs.h"
#include "platform/FormTimer.h"
#include "platform/Geometry.h"
#include "platform/ImageButton.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "shared/BrowseForFolder.h"
#include "shared/FolderSearch.h"
#include "shared/HandoverLists.h"
#include "shared/favorites/FavouritesStore.h"

#include <QAction>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>

namespace {

using FavouritesSetUp::kGeneralSetUpText;
using FavouritesSetUp::kNoSortedSaved;
using FavouritesSetUp::kSelectTitle;
using FavouritesSetUp::kSetUpTitle;
using FavouritesSetUp::kSlotSetUpText;
using FavouritesSetUp::kSortedNotFound;
const QString kSlotSelectTitle = QStringLiteral("Select Your Folder Location");
const QString kViewingShow = QStringLiteral("Viewing Favorites Show");

// The player's status texts after a filing.
FilingTexts playerTexts()
{
    FilingTexts t;
    // Only this text is the player's own; the others stay as FilingTexts sets them.
    t.noFreeName = QStringLiteral("Not Saved: No Free Name");
    return t;
}

QString favouritesRoot() { return PlayerSettings::favorites(); }

// A category without a stored name yields its default caption.
QString categoryValue(int n)
{
    return Settings::get(FavouritesStore::categoryKey(n), FavouritesStore::defaultCaption(n));
}

FavouritesStore currentStore() { return FavouritesSetUp::currentStore(favouritesRoot()); }

QString prompt(int n) { return QStringLiteral("     Enter Category Name To Be Assigned To Number %1").arg(n); }

} // namespace

void frmMoviePlayer::connectFavourites()
{
    connect(cmdCancelRename, &QPushButton::clicked, this, [this] { cmdCancelRename_Click(); });
    connect(imgRenameClick, &ClickLabel::clicked, this, [this] { imgRenameClick_Click(); });
    // 13 is the code of the Enter key, so Enter in the name box ends up in imgRenameClick_Click()
    // just like a click on the image.
    connect(txtEnterName, &QLineEdit::returnPressed, this, [this] { txtEnterName_KeyPress(13); });
    Controls::onClickInto(txtEnterName, [this] { txtEnterName_Click(); });
    connect(timerBackstyle, &FormTimer::timeout, this, [this] { timerBackstyle_Timer(); });
}

// ---- Folder set-up and opening ----------------------------------------------------------------

void frmMoviePlayer::SetUpFavoritesFolder() { FavouritesSetUp::SetUpFavoritesFolder(this, favouritesRoot()); }

void frmMoviePlayer::imgFavoritesFolder2_Click()
{
    showPressed(imgFavorites_Folder2_pressed);
    const QString root = favouritesRoot();
    if (root.isEmpty()) {
        MsgBox(kSortedNotFound, Mb::OKOnly | Mb::Information, QStringLiteral("Sorted Favorites Folder Not Found"), this);
        return;
    }
    const DesktopOpener::FailureBox box = FolderBoxes::favouritesFolder(root, this);
    // A root that is stored but whose folder is gone gets the failure box at once, with no attempt
    // to open it.
    if (!Paths::isFolder(root))
        DesktopOpener::tell(box);
    else
        openFolderSaying(root, box, QStringLiteral("Favorites Folder Opening"));
}

// ---- Adding the loaded file -------------------------------------------------------------------

void frmMoviePlayer::imgFavorites2_Click()
{
    showPressed(imgFavorites2_pressed);
    addLoadedFile(FavouritesStore::kGeneral);
}

// Files the loaded file into category n, or the general favourites (kGeneral). The copy is
// the loaded file under its own name; a file is never replaced.
void frmMoviePlayer::addLoadedFile(int n)
{
    const bool general = n == FavouritesStore::kGeneral;
    const QString file = strCurrentFile;
    // With no file loaded a slot does nothing, while the general button goes on: it can still set
    // up the favourites folder and stops only after that.
    if (!general && file.isEmpty())
        return;
    // The ind flags hold -1 for true and 0 for false.
    indMovieFile = FavouritesStore::isMovie(file) ? -1 : 0;
    if (!general)
        lightSlot(n);
    // Remembers that the folder was chosen during this very call. It decides below which root the
    // copy uses and whether a general copy shows a status.
    bool firstUse = false;
    if (favouritesRoot().isEmpty()) {
        MsgBox(general ? kGeneralSetUpText : kSlotSetUpText, Mb::OKOnly | Mb::Information, kSetUpTitle, this);
        const QString chosen = BrowseForFolder(this, general ? kSelectTitle : kSlotSelectTitle);
        if (chosen.isEmpty()) {
            MsgBox(QStringLiteral("Please select a folder to save your favorite pictures. Click the Add To "
                                  "Favorites button to choose a favorites folder."),
                   Mb::OKOnly | Mb::Information, QStringLiteral("Favorites Folder Not Selected"), this);
            return;
        }
        varToFolder = chosen;
        // setUp() makes the folders and hands back the setting to store. When it fails, only the
        // log tells of it and the call goes on with the chosen folder, so the user hears about it
        // through the outcome of the copy.
        if (const auto change = FavouritesStore::setUp(chosen))
            Settings::set(change->key, change->value);
        else
            qWarning("cinvor: cannot make the favourites folders of %s", qPrintable(chosen));
        firstUse = true;
    }
    if (file.isEmpty())
        return;
    // The root the set-up could not store is still the one chosen for this copy.
    const QString root = firstUse && favouritesRoot().isEmpty() ? varToFolder : favouritesRoot();
    // currentStore() goes by the stored root, which may still be empty here, so this store is put
    // together from root and the category values. They go in by slot order: values[0] belongs to
    // category 1.
    QStringList values;
    for (int k = 1; k <= FavouritesStore::kCategories; ++k)
        values << categoryValue(k);
    const FileResult r = FavouritesSetUp::fileIntoShowing(FavouritesStore(root, values), n, file, NameClash::Lettered,
                                                          [this](const QString& t) { showStatus(t); });
    SourceFileName = FavouritesStore::bareName(file).value_or(QString());
    // Taken from the result and not from the loaded file, since the filing settles the name the
    // copy gets.
    DestinationFile = QFileInfo(r.storedPath).fileName();
    switch (r.outcome) {
    case FileOutcome::Copied:
        if (!(general && firstUse))   // the general first-use copy shows no status
            showStatus(playerTexts().statusFor(r));
        return;
    case FileOutcome::AlreadyThere:
        showStatus(playerTexts().statusFor(r));
        return;
    case FileOutcome::Refused:
    case FileOutcome::CopyFailed: // the folder is there: the box gives the system's reason
        MsgBox(QStringLiteral("The file could not be copied to the favorites folder: ") + r.reason,
               Mb::OKOnly | Mb::Exclamation, QStringLiteral("Error Copying Favorite"), this);
        return;
    case FileOutcome::Cancelled:
        return; // the program is quitting: nothing was filed
    case FileOutcome::NotSetUp:
    case FileOutcome::FolderMissing:
        qWarning("cinvor: favourite not copied: %s", qPrintable(r.reason));
        MsgBox(QStringLiteral("Favorites folder was not found or set. Select a folder to save your favorite pictures."),
               Mb::OKOnly | Mb::Information, QStringLiteral("Favorites Folder Not Found"), this);
        // The user is offered the set-up, but the file is not filed again afterwards: that takes
        // another click.
        SetUpFavoritesFolder();
        return;
    }
}

// ---- The ten slots ----------------------------------------------------------------------------

void frmMoviePlayer::lblSlot_Click(int n)
{
    // A slot click names, shows or files, depending on the mode, and the modes are tested in that
    // order. While the name box is open clicks are dropped, because the slot being named is
    // already settled.
    if (n < 1 || n > FavouritesStore::kCategories || Controls::isShown(txtEnterName))
        return;
    if (indRenameFavorites) {
        lightSlot(n);
        // Naming mode ends once a slot is picked. From here on the visible name box marks the
        // naming as under way, and imgRenameFavorites_Click() looks for it as well.
        indRenameFavorites = 0;
        lblEnterNameInfo->hide();
        lblEnterNameInfo2->setText(prompt(n));
        lblEnterNameInfo2->show();
        Shape2->hide();
        Shape3->hide();
        imgRenameClick->show();
        imgRenameClick->raise();
        txtEnterName->setText(categoryValue(n));
        txtEnterName->show();
        txtEnterName->raise();
        txtEnterName->setFocus();
        // Tells imgRenameClick_Click() which category the entered name is for.
        indRenameCategories = static_cast<int16_t>(n);
        return;
    }
    if (indFavorites2) {
        // Gives the slots their "Add To " tips back, as the view mode is about to end.
        subGetSettings();
        // The panel goes before the show starts, so the list is back in its place when the movies
        // are loaded. Without a panel the flag is left to mnuViewFav_Click(), which set it.
        if (panelOpen()) {
            closePanel();
            indFavorites2 = 0;
        }
        lightSlot(n);
        showCategory(n);
        return;
    }
    addLoadedFile(n);
}

// Lights slot n until timerBackstyle fires. The index is not checked, so n must lie between 1 and
// kCategories; the general favourites have no slot and must not come here.
void frmMoviePlayer::lightSlot(int n)
{
    lblSlot[n]->setAutoFillBackground(true);
    lblSlot[n]->update();
    timerBackstyle->setEnabled(true);
}

// Stops itself, so it runs once for each time lightSlot() starts it. It goes through all the slots
// because several may have been lit before it fired.
void frmMoviePlayer::timerBackstyle_Timer()
{
    timerBackstyle->setEnabled(false);
    for (int n = 1; n <= FavouritesStore::kCategories; ++n) {
        if (!lblSlot[n]->autoFillBackground())
            continue;
        lblSlot[n]->setAutoFillBackground(false);
        lblSlot[n]->repaint();
    }
}

// ---- Shows ------------------------------------------------------------------------------------

// Shows category n (or the general favourites, kGeneral): its pictures in the viewer, its
// movies in the player's own list. The status tells only of what was shown.
void frmMoviePlayer::showCategory(int n)
{
    // The folder searches let events run; a show asked for meanwhile is dropped.
    if (m_showing)
        return;
    m_showing = true;
    // Clears the flag on every way out, including the early return below; a flag left set would
    // block all later shows.
    const auto done = qScopeGuard([this] { m_showing = false; });
    const FavouritesStore store = currentStore();
    if (!store.isSetUp()) {
        MsgBox(kNoSortedSaved, Mb::OKOnly | Mb::Information, QStringLiteral("No Sorted Favorites Saved"), this);
        return;
    }
    const bool general = n == FavouritesStore::kGeneral;
    bool shown = false;
    // Set again before the movie search, so that both searches start from the category's folder
    // whatever the first one leaves in this variable.
    QString folder = store.folder(n);
    FilesPictureSearch(folder, {QStringLiteral("*.bmp"), QStringLiteral("*.jpg"), QStringLiteral("*.gif")});
    if (indPicturesFound) {
        // The viewer learns what to show from a setting: the general favourites are "1" under the
        // first key, a category is its number under the second, so category 4 is stored as "4".
        const char* key = general ? PlayerSettings::kTarvekViewer : PlayerSettings::kTarvekViewer2;
        Settings::set(QLatin1String(key), general ? QStringLiteral("1") : QString::number(n));
        shown = startViewer(key);
    }
    // The header number goes in right before the list is written, so it never reaches
    // another list.
    folder = store.folder(n);
    varFNN = static_cast<int16_t>(general ? HandoverLists::kGeneralFavorites : n);
    FilesMovieSearch(folder, FolderSearch::moviePatterns());
    varFNN = 0;
    if (indMoviesFound) {
        ReloadAndPlay();
        shown = true;
    }
    if (shown)
        showStatus(kViewingShow);
}

void frmMoviePlayer::imgViewFav2_Click()
{
    showPressed(imgViewFav2_Pressed);
    // While a panel is open the click only shows the pressed image.
    if (panelOpen())
        return;
    showCategory(FavouritesStore::kGeneral);
}

void frmMoviePlayer::mnuViewFav_Click(int n)
{
    // Takes the slot's own path by switching to view mode for the length of the call. The naming
    // flag has to be cleared first, because lblSlot_Click() tests it before the view flag and
    // would open the name box instead.
    indRenameFavorites = 0;
    indFavorites2 = -1;
    lblSlot_Click(n);
    // The menu shows one category; the slots stay in view mode only under the view panel.
    if (!Controls::isShown(lblViewShow))
        indFavorites2 = 0;
}

// ---- Tips and captions ------------------------------------------------------------------------

void frmMoviePlayer::setSlotTips(const QString& prefix)
{
    const FavouritesStore store = currentStore();
    for (int n = 1; n <= FavouritesStore::kCategories; ++n)
        lblSlot[n]->setToolTip(FavouritesSetUp::slotTip(store, n, prefix));
}

// Brings the slot tips and the menu captions in line with the stored category names. It follows
// the closing of a panel and a change of name, since the panels leave "Rename " or "View " tips
// behind.
void frmMoviePlayer::subGetSettings()
{
    setSlotTips(QStringLiteral("Add To "));
    const FavouritesStore store = currentStore();
    for (int n = 1; n <= FavouritesStore::kCategories; ++n) {
        // An unnamed category gets its design caption back.
        const QString caption = store.isNamed(n) ? FavouritesSetUp::menuCaption(store.slot(n).caption)
                                                 : QStringLiteral("View Sorted Favorites #%1").arg(n);
        // value() gives a null pointer for an unknown name, so a menu action must be registered
        // under mnuViewFav1, mnuViewFav2 and so on for every category.
        m_items.value(QStringLiteral("mnuViewFav%1").arg(n))->setText(caption);
    }
}

void frmMoviePlayer::SetSlotTipsForRename() { setSlotTips(QStringLiteral("Rename ")); }
void frmMoviePlayer::SetSlotTipsForView() { setSlotTips(QStringLiteral("View ")); }

// ---- The naming and view panel ----------------------------------------------------------------

// Makes room for a panel: the window wide, the time and seek frames and the list captions
// hidden, the list moved down. The list's place is kept once, by the first panel to open.
void frmMoviePlayer::openPanel()
{
    // The button reads ">" only while the window is narrow; an unconditional click would narrow a
    // wide one.
    if (cmdSize->text() == QLatin1String(">"))
        cmdSize_Click();
    Frame6->hide();
    Frame2->hide();
    if (!m_listMoved) {
        // Kept in twips, the unit closePanel() converts back from, and read before the list is
        // moved below.
        varListHeight = toTwips(List1->height());
        varListTop = toTwips(List1->y());
        m_listMoved = true;
    }
    setListHeightTwips(List1, 2205);
    List1->move(List1->x(), tw(1560));
    for (QWidget* c : std::initializer_list<QWidget*>{Label3, Label5, lblList1, lblList1_shadow})
        c->hide();
}

// Hides every part of either panel and puts the list and its captions back.
void frmMoviePlayer::closePanel()
{
    for (QWidget* c : std::initializer_list<QWidget*>{txtEnterName, imgRenameClick, lblEnterNameBackground, lblEnterName,
                                                      lblViewShow, lblEnterNameInfo, lblViewShowInfo, lblEnterNameInfo2,
                                                      Shape1, Shape2, Shape3, cmdCancelRename})
        c->hide();
    Frame6->show();
    Frame2->show();
    // Without a place kept by openPanel() the list stays where it is, so closing twice does no
    // harm to it.
    if (m_listMoved) {
        setListHeightTwips(List1, varListHeight);
        List1->move(List1->x(), tw(varListTop));
        List1->update();
        m_listMoved = false;
    }
    for (QWidget* c : std::initializer_list<QWidget*>{Label3, Label5, lblList1, lblList1_shadow})
        c->show();
}

// Switches the naming panel on and off. A first click opens it and waits for a slot; a further
// click gives the naming up.
void frmMoviePlayer::imgRenameFavorites_Click()
{
    showPressed(lblRenameFavorites_pressed);
    // The view panel uses the same space and some of the same controls, so naming cannot start
    // over it.
    if (Controls::isShown(lblViewShow)) {
        Beep();
        return;
    }
    // Covers both stages: the choice of a slot, and the entry of the name once the box is open.
    if (Controls::isShown(lblEnterName) || Controls::isShown(txtEnterName)) {
        indRenameFavorites = 0;
        closePanel();
        subGetSettings();
        return;
    }
    openPanel();
    indRenameFavorites = -1;
    for (QWidget* c : std::initializer_list<QWidget*>{lblEnterNameBackground, lblEnterNameInfo, lblEnterName, Shape1,
                                                      Shape2, Shape3})
        c->show();
    // Replaces the "Add To " tips until subGetSettings() puts them back.
    SetSlotTipsForRename();
    cmdCancelRename->show();
    cmdCancelRename->raise();
}

// Serves both panels through one button and tells them apart by lblViewShowInfo, which only the
// view panel shows. Call it only with a panel open: with none, the other branch would open the
// naming panel.
void frmMoviePlayer::cmdCancelRename_Click()
{
    if (Controls::isShown(lblViewShowInfo)) {
        indFavorites2 = 0;
        indRenameFavorites = 0;
        closePanel();
    } else {
        // The naming panel is open at this point, so the call takes its closing branch.
        imgRenameFavorites_Click();
    }
    subGetSettings();
}

// Stores the entered name for the category picked in lblSlot_Click(), then puts the window back.
// The panel is closed on success, on an empty name and on failure alike.
void frmMoviePlayer::imgRenameClick_Click()
{
    showPressed(imgRenameClick_pressed);
    const int n = indRenameCategories;
    for (QWidget* c : std::initializer_list<QWidget*>{txtEnterName, imgRenameClick, lblEnterNameBackground,
                                                      lblEnterNameInfo2, Shape1, lblEnterName})
        c->hide();
    // Hiding the box does not clear it, so the text can still be read here.
    const QString name = txtEnterName->text();
    bool stored = false;
    // An empty box is no error: the old name stays and the status says that nothing was set.
    if (!name.isEmpty()) {
        FavouritesStore store = currentStore();
        const auto change = store.rename(n, name);
        // rename() only yields the setting to change, or nothing when it does not take the name;
        // the new name lasts only once Settings::set() has stored it. Either failure leads to the
        // message.
        if (!change || !Settings::set(change->key, change->value)) {
            MsgBox(QStringLiteral("Error changing favorite category name. Try again and if the problem presists "
                                  "then check for operating system incompatibilities."),
                   Mb::OKOnly | Mb::Information, QStringLiteral("Error Renaming Category"), this);
            // The list and its captions come back all the same.
            closePanel();
            subGetSettings();
            return;
        }
        lblSlot[n]->setToolTip(name);
        stored = true;
    }
    closePanel();
    showStatus(stored ? QStringLiteral("Favorites Category Set") : QStringLiteral("Category Not Set"));
    // Reads the names again, so the menu caption and the slot tip show the new one.
    subGetSettings();
}

// Clicks alternate: the first selects the whole text, so that typing replaces it, and the next
// leaves the selection alone, so that the cursor can be placed within the name.
void frmMoviePlayer::txtEnterName_Click()
{
    if (indURLClicked == 0) {
        txtEnterName->selectAll();
        indURLClicked = 1;
    } else {
        indURLClicked = 0;
    }
}

void frmMoviePlayer::txtEnterName_KeyPress(int KeyAscii)
{
    if (KeyAscii == 13)
        imgRenameClick_Click();
}

void frmMoviePlayer::imgViewFavorites2_Click()
{
    showPressed(imgViewFavorites2_pressed);
    if (panelOpen())
        return;
    // Checked before the panel opens, so that view mode is not entered without a folder to show.
    if (favouritesRoot().isEmpty()) {
        MsgBox(kSortedNotFound, Mb::OKOnly | Mb::Information, QStringLiteral("Sorted Favorites Folder Not Found"), this);
        return;
    }
    openPanel();
    // View mode lasts until a slot is picked or the panel is cancelled. The naming flag is cleared
    // along with it because lblSlot_Click() gives naming the first turn.
    indFavorites2 = -1;
    indRenameFavorites = 0;
    for (QWidget* c : std::initializer_list<QWidget*>{lblEnterNameBackground, lblViewShowInfo, lblViewShow, Shape1,
                                                      Shape2, Shape3})
        c->show();
    SetSlotTipsForView();
    cmdCancelRename->show();
    cmdCancelRename->raise();
}
