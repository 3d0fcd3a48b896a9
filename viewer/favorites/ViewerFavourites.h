#pragma once
#include "shared/favorites/FavouritesStore.h"

#include <QString>
#include <functional>

class QWidget;

// The viewer's adds to the favourites store: the general add of the picture, slide-show and
// full-screen windows and the category adds of the slot buttons. The filing rules are the
// store's; what differs between the windows is an AddRules value.
namespace ViewerFavourites {

// What one kind of add says and does.
struct AddRules {
    int category = FavouritesStore::kGeneral;  // kGeneral or a slot 1 .. 10
    NameClash clash = NameClash::Lettered;
    QString setUpText;        // first use: the "Set Up Favorites Folder" box
    bool makeCategories;      // first use makes the root's folders 1 .. 10
    QString failureText;      // a failed copy: the "Favorites Folder Not Found" box
};

// The rules of each window's general add and of the slots of each window.
AddRules generalAdd(NameClash clash);
AddRules pictureSlot(int n);
AddRules slideShowSlot(int n);

enum class AddEnd {
    Filed,        // copied, or already there: `status` says which
    Cancelled,    // no folder chosen at first use, or the copy stopped as the program quits
    CopyFailed,   // the favourites or category folder is missing
    Refused,      // the picture is gone, its name cannot be stored, or the folder refused the copy
    WindowGone,   // the owner closed while a box was open
};

struct AddResult {
    AddEnd end = AddEnd::Refused;
    bool firstUse = false;
    QString status;          // Filed: the status text
    QString storedName;      // the name filed under (or tried last)
    QString bareName;        // the picture's bare name
    QString chosenRoot;      // first use: the root the user chose
    bool operator==(const AddResult&) const = default;
};

// Files `source` (taken by the caller when the click came) under `rules`. Runs the first-use
// set-up when no root is set or `askForRoot` is true, and shows every box itself; the caller
// shows the status and decides what follows a failed copy. `progress` shows the progress of a
// long copy (FavouritesSetUp::fileIntoShowing).
AddResult add(QWidget* owner, const AddRules& rules, const QString& source, bool askForRoot = false,
              const std::function<void(const QString&)>& progress = {});

// Lets the user choose a new favourites root (first set-up or change) and makes its folders.
void SetUpFavoritesFolder(QWidget* owner);

// The settings as stored now.
QString root();
QString categoryValue(int n);  // with the default text when none is stored
FavouritesStore currentStore();

// The main window's caption of category n's show after a rename.
QString menuCaption(const QString& name);

} // namespace ViewerFavourites
