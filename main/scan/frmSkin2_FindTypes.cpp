// The find types (junk images, full-size images, movies, "Find All Files") kept in step
// across menu item, check box, caption colour, member and setting; and Auto Tarvek.
#include "main/mainwindow/frmSkin2.h"
#include "main/startup/KeyTable.h"

#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Geometry.h"

#include <QAction>
#include <QCheckBox>

namespace {

// Blue is the high byte and red the low one, so 0x8000 is a dark green (green 128) and 128 a dark
// red.
constexpr uint32_t kOnColour = 0x8000;
constexpr uint32_t kOffColour = 128;
const QString kChangesTitle = QStringLiteral("Option Changes Information");

// One row per find type, in the order junk images, full-size images, movies.
struct FindType {
    // Member pointers, not widgets: the table is built once without a form, and each use binds a
    // row to its form with this->*.
    QAction* frmSkin2::*item;
    QCheckBox* frmSkin2::*box;
    ClickLabel* frmSkin2::*label;
    const char* key;
    const char* offText;
    const char* onText;
};
enum : int { Junk = 0, FullSize = 1, Movies = 2 };

// The rows are picked by Junk, FullSize and Movies, so their order has to match that enum and the
// array in findTypeMember. The key is used both to load and to store the type's setting, so a
// changed key loses the stored choice.
const FindType kTypes[] = {
    {&frmSkin2::mnuSaveJunkGraphics, &frmSkin2::chkJunkFound, &frmSkin2::lblJunkFound, "SaveJunk",
     "The 'Find Junk Images' option has been turned OFF. If you don't want to find the junk images "
     "on this web page you need to click the reset button then search the page again.",
     "The 'Find Junk Images' option has been turned ON. If you want to find the junk images on this "
     "web page you need to click the reset button then search the page again."},
    {&frmSkin2::mnuSaveImages, &frmSkin2::chkImagesFound2, &frmSkin2::lblImagesFound2, "SaveFullSize",
     "The 'Find Full Size Images' option has been turned OFF. If you don't want to find the full "
     "size images on this web page you need to click the reset button then search the page again.",
     "The 'Find Full Size Images' option has been turned ON. If you want to find the full size "
     "images on this web page you need to click the reset button then search the page again."},
    {&frmSkin2::mnuSaveMovies, &frmSkin2::chkMoviesFound, &frmSkin2::lblMoviesFound, "SaveMovies",
     "The 'Find Movies' option has been turned OFF. If you don't want to find any movies on this "
     "web page you need to click the reset button then search the page again.",
     "The 'Find Movies' option has been turned ON. If you want to find any movies on this web page "
     "you need to click the reset button then search the page again."},
};

// Begins with a space because both explanations below append it directly to their own first words.
const char* const kRipNote =
    " on the web page will be downloaded and saved! This can be useful if you want to collect all "
    "of the little thumbnail pictures that go along with the full size images. NOTE: Some web page "
    "servers have protocols in place to stop robot programs from stealing (ripping) all of the web "
    "page graphics at one time. If you experience lots of errors while downloading files then most "
    "likely the server your hooked up to has special protocols in place!";

QString junkExplanation()
{
    return QStringLiteral("When the 'Find Junk Images' option is turned ON all images found (junk graphics)")
        + QLatin1String(kRipNote);
}

QString allExplanation()
{
    return QStringLiteral("When the 'Find All Files Found' option is turned ON all images found (junk graphics)")
        + QLatin1String(kRipNote);
}

// Changes a copy of the widget's palette and sets it back, so the other colour roles keep their
// values.
void setForeColor(QWidget* w, uint32_t bgrValue)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, bgr(bgrValue));
    w->setPalette(pal);
}

void information(frmSkin2* f, const QString& text, const QString& title)
{
    MsgBox(text, Mb::Information | Mb::OKOnly, title, f);
}

} // namespace

// Returns a pointer to the form's own field, so callers can write through it. The type indexes the
// array directly and has to be 0, 1 or 2.
int16_t* frmSkin2::findTypeMember(int type)
{
    int16_t* members[] = {&indFindJunk, &indFindFullSize, &indFindMovies};
    return members[type];
}

// Asks the menu items, not the members or the boxes, so a caller that changes a type has to set
// its menu item first.
bool frmSkin2::allFindTypesChecked() const
{
    return mnuSaveJunkGraphics->isChecked() && mnuSaveImages->isChecked() && mnuSaveMovies->isChecked();
}

// The menu items are the source here: members and settings are overwritten from them. requestScan
// calls this before each scan, and scanDocument then builds its FindOptions from the members.
void frmSkin2::readFindTypesForScan()
{
    for (int t : {Junk, FullSize, Movies}) {
        const bool on = (this->*kTypes[t].item)->isChecked();
        *findTypeMember(t) = on ? 1 : 0;
        KeyTable::writeInt(QString::fromLatin1(kTypes[t].key), on ? 1 : 0);
    }
}

