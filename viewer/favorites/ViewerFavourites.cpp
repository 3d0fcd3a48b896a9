/*
 * Takes one add from click to result: it makes sure a favourites root is set, files the picture
 * through FavouritesSetUp, shows the box a failure needs and turns the outcome into an AddEnd for
 * the window to act on. What differs between windows comes in as AddRules, so add() is one path
 * for all of them. The root and the store are fetched anew at each call, not kept here. An owner
 * can close while a box is open, so its guard is tested after each message box.
 */
#include "viewer/favorites/ViewerFavourites.h"
#include "viewer/startup/ViewerKeys.h"
#include "shared/FavouritesSetUp.h"

#include "platform/Dialogs.h"
#include "platform/Settings.h"
#include "shared/BrowseForFolder.h"

#include <QFileInfo>
#include <QPointer>
#include <QWidget>

namespace ViewerFavourites {
namespace {

using FavouritesSetUp::kGeneralSetUpText;
using FavouritesSetUp::kSelectTitle;
using FavouritesSetUp::kSetUpTitle;
using FavouritesSetUp::kSlotSetUpText;
const QString kNotFoundTitle = QStringLiteral("Favorites Folder Not Found");

const QString kNotFoundText = QStringLiteral(
    "Favorites folder was not found. Click the Add To Favorites button again and select a folder to save your "
    "favorite pictures.");
const QString kNotFoundOrSetText =
    QStringLiteral("Favorites folder was not found or set. Select a folder to save your favorite pictures.");

} // namespace

// The general add makes no category folders at first use, and its window chooses what happens when
// the name is already taken.
AddRules generalAdd(NameClash clash)
{
    return {FavouritesStore::kGeneral, clash, kGeneralSetUpText, false, kNotFoundText};
}

AddRules pictureSlot(int n) { return {n, NameClash::Lettered, kSlotSetUpText, true, kNotFoundText}; }

// Differs from pictureSlot only in the text shown when the folder is missing.
AddRules slideShowSlot(int n) { return {n, NameClash::Lettered, kSlotSetUpText, true, kNotFoundOrSetText}; }

QString root() { return FavouritesSetUp::storedRoot(); }

QString categoryValue(int n) { return Settings::get(ViewerKeys::category(n), ViewerKeys::categoryDefault(n)); }

FavouritesStore currentStore() { return FavouritesSetUp::currentStore(root()); }

QString menuCaption(const QString& name) { return FavouritesSetUp::menuCaption(name); }

AddResult add(QWidget* owner, const AddRules& rules, const QString& source, bool askForRoot,
              const std::function<void(const QString&)>& progress)
{
    QPointer<QWidget> guard(owner);
    AddResult result;
    // A null owner never counts as gone; only one that was given and has since been destroyed
    // does.
    auto gone = [&] { return owner && !guard; };
    auto windowGone = [&result] {
        result.end = AddEnd::WindowGone;
        return result;
    };
    // askForRoot brings up the folder choice even though a root is stored.
    if (root().isEmpty() || askForRoot) {
        result.firstUse = true;
        MsgBox(rules.setUpText, Mb::Information, kSetUpTitle, owner);
        if (gone())
            return windowGone();
        const QString chosen = BrowseForFolder(owner, kSelectTitle);
        if (gone())
            return windowGone();
        // Nothing has been written yet, so giving up here leaves the settings as they were.
        if (chosen.isEmpty()) {
            MsgBox(QStringLiteral("Please select a folder to save your favorite pictures. Click the Add To Favorites "
                                  "button to choose a favorites folder."),
                   Mb::Information, QStringLiteral("Favorites Folder Not Selected"), owner);
            result.end = gone() ? AddEnd::WindowGone : AddEnd::Cancelled;
            return result;
        }
        std::optional<SettingChange> change;
        if (rules.makeCategories)
            change = FavouritesStore::setUp(chosen);
        // Reached for a general add, or when setUp() gives no change: the chosen folder itself
        // then becomes the root.
        if (!change)
            change = SettingChange{FavouritesStore::rootKey(), chosen};
        // This must come before the filing below, which reads the root from the settings again and
        // not from `chosen`.
        if (!Settings::set(change->key, change->value))
            qWarning("favourites: cannot store the favourites folder %s", qPrintable(change->value));
        result.chosenRoot = change->value;
    }

    // The first copy after the set-up follows the same rule as every other: nothing is replaced.
    const FileResult r = FavouritesSetUp::fileIntoShowing(currentStore(), rules.category, source, rules.clash, progress);
    // Both names are filled in before the outcome is looked at, so the window has them after a
    // failed copy too. A source without a usable name gives an empty one.
    result.bareName = FavouritesStore::bareName(source).value_or(QString());
    // Only the last part of the path is kept: a copy stored as root/4/a.jpg gives a.jpg.
    result.storedName = QFileInfo(r.storedPath).fileName();
    switch (r.outcome) {
    case FileOutcome::Copied:
    case FileOutcome::AlreadyThere:
        result.end = AddEnd::Filed;
        result.status = FilingTexts().statusFor(FileResult{r.outcome, r.storedPath, false, {}});
        return result;
    case FileOutcome::CopyFailed:
    case FileOutcome::Refused:
        // A picture that is gone, a name that cannot be stored or a folder that refuses the file
        // is no missing folder: the box gives the system's reason.
        qWarning("favourites: %s", qPrintable(r.reason));
        MsgBox(QStringLiteral("The file could not be copied to the favorites folder: ") + r.reason,
               Mb::Exclamation, QStringLiteral("Error Copying Favorite"), owner);
        result.end = gone() ? AddEnd::WindowGone : AddEnd::Refused;
        return result;
    case FileOutcome::Cancelled:
        // The program is quitting: nothing was filed and nothing more is said.
        result.end = AddEnd::Cancelled;
        return result;
    // These two share the box below and end as CopyFailed, which here means a missing folder, not
    // a refused file. The full-screen window relies on that when it decides whether to ask for a
    // root again.
    case FileOutcome::NotSetUp:
    case FileOutcome::FolderMissing:
        break;
    }
    qWarning("favourites: %s", qPrintable(r.reason));
    MsgBox(rules.failureText, Mb::Information, kNotFoundTitle, owner);
    result.end = gone() ? AddEnd::WindowGone : AddEnd::CopyFailed;
    return result;
}

void SetUpFavoritesFolder(QWidget* owner)
{
    // The setting is written here only when a folder was chosen but its category folders could not
    // be made; an empty folder means that nothing was chosen.
    const FavouritesSetUp::Choice c = FavouritesSetUp::SetUpFavoritesFolder(owner, root());
    // A folder whose category folders could not be made is still kept: the next copy tells why.
    if (!c.folder.isEmpty() && !c.made)
        Settings::set(FavouritesStore::rootKey(), c.folder);
}

} // namespace ViewerFavourites
