// The main window's menus: four on the menu bar, four hidden ones shown as pop-ups.
#include "main/mainwindow/frmSkin2.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

// Each flag is a bit of its own, so an entry can combine them: Check | Checked is 8 + 4 = 12, and
// buildMenus tests each bit separately.
enum MenuFlag : unsigned {
    // Gives only the starting state; handlers such as mnuFile_Click enable and disable items
    // later.
    Disabled = 1,
    // The action is created and can be found by name, but does not appear in its menu.
    Hidden = 2,
    // Needs Check beside it, since an action shows a mark only when it is checkable.
    Checked = 4,
    Check = 8,      // carries a check mark when its option is on
    Separator = 16,
    Submenu = 32,   // opens the menu named by the entry's name
};

// One row of a menu. The strings are literals and outlive the table, so plain pointers are enough.
struct Entry {
    const char* menu;     // the menu it stands in
    const char* name;     // item name; "" for a plain separator
    const char* caption;
    // Without flags the row becomes an ordinary item, enabled and visible, with no check mark.
    unsigned flags = 0;
};

// A menu that exists before any row of kItems is read. Submenus are not listed here; they come
// from rows with the Submenu flag.
struct TopMenu {
    const char* name;
    const char* caption;
    // True keeps the menu off the menu bar; it is then reached only through m_menus or the member
    // bound to it.
    bool popup;
};

// The order of the rows is the order on the menu bar. An ampersand marks the letter that opens the
// menu from the keyboard, as F does for File.
const TopMenu kMenus[] = {
    {"mnuFile", "&File", false},
    {"mnuView", "&View", false},
    {"mnuOptions", "&Options", false},
    {"mnuHelp", "&Help", false},
    {"mnuPopup", "Popup", true},
    {"mnuPopup2", "Popup2", true},
    {"mnuPopup3", "Popup3", true},
    {"mnuPopup4", "Popup4", true},
};