// Flips one type, starting from the menu item's state, and brings box, member, caption colour and
// setting after it. Menu clicks and box clicks both end here.
void frmSkin2::switchFindType(int type)
{
    const FindType& t = kTypes[type];
    QAction* item = this->*t.item;
    int16_t& member = *findTypeMember(type);
    const bool on = !item->isChecked();
    item->setChecked(on);
    // While this is -1 the box handlers return at once. Without it, a click raised by setting the
    // box would come back into this method and flip the type again.
    indFindOptionsBusy = -1;
    Controls::setValue(this->*t.box, on ? 1 : 0);
    indFindOptionsBusy = 0;
    member = on ? 1 : 0;
    setForeColor(this->*t.label, on ? kOnColour : kOffColour);
    const bool resultShown = Controls::isShown(imgNew);
    if (!on) {
        // "Find all" holds only while all three types are on, so switching off a single one ends
        // it.
        if (mnuSaveJunk->isChecked()) {
            mnuSaveJunk->setChecked(false);
            indFindAll = 0;
            if (indViewLights == 1)
                imgGreenOn4->hide();
        }
        if (resultShown) {
            Pause(1000);
            information(this, QString::fromLatin1(t.offText), kChangesTitle);
        }
    } else {
        subCheckFindAll();
        // Junk images have a longer explanation that is shown once. With the flag at 0 it appears
        // whether or not a result is on show, and only its title and first sentence differ. Once
        // the flag is -1, just the short notice is left, and only over a shown result.
        if (type != Junk) {
            if (resultShown) {
                Pause(1000);
                information(this, QString::fromLatin1(t.onText), kChangesTitle);
            }
        } else if (resultShown && indFindAllMsgShown == -1) {
            Pause(1000);
            information(this, QString::fromLatin1(t.onText), kChangesTitle);
        } else if (indFindAllMsgShown == 0) {
            Pause(1000);
            // Set before the box opens, so the explanation is already marked as shown while the
            // box waits. mnuSaveJunk_Click uses the same flag, so whichever of the two comes first
            // uses up the long text for both.
            indFindAllMsgShown = -1;
            if (resultShown)
                information(this, QString::fromLatin1(t.onText) + QLatin1Char(' ') + junkExplanation(),
                            QStringLiteral("Save Junk Images Information"));
            else
                information(this, junkExplanation(), QStringLiteral("Junk Images Information"));
        }
    }
    // member is a reference, so the value stored is the one the field holds now, after the pauses
    // and boxes above.
    KeyTable::writeInt(QString::fromLatin1(t.key), member);
    subColorFindLabels();
}

void frmSkin2::mnuSaveJunkGraphics_Click() { switchFindType(Junk); }
void frmSkin2::mnuSaveImages_Click() { switchFindType(FullSize); }
void frmSkin2::mnuSaveMovies_Click() { switchFindType(Movies); }

// A user's click on the box goes through the menu handler, while a change made by the code under
// the busy flag is ignored. The other two boxes work the same way.
void frmSkin2::chkJunkFound_Click()
{
    if (indFindOptionsBusy != -1)
        mnuSaveJunkGraphics_Click();
}

void frmSkin2::chkImagesFound2_Click()
{
    if (indFindOptionsBusy != -1)
        mnuSaveImages_Click();
}

void frmSkin2::chkMoviesFound_Click()
{
    if (indFindOptionsBusy != -1)
        mnuSaveMovies_Click();
}

void frmSkin2::lblImagesFound_Click() {}

// Despite its name, this item stands for "Find All Files"; the junk type's own item is
// mnuSaveJunkGraphics. It only switches on: with all three types already on it returns at once,
// and "find all" is left by switching off a single type.
void frmSkin2::mnuSaveJunk_Click()
{
    if (allFindTypesChecked())
        return;
    mnuSaveJunk->setChecked(true);
    indFindAll = 1;
    if (indViewLights == 1)
        imgGreenOn4->show();
    // Stays set over both loops, since each of them sets the boxes and a box handler would
    // otherwise toggle its type.
    indFindOptionsBusy = -1;
    for (int t : {Junk, FullSize, Movies}) {
        Controls::setValue(this->*kTypes[t].box, 1);
        *findTypeMember(t) = 1;
        setForeColor(this->*kTypes[t].label, kOnColour);
    }
    for (int t : {Junk, FullSize, Movies}) {
        (this->*kTypes[t].item)->setChecked(true);
        Controls::setValue(this->*kTypes[t].box, 1);
        KeyTable::writeInt(QString::fromLatin1(kTypes[t].key), 1);
    }
    indFindOptionsBusy = 0;
    if (Controls::isShown(imgNew)) {
        Pause(1000);
        information(this,
                    QStringLiteral("The 'Find All Files Found' option has been turned ON. If you want "
                                   "to find all files on this web page you need to click the reset "
                                   "button then search the page again."),
                    kChangesTitle);
    }
    if (indFindAllMsgShown == 0) {
        Pause(1000);
        indFindAllMsgShown = -1;
        information(this, allExplanation(), QStringLiteral("Save All Images Information"));
    }
    KeyTable::writeInt(QStringLiteral("SaveAll"), indFindAll);
    subColorFindLabels();
}

