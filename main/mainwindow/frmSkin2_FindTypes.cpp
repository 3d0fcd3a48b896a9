// Find types and Auto Tarvek as the main window's load uses them. The page search owns
// these handlers and takes them over with the rest of its options.
#include "main/mainwindow/frmSkin2.h"
#include "main/startup/KeyTable.h"

#include "platform/Controls.h"
#include "platform/Geometry.h"

#include <QAction>
#include <QCheckBox>

namespace {
// Works on a copy of the widget's palette and changes only the WindowText role, so the widget's
// other colours stay as they were.
void setForeColor(QWidget* w, uint32_t bgrValue)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, bgr(bgrValue));
    w->setPalette(pal);
}
// Read in blue-green-red order, 0x8000 sets the middle byte to 128, a dark green, while kOffColour
// sets the lowest byte to 128, a dark red.
constexpr uint32_t kOnColour = 0x8000;
constexpr uint32_t kOffColour = 128;
} // namespace

// The menu mark follows the check box in either state, but the light comes on only while
// indViewLights is 1.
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

void frmSkin2::subLoadFindTypes()
{
    // Stays at -1 while the stored options are put into the controls, and returns to 0 before the
    // combined state is worked out.
    indFindOptionsBusy = -1;
    struct Type { const char* key; int16_t* member; QAction* item; QCheckBox* box; QWidget* label; };
    const Type types[] = {
        {"SaveFullSize", &indFindFullSize, mnuSaveImages, chkImagesFound2, lblImagesFound2},
        {"SaveJunk", &indFindJunk, mnuSaveJunkGraphics, chkJunkFound, lblJunkFound},
        {"SaveMovies", &indFindMovies, mnuSaveMovies, chkMoviesFound, lblMoviesFound},
    };
    // Only a stored 1 counts as on; any other value leaves the item and box unchecked.
    for (const Type& t : types) {
        KeyTable::loadInt(*t.member, QString::fromLatin1(t.key));
        const bool on = *t.member == 1;
        t.item->setChecked(on);
        Controls::setValue(t.box, on ? 1 : 0);
        setForeColor(t.label, on ? kOnColour : kOffColour);
    }
    KeyTable::loadInt(indFindAll, QStringLiteral("SaveAll"));
    if (indFindAll == 1) {
        if (indViewLights == 1)
            imgGreenOn4->show();
        mnuSaveJunk->setChecked(true);
        for (const Type& t : types) {
            *t.member = 1;
            setForeColor(t.label, kOnColour);
        }
    } else {
        imgGreenOn4->hide();
        mnuSaveJunk->setChecked(false);
    }
    indFindOptionsBusy = 0;
    // Find-all survives only if all three items are checked: SaveAll 1 with SaveJunk 0 ends with
    // indFindAll at 0.
    if (mnuSaveJunkGraphics->isChecked() && mnuSaveImages->isChecked() && mnuSaveMovies->isChecked()) {
        subCheckFindAll();
    } else {
        mnuSaveJunk->setChecked(false);
        indFindAll = 0;
        if (indViewLights == 1)
            imgGreenOn4->hide();
    }
    // The members are taken back from the menu items and stored as 0 or 1, so a loaded 5 is
    // written back as 0.
    const Type order[] = {types[1], types[0], types[2]};
    for (const Type& t : order) {
        *t.member = t.item->isChecked() ? 1 : 0;
        KeyTable::writeInt(QString::fromLatin1(t.key), *t.member);
    }
}

// Can turn find-all on but not off, and does nothing once mnuSaveJunk is checked, so repeated
// calls do no harm.
void frmSkin2::subCheckFindAll()
{
    if (mnuSaveJunkGraphics->isChecked() && mnuSaveImages->isChecked() && mnuSaveMovies->isChecked()
        && !mnuSaveJunk->isChecked()) {
        mnuSaveJunk->setChecked(true);
        indFindAll = 1;
        if (indViewLights == 1)
            imgGreenOn4->show();
    }
}

void frmSkin2::subColorFindLabels()
{
    setForeColor(lblJunkFound, mnuSaveJunkGraphics->isChecked() ? kOnColour : kOffColour);
    setForeColor(lblImagesFound2, mnuSaveImages->isChecked() ? kOnColour : kOffColour);
    setForeColor(lblMoviesFound, mnuSaveMovies->isChecked() ? kOnColour : kOffColour);
}