// Rows appear in their menu in the order given here. A Submenu row must stand before the first row
// that names it as its menu, as mnuLabelColor stands before mnuBlack, because buildMenus looks the
// menu up while it walks the table. Names must be unique, since they are the keys under which the
// items are found and bound to members.
const Entry kItems[] = {
    {"mnuFile", "mnuSearch", "Search For Files"},
    {"mnuFile", "mnuAddQueList", "Add To Que List", Disabled},
    {"mnuFile", "", "", Separator},
    {"mnuFile", "mnuTarvek", "Tarvek Found Files", Disabled},
    {"mnuFile", "mnuTarvekQue", "Tarvek Que List", Disabled},
    {"mnuFile", "", "", Separator},
    {"mnuFile", "mnuToFolder", "Set Save To Folder"},
    {"mnuFile", "mnuToFavoritesFolder", "Set Favorites Folder"},
    {"mnuFile", "", "", Separator},
    {"mnuFile", "mnuOpenFolder", "Open Save To Folder"},
    {"mnuFile", "mnuFavoritesFolder", "Open Favorites Folder"},
    {"mnuFile", "", "", Separator},
    {"mnuFile", "mnuQueList", "Que List"},
    {"mnuFile", "mnuOpenFiles", "Found Files List"},
    {"mnuFile", "mnuOpenWebSites", "Located Web Sites List"},
    {"mnuFile", "", "", Separator},
    {"mnuFile", "mnuExit", "Exit"},

    {"mnuView", "mnuLupeon", "Lupeon"},
    {"mnuView", "mnuMovie", "Movie Viewer"},
    {"mnuView", "mnuViewer", "Tarvek Viewer"},
    {"mnuView", "", "", Separator},
    {"mnuView", "mnuWebBrowser", "Web Browser"},
    {"mnuView", "mnuD6", "", Separator | Hidden},
    {"mnuView", "mnuIE", "IE Web Page Locator"},
    {"mnuView", "", "", Separator},
    {"mnuView", "mnuViewFavoritePictures", "Favorite Pictures / Movies Show", Submenu},
    {"mnuViewFavoritePictures", "mnuFavGeneral", "View General Favorites"},
    {"mnuViewFavoritePictures", "mnuFav1", "View Sorted Favorites #1"},
    {"mnuViewFavoritePictures", "mnuFav2", "View Sorted Favorites #2"},
    {"mnuViewFavoritePictures", "mnuFav3", "View Sorted Favorites #3"},
    {"mnuViewFavoritePictures", "mnuFav4", "View Sorted Favorites #4"},
    {"mnuViewFavoritePictures", "mnuFav5", "View Sorted Favorites #5"},
    {"mnuViewFavoritePictures", "mnuFav6", "View Sorted Favorites #6"},
    {"mnuViewFavoritePictures", "mnuFav7", "View Sorted Favorites #7"},
    {"mnuViewFavoritePictures", "mnuFav8", "View Sorted Favorites #8"},
    {"mnuViewFavoritePictures", "mnuFav9", "View Sorted Favorites #9"},
    {"mnuViewFavoritePictures", "mnuFav10", "View Sorted Favorites #10"},
    {"mnuView", "mnuViewDownloadedFiles", "Save To Folder Picture Show"},
    {"mnuView", "mnuViewDownloadedMovies", "Save To Folder Movie Show"},
    {"mnuView", "mnuViewLogFile", "Downloaded Sites Log"},
    {"mnuView", "", "", Separator},
    {"mnuView", "mnuSize", "Increase Program Size"},

    {"mnuOptions", "mnuKeepOnTop", "Keep On Top", Check},
    {"mnuOptions", "", "", Separator},
    {"mnuOptions", "mnuAutoTarvek", "Auto Tarvek", Check},
    {"mnuOptions", "mnuAutoRename", "Auto Rename", Check},
    {"mnuOptions", "", "", Separator},
    {"mnuOptions", "mnuWebShow", "Web Show", Check},
    {"mnuOptions", "mnuLoop", "Loop Show", Check},
    {"mnuOptions", "", "", Separator},
    {"mnuOptions", "mnuSaveJunkGraphics", "Find Junk Images", Check},
    {"mnuOptions", "mnuSaveImages", "Find Full Size Images", Check},
    {"mnuOptions", "mnuSaveMovies", "Find Movies", Check},
    {"mnuOptions", "mnuSaveJunk", "Find All Files", Check},
    {"mnuOptions", "", "", Separator},
    {"mnuOptions", "mnuIEProcessor", "Run IE Web Page Locator Processor", Check},
    {"mnuOptions", "mnuIELPDisable", "Disable IE Web Page Locator Processor", Check},
    {"mnuOptions", "", "", Separator},
    {"mnuOptions", "mnuScriptErrors", "Ignore IE Script Errors", Check},
    {"mnuOptions", "mnuIgnore", "Ignore Download Errors", Check},
    {"mnuOptions", "", "", Separator},
    {"mnuOptions", "mnuSaveLog", "Save Downloaded Sites Log", Check | Checked},
    {"mnuOptions", "", "", Separator},
    {"mnuOptions", "mnuViewLights", "Show Indicator Lights", Check},
    {"mnuOptions", "mnuLabelColor", "Set Label Text Color", Submenu},
    {"mnuLabelColor", "mnuBlack", "Black"},
    {"mnuLabelColor", "mnuBlue", "Blue"},
    {"mnuLabelColor", "mnuGreen", "Green"},
    {"mnuLabelColor", "mnuRed", "Red"},
    {"mnuOptions", "mnuSkins", "Change Skin", Submenu | Hidden},
    {"mnuSkins", "mnuSkin1", "Skin1", Disabled},
    {"mnuSkins", "mnuSkin2", "Skin2"},

    {"mnuHelp", "mnuAbout", "About Web Tarvek"},
    {"mnuHelp", "", "", Separator},
    {"mnuHelp", "mnuTips", "New User Tips"},
    {"mnuHelp", "mnuAssistant", "New User Assistant"},
    {"mnuHelp", "", "", Separator},
    {"mnuHelp", "mnuHelpFile", "Help File"},
    {"mnuHelp", "mnuOnline", "Help Online"},

    {"mnuPopup", "mnuClear", "Clear List"},
    {"mnuPopup", "mnuClose", "Expand / Close List"},

    {"mnuPopup2", "mnuSearch2", "Search For Files"},
    {"mnuPopup2", "mnuAddQue2", "Add To Que List", Disabled},
    {"mnuPopup2", "", "", Separator},
    {"mnuPopup2", "mnuTarvek2", "Tarvek Found Files"},
    {"mnuPopup2", "mnuTarvekQ", "Tarvek Que List", Disabled},
    {"mnuPopup2", "", "", Separator},
    {"mnuPopup2", "mnuUp", "Move List Item Up"},
    {"mnuPopup2", "mnuDown", "Move List Item Down"},
    {"mnuPopup2", "", "", Separator},
    {"mnuPopup2", "mnuRemove2", "Remove From List", Disabled},
    {"mnuPopup2", "mnuClear2", "Clear All From List", Disabled},
    {"mnuPopup2", "", "", Separator},
    {"mnuPopup2", "mnuFoundPictures", "Open Found Files List"},
    {"mnuPopup2", "", "", Separator},
    {"mnuPopup2", "mnuClose2", "Expand / Close List"},

    {"mnuPopup3", "mnuSearch3", "Search For Files"},
    {"mnuPopup3", "mnuAddQue3", "Add To Que List", Disabled},
    {"mnuPopup3", "", "", Separator},
    {"mnuPopup3", "mnuTarvek3", "Tarvek Found Files", Disabled},
    {"mnuPopup3", "", "", Separator},
    {"mnuPopup3", "mnuQ", "Open Que List"},
    {"mnuPopup3", "mnuClose3", "Expand / Close List"},

    {"mnuPopup4", "mnuStop4", "Stop Search"},
};

} // namespace

