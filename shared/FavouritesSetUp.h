#pragma once
#include "shared/favorites/FavouritesStore.h"

#include <QString>
#include <functional>

class QWidget;

// What the programs' favourites have in common beyond the store: the texts of the first-use
// boxes and the folder set-up.
namespace FavouritesSetUp {

extern const QString kSetUpTitle;        // "Set Up Favorites Folder"
extern const QString kSelectTitle;       // the folder dialog's title
extern const QString kSlotSetUpText;     // first use from a category slot
extern const QString kGeneralSetUpText;  // first use from an Add To Favorites button
extern const QString kSortedNotFound;    // the favourites folder button with no root set
extern const QString kNoSortedSaved;     // a category show with no root set

// The store as the settings hold it: `root` as the caller read it, the category names from
// Category1 .. Category10.
FavouritesStore currentStore(const QString& root);
// The setting `Favorites` as every program reads it: "" (not set) unless an absolute path.
QString storedRoot();
// At a program's start, while no root is stored: makes the default root
// (Paths::defaultFavoritesRoot()) with its ten category folders and stores it.
void setUpDefaultRoot();

// Category names are shown as written, as plain text on one line (a line break or tab as a
// blank), wherever they appear.
// The View menu's caption of a category named `name`: "View " + name, a "&" shown as written.
QString menuCaption(const QString& name);

// A slot's tool tip: `prefix` + the category's name, or + "Sorted Favorites #N" while unnamed.
// A tip that would read as markup comes as escaped rich text that shows the same characters.
QString slotTip(const FavouritesStore& store, int n, const QString& prefix);

// store.fileInto() as a window runs it: off the window's thread, while the window keeps painting
// (form timers hold their ticks until it ends), so neither a long copy nor a wait for the category
// folder's lock holds the window. Input given meanwhile is held (InputGate) and handled after the
// copy, once a box the caller opens then is answered. A copy that ends within a frame serves no
// events.
// A copy of more than FavouritesStore::kLargeCopyBytes gives `status` "Copying N%" at the start
// and about every 100 ms; a smaller one tells it nothing. The program's quit (a quit signal
// too) stops the copy after its current piece, or its wait for the lock at once, as Cancelled.
FileResult fileIntoShowing(const FavouritesStore& store, int n, const QString& file, NameClash clash,
                           const std::function<void(const QString&)>& status);

struct Choice {
    QString folder;     // the folder chosen; "" on cancel or when the owner went away
    bool made = false;  // its folders were made and the setting `Favorites` stored
};

// Tells the user what is about to happen (the set-up box when `currentRoot` is empty, the
// change box otherwise), lets them choose a folder, makes it and its category folders and
// stores it. `stillThere` is asked after each dialog; by default, whether `owner` still exists.
Choice SetUpFavoritesFolder(QWidget* owner, const QString& currentRoot,
                            const std::function<bool()>& stillThere = {});

} // namespace FavouritesSetUp
