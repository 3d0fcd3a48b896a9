#include "viewer/favorites/ViewerFavourites.h"
#include "viewer/startup/ViewerKeys.h"

#include "platform/Dialogs.h"
#include "platform/Settings.h"
#include "shared/BrowseForFolder.h"

#include <QFileInfo>
#include <QPointer>
#include <QWidget>

namespace ViewerFavourites {
namespace {

const QString kSetUpTitle = QStringLiteral("Set Up Favorites Folder");
const QString kSelectTitle = QStringLiteral("Select Favorites Folder Location");
const QString kNotFoundTitle = QStringLiteral("Favorites Folder Not Found");

const QString kGeneralSetUpText = QStringLiteral(
    "Please select a folder to save your favorite pictures. After setup is complete simply click the Add To "
    "Favorites button to save the picture to your favorites folder. Click OK then browse for a folder to save "
    "your favorites.");
const QString kSlotSetUpText = QStringLiteral(
    "Please select a folder to save your sorted favorite pictures. After setup is complete simply click on a "
    "number 1 thru 10 to add a picture to your sorted favorites folder. TIP: Use the numbers to rank or "
    "catagorize your sorted favorite pictures. Click OK then browse for a folder to save your favorites.");
const QString kNotFoundText = QStringLiteral(
    "Favorites folder was not found. Click the Add To Favorites button again and select a folder to save your "
    "favorite pictures.");
const QString kNotFoundOrSetText =
    QStringLiteral("Favorites folder was not found or set. Select a folder to save your favorite pictures.");

} // namespace

AddRules generalAdd(NameClash clash)
{
    return {FavouritesStore::kGeneral, clash, kGeneralSetUpText, false, kNotFoundText};
}

AddRules pictureSlot(int n) { return {n, NameClash::Lettered, kSlotSetUpText, true, kNotFoundText}; }

AddRules slideShowSlot(int n) { return {n, NameClash::Lettered, kSlotSetUpText, true, kNotFoundOrSetText}; }

QString root() { return Settings::get(ViewerKeys::Favorites); }

QString categoryValue(int n) { return Settings::get(ViewerKeys::category(n), ViewerKeys::categoryDefault(n)); }

FavouritesStore currentStore()
{
    QStringList values;
    for (int n = 1; n <= FavouritesStore::kCategories; ++n)
        values << categoryValue(n);
    return FavouritesStore(root(), values);
}

QString menuCaption(const QString& name)
{
    // A lone "&" in a menu text would become a shortcut mark.
    return QStringLiteral("View ") + QString(name).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

AddResult add(QWidget* owner, const AddRules& rules, const QString& source, bool askForRoot)
{
    QPointer<QWidget> guard(owner);
    AddResult result;
    auto gone = [&] { return owner && !guard; };
    auto windowGone = [&result] {
        result.end = AddEnd::WindowGone;
        return result;
    };
    if (root().isEmpty() || askForRoot) {
        result.firstUse = true;
        MsgBox(rules.setUpText, Mb::Information, kSetUpTitle, owner);
        if (gone())
            return windowGone();
        const QString chosen = BrowseForFolder(owner, kSelectTitle);
        if (gone())
            return windowGone();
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
        if (!change)
            change = SettingChange{FavouritesStore::rootKey(), chosen};
        if (!Settings::set(change->key, change->value))
            qWarning("favourites: cannot store the favourites folder %s", qPrintable(change->value));
        result.chosenRoot = change->value;
    }

    // The first copy after the set-up follows the same rule as every other: nothing is replaced.
    const FileResult r = currentStore().fileInto(rules.category, source, rules.clash);
    result.bareName = FavouritesStore::bareName(source).value_or(QString());
    result.storedName = QFileInfo(r.storedPath).fileName();
    switch (r.outcome) {
    case FileOutcome::Copied:
    case FileOutcome::AlreadyThere:
        result.end = AddEnd::Filed;
        result.status = FilingTexts().statusFor(FileResult{r.outcome, r.storedPath, false, {}});
        return result;
    case FileOutcome::CopyFailed:
        if (QFileInfo(source).isFile())
            break;
        [[fallthrough]];
    case FileOutcome::Refused:
        // A picture that is gone, or a name that cannot be stored, is no missing folder.
        qWarning("favourites: %s", qPrintable(r.reason));
        MsgBox(QStringLiteral("The file could not be copied to the favorites folder: ") + r.reason,
               Mb::Exclamation, QStringLiteral("Error Copying Favorite"), owner);
        result.end = gone() ? AddEnd::WindowGone : AddEnd::Refused;
        return result;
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
    QPointer<QWidget> guard(owner);
    if (root().isEmpty())
        MsgBox(QStringLiteral("Please select a folder to save your favorite pictures. While using the download "
                              "interface simply click on a number 1 thru 10 to add a picture to your favorites "
                              "folder. TIP: Use the numbers to rank or catagorize your sorted favorite pictures. "
                              "Click OK to browse for a folder to save your favorites."),
               Mb::Information, kSetUpTitle, owner);
    else
        MsgBox(QStringLiteral("A favorite pictures folder has been set before. The folder could have been renamed "
                              "or deleted. If pictures have been saved to the favorites folder remember the old "
                              "folder name and/or copy your current favorite pictures to the new folder. You will "
                              "have an opportunity to cancel during the next step."),
               Mb::Exclamation, QStringLiteral("Change Favorites Folder"), owner);
    if (owner && !guard)
        return;
    const QString chosen = BrowseForFolder(owner, kSelectTitle);
    if (chosen.isEmpty() || (owner && !guard))
        return;
    const auto change = FavouritesStore::setUp(chosen);
    if (!change) {
        qWarning("favourites: cannot make the folders of %s", qPrintable(chosen));
        Settings::set(FavouritesStore::rootKey(), chosen);
        return;
    }
    Settings::set(change->key, change->value);
}

} // namespace ViewerFavourites
