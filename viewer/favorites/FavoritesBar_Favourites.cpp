// The favourites bar's category names, naming panel, folder button and slot highlight, alike
// in the picture and slide-show windows.
#include "viewer/picturewindow/FavoritesBar.h"
#include "shared/FavouritesSetUp.h"
#include "viewer/favorites/ViewerFavourites.h"
#include "viewer/mainwindow/frm_main.h"
#include "viewer/startup/ViewerKeys.h"

#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/FormTimer.h"
#include "platform/ImageButton.h"
#include "platform/Settings.h"

#include <QAction>
#include <QLineEdit>
#include <QPointer>

namespace {
// setSlotLit fills %1 with the background: green for a lit slot, transparent for the others.
const char* kSlotStyle = "color: black; background: %1; border: 1px solid black;";

// Shows a pressed look for `ms`; false when the window closed meanwhile.
bool pressedLook(QWidget* form, QWidget* twin, int ms = 300)
{
    // The pointer turns null when the form is destroyed during the wait. On false the callers
    // return at once and touch no member, since the bar goes with its form.
    QPointer<QWidget> guard(form);
    ImageButton::showPressed(twin, ms);
    return !guard.isNull();
}
} // namespace

// ---- Slot highlight ---------------------------------------------------------------------------

bool FavoritesBar::slotLit(int n) const { return lblSlot[n]->property("lit").toBool(); }

// The "lit" property is the only record of a slot's state, and slotLit reads it back. Change it
// here only, so that it and the colour stay in step.
void FavoritesBar::setSlotLit(int n, bool lit)
{
    lblSlot[n]->setProperty("lit", lit);
    lblSlot[n]->setStyleSheet(QString::fromLatin1(kSlotStyle)
                                  .arg(lit ? QStringLiteral("rgb(0, 192, 0)") : QStringLiteral("transparent")));
    // update() leaves the painting to the event loop, while repaint() paints at once, so a cleared
    // slot loses its colour without waiting.
    if (lit)
        lblSlot[n]->update();
    else
        lblSlot[n]->repaint();
}

// Every lit slot goes back at the tick, in both windows: clearing only the lowest one left a
// second slot lit until some later click.
void FavoritesBar::timerBackstyle_Timer()
{
    // The timer is stopped first, so one start gives one tick.
    timerBackstyle->setEnabled(false);
    for (int n : {10, 1, 2, 3, 4, 5, 6, 7, 8, 9})
        if (slotLit(n))
            setSlotLit(n, false);
}

// The light run: one slot further on each tick; it takes up the lowest lit slot.
void FavoritesBar::timerFlasher_Timer()
{
    // A new run begins with indFlasher at 0 and slot 1 dark: this tick only lights slot 1.
    if (!slotLit(1) && indFlasher == 0) {
        setSlotLit(1, true);
        return;
    }
    // The second tick finds slot 1, clears it and lights slot 2; the tenth lights slot 10; the
    // eleventh clears it, sets indFlasher back to 0 and stops the timer. Returning after the first
    // lit slot keeps it to one step a tick.
    for (int n = 1; n <= 10; ++n) {
        if (!slotLit(n))
            continue;
        // Any value but 0 stops the test at the top from lighting slot 1 again while the light is
        // further along.
        if (n == 1)
            indFlasher = -1;
        setSlotLit(n, false);
        if (n == 10) {
            indFlasher = 0;
            timerFlasher->setEnabled(false);
        } else {
            setSlotLit(n + 1, true);
        }
        return;
    }
}

// ---- Names and the naming panel ---------------------------------------------------------------

void FavoritesBar::subGetSettings()
{
    const FavouritesStore store = ViewerFavourites::currentStore();
    for (int n = 1; n <= 10; ++n)
        lblSlot[n]->setToolTip(FavouritesSetUp::slotTip(store, n, QStringLiteral("Add To ")));
}

// Same tips as subGetSettings with another verb; that method puts the "Add To " wording back when
// naming ends.
void FavoritesBar::SetSlotTipsForRename()
{
    const FavouritesStore store = ViewerFavourites::currentStore();
    for (int n = 1; n <= 10; ++n)
        lblSlot[n]->setToolTip(FavouritesSetUp::slotTip(store, n, QStringLiteral("Rename ")));
}

