// The ten category slots of the picture and slide-show windows: one handler for slot n.
#include "viewer/picturewindow/FavoritesBar.h"
#include "viewer/favorites/ViewerFavourites.h"

#include "platform/FormTimer.h"
#include "platform/ImageButton.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace {
QString namingPrompt(int n)
{
    return n == 10 ? QStringLiteral("     Enter Category Name To Assign To Number 10")
                   : QStringLiteral("     Enter Category Name To Be Assigned To Number %1").arg(n);
}
} // namespace

void FavoritesBar::lblSlot_Click(int n)
{
    // Numbers outside 1 to 10 are dropped, and so is a click while the name box is up: a naming in
    // progress must not be joined by a second slot or by a filing.
    if (n < 1 || n > 10 || !txtEnterName->isHidden())
        return;
    setSlotLit(n, true);
    timerBackstyle->setEnabled(true);
    // Clearing the flag makes a rename request good for one slot; until it is set again, the next
    // click files a picture.
    if (indRenameFavorites) {
        indRenameFavorites = false;
        lblEnterNameInfo2->setText(namingPrompt(n));
        lblEnterNameInfo2->show();
        Shape1->show();
        hidePanel({Shape11, Shape2, Shape3, lblEnterNameInfo});
        imgRenameClick->show();
        txtEnterName->setText(ViewerFavourites::categoryValue(n));
        txtEnterName->show();
        txtEnterName->setFocus();
        // Keeps the slot the typed name belongs to, because this handler returns before anything
        // is typed.
        indRenameCategories = n;
        return;
    }

    // The picture on screen now is the one filed, whatever a running show shows after the boxes.
    const QString source = currentPicture();
    const ViewerFavourites::AddRules rules = host() == Host::PictureWindow ? ViewerFavourites::pictureSlot(n)
                                                                            : ViewerFavourites::slideShowSlot(n);
    // The window can go away while the picture is being added. The guard turns null then, and no
    // member may be touched after that.
    QPointer<QWidget> guard(form());
    const ViewerFavourites::AddResult r =
        ViewerFavourites::add(form(), rules, source, false, [this](const QString& t) { showStatus(t); });
    if (!guard || r.end == ViewerFavourites::AddEnd::WindowGone)
        return;
    // Set before the outcome is looked at, so a failed copy changes both names too. The root is
    // replaced only when the call returned one.
    SourceFileName = r.bareName;
    DestinationFile = r.storedName;
    if (!r.chosenRoot.isEmpty())
        varToFolder = r.chosenRoot;
    if (r.end == ViewerFavourites::AddEnd::Filed)
        showStatus(r.status);
    else if (r.end == ViewerFavourites::AddEnd::CopyFailed)
        slotCopyFailed();
}