// Works in three passes: the top menus are created, the rows of kItems fill them and create the
// submenus, and last the members are bound by name. Handlers use those members directly, so this
// has to run before any code that touches a menu item, Form_Load included.
void frmSkin2::buildMenus()
{
    for (const TopMenu& t : kMenus) {
        auto* m = new QMenu(QString::fromLatin1(t.caption), this);
        m->setObjectName(QString::fromLatin1(t.name));
        // Registered under the object name, which is what the menu column of kItems refers to.
        m_menus.insert(m->objectName(), m);
        if (!t.popup)
            menuBar()->addMenu(m);
    }
    for (const Entry& e : kItems) {
        // Must find a menu: for a name not entered yet, value() gives a null pointer, and the
        // calls below go through it.
        QMenu* in = m_menus.value(QString::fromLatin1(e.menu));
        const QString name = QString::fromLatin1(e.name);
        QAction* a = nullptr;
        // Tested before Separator and the plain case, because a submenu needs a QMenu of its own.
        // It is entered in m_menus at once so that the rows after it can be added to it.
        if (e.flags & Submenu) {
            auto* sub = new QMenu(QString::fromLatin1(e.caption), in);
            sub->setObjectName(name);
            m_menus.insert(name, sub);
            // addMenu returns the action that stands for the submenu in its parent. The name
            // therefore leads to two objects: the menu in m_menus and this action in m_items.
            a = in->addMenu(sub);
        } else if (e.flags & Separator) {
            a = in->addSeparator();
        } else {
            a = in->addAction(QString::fromLatin1(e.caption));
        }
        // Plain separators have an empty name and are not recorded; they would all share one key.
        // mnuD6 is a separator with a name, so it can be found again.
        if (!name.isEmpty()) {
            a->setObjectName(name);
            m_items.insert(name, a);
        }
        // Comes before setChecked because a mark counts only on a checkable action. mnuSaveLog,
        // with both flags, starts checked; mnuLoop, with Check alone, starts unchecked.
        if (e.flags & Check)
            a->setCheckable(true);
        a->setChecked(e.flags & Checked);
        // Disabled and Hidden are stored as exceptions, so both are negated: a row with flags 0
        // gives an enabled, visible item.
        a->setEnabled(!(e.flags & Disabled));
        // For a submenu this acts on its action in the parent menu: hiding mnuSkins takes mnuSkin1
        // and mnuSkin2 out of reach with it.
        a->setVisible(!(e.flags & Hidden));
    }

// #n turns the member's name into the key, so the member mnuFile receives the menu registered as
// "mnuFile". A member renamed without its table row would be bound to null.
#define FRMSKIN2_BIND_MENU(n) n = m_menus.value(QStringLiteral(#n));
// The same binding for items, taken from m_items. For a submenu's name it yields the action, not
// the menu.
#define FRMSKIN2_BIND_ITEM(n) n = m_items.value(QStringLiteral(#n));
    // The two lists apply the binders to each name they hold. The numbered favourites go into an
    // array instead, with the index equal to the number in the name: n = 3 binds "mnuFav3", and
    // index 0 is not set here.
    FRMSKIN2_MENUS(FRMSKIN2_BIND_MENU)
    FRMSKIN2_ITEMS(FRMSKIN2_BIND_ITEM)
    for (int n = 1; n <= 10; ++n)
        mnuFav[n] = m_items.value(QStringLiteral("mnuFav%1").arg(n));
}