void FavoritesBar::hidePanel(std::initializer_list<QWidget*> controls)
{
    for (QWidget* c : controls)
        c->hide();
}

void FavoritesBar::imgRenameFavorites_Click()
{
    if (!pressedLook(m_form, lblRenameFavorites_pressed))
        return;
    // lblEnterNameInfo2 showing means a name is being typed, so the button only beeps. If just
    // lblEnterName is up, the click closes the panel; otherwise it opens it. isHidden() asks about
    // the control itself, so the answer holds even while the window is not on screen.
    if (!lblEnterNameInfo2->isHidden()) {
        Beep();
        return;
    }
    if (!lblEnterName->isHidden()) {
        indRenameFavorites = false;
        hidePanel({txtEnterName, imgRenameClick, lblEnterNameBackground, lblEnterName, lblEnterNameInfo,
                   lblEnterNameInfo2, Shape11, Shape2, Shape3});
        subGetSettings();
        return;
    }
    indRenameFavorites = true;
    for (QWidget* c : {static_cast<QWidget*>(lblEnterNameBackground), static_cast<QWidget*>(lblEnterName),
                       static_cast<QWidget*>(lblEnterNameInfo), Shape11, Shape2, Shape3})
        c->show();
    SetSlotTipsForRename();
}

void FavoritesBar::imgRenameClick_Click()
{
    QPointer<QWidget> guard(m_form);
    ImageButton::showPressed(imgRenameClick_pressed, 300);
    // The window can also close during this second wait, so the guard is tested again before a
    // member is used.
    if (guard)
        Pause(300);
    if (!guard)
        return;
    const int n = indRenameCategories;
    hidePanel({txtEnterName, imgRenameClick, lblEnterNameInfo2, Shape1, lblEnterName, lblEnterNameBackground});
    // Hiding the box does not clear it, so the text can still be read. An empty name stores
    // nothing and is reported as "Category Not Set".
    const QString name = txtEnterName->text();
    QString outcome = QStringLiteral("Category Not Set");
    if (!name.isEmpty()) {
        FavouritesStore store = ViewerFavourites::currentStore();
        const auto change = store.rename(n, name);
        // rename() gives the key and value to store, or nothing when it does not accept the name;
        // Settings::set does the writing. Either failure shows the same box and leaves the menu
        // caption alone.
        if (!change || !Settings::set(change->key, change->value)) {
            MsgBox(QStringLiteral("Error changing favorite category name. Try again and if the problem presists "
                                  "then check for operating system incompatibilities."),
                   Mb::Information, QStringLiteral("Error Renaming Category"), m_form);
            if (!guard)
                return;
            hidePanel({txtEnterName, imgRenameClick});
            return;
        }
        // The menu entry is found by its number, such as mnuViewSorted4 for category 4, and takes
        // the new name at once.
        if (frm_main::exists())
            if (QAction* item = frm_main::instance()->item(QStringLiteral("mnuViewSorted%1").arg(n)))
                item->setText(ViewerFavourites::menuCaption(name));
        outcome = QStringLiteral("Favorites Category Set");
    }
    showStatus(outcome);
    // Reads the store again, so the tips carry the new name and say "Add To " rather than "Rename
    // ".
    subGetSettings();
}

void FavoritesBar::txtEnterName_KeyPress(int keyAscii)
{
    // 13 is the carriage return that Enter sends.
    if (keyAscii == 13)
        imgRenameClick_Click();
}

void FavoritesBar::txtEnterName_Click()
{
    // Clicks alternate: the first selects the whole text for overtyping, the second leaves the
    // cursor where it was put, the third selects again.
    if (indURLClicked == 0) {
        txtEnterName->setSelection(0, int(txtEnterName->text().size()));
        indURLClicked = 1;
    } else {
        indURLClicked = 0;
    }
}

void FavoritesBar::imgFavoritesFolder2_Click()
{
    if (!pressedLook(m_form, imgFavorites_Folder2_pressed))
        return;
    frm_main::instance()->mnuOpenFavorites_Click();
}