// Brings the light, the menu item and the setting in line with the box. Showing the light depends
// on indViewLights, hiding it does not.
void frmSkin2::chkAutoTarvek_Click()
{
    if (Controls::value(chkAutoTarvek) == 1) {
        if (indViewLights == 1)
            imgGreenOn22->show();
        mnuAutoTarvek->setChecked(true);
    } else {
        imgGreenOn22->hide();
        mnuAutoTarvek->setChecked(false);
    }
    KeyTable::writeInt(QStringLiteral("AutoTarvek"), Controls::value(chkAutoTarvek));
}

// Decides by the box, not by the menu item's own check mark, and sets only the box; the mark and
// the light are set in chkAutoTarvek_Click. endOfSearch reads the same box to start the hand-off
// by itself.
void frmSkin2::mnuAutoTarvek_Click()
{
    const bool switchOn = Controls::value(chkAutoTarvek) != 1;
    Controls::setValue(chkAutoTarvek, switchOn ? 1 : 0);
    if (switchOn && indAutoTarvekMsgShown == 0) {
        indAutoTarvekMsgShown = -1;
        information(this,
                    QStringLiteral("When the 'Auto Tarvek' option is turned ON you will not be able "
                                   "to add found web sites to the Download Que List! The program will "
                                   "automatically tarvek the last set of found files after the search "
                                   "is complete."),
                    QStringLiteral("Auto Tarvek Information"));
    }
    KeyTable::writeInt(QStringLiteral("AutoTarvek"), Controls::value(chkAutoTarvek));
}

void frmSkin2::subLoadFindTypes()
{
    indFindOptionsBusy = -1;
    // The stored state of each type, full-size images first.
    for (int t : {FullSize, Junk, Movies}) {
        int16_t& member = *findTypeMember(t);
        KeyTable::loadInt(member, QString::fromLatin1(kTypes[t].key));
        // Only 1 counts as on. A stored 5 leaves the item unchecked, and readFindTypesForScan at
        // the end turns member and setting into 0.
        const bool on = member == 1;
        (this->*kTypes[t].item)->setChecked(on);
        Controls::setValue(this->*kTypes[t].box, on ? 1 : 0);
        setForeColor(this->*kTypes[t].label, on ? kOnColour : kOffColour);
    }
    KeyTable::loadInt(indFindAll, QStringLiteral("SaveAll"));
    // A stored "find all" sets the members but not the menu items, and the items decide below.
    // With SaveAll 1 and SaveMovies 0, indFindAll ends at 0 and indFindMovies goes back to 0.
    if (indFindAll == 1) {
        if (indViewLights == 1)
            imgGreenOn4->show();
        mnuSaveJunk->setChecked(true);
        for (int t : {Junk, FullSize, Movies}) {
            *findTypeMember(t) = 1;
            setForeColor(this->*kTypes[t].label, kOnColour);
        }
    } else {
        imgGreenOn4->hide();
        mnuSaveJunk->setChecked(false);
    }
    indFindOptionsBusy = 0;
    // Works the other way too: with all three types stored as on and SaveAll 0, "find all" is
    // switched on here.
    if (allFindTypesChecked()) {
        subCheckFindAll();
    } else {
        mnuSaveJunk->setChecked(false);
        indFindAll = 0;
        if (indViewLights == 1)
            imgGreenOn4->hide();
    }
    // Has to come last, as it makes members and settings agree with the menu items whatever the
    // steps above left in them.
    readFindTypesForScan();
}

// Only ever switches "find all" on; switchFindType and subLoadFindTypes switch it off. SaveAll is
// not stored here, but the next load reaches the same state from the three stored types.
void frmSkin2::subCheckFindAll()
{
    if (allFindTypesChecked() && !mnuSaveJunk->isChecked()) {
        mnuSaveJunk->setChecked(true);
        indFindAll = 1;
        if (indViewLights == 1)
            imgGreenOn4->show();
    }
}

// Colours come from the menu items, so callers run this after the items have their final state.
void frmSkin2::subColorFindLabels()
{
    for (int t : {Junk, FullSize, Movies})
        setForeColor(this->*kTypes[t].label, (this->*kTypes[t].item)->isChecked() ? kOnColour : kOffColour);
}
