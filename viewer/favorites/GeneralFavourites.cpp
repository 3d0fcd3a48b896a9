// The add to the general favourites of the picture, slide-show and full-screen windows, and
// the slide show's set-up of a new favourites root after a failed category copy.
#include "viewer/favorites/ViewerFavourites.h"
#include "viewer/fullscreen/frm_fullscreen.h"
#include "viewer/picturewindow/PictureControl.h"
#include "viewer/picturewindow/frm_image.h"
#include "viewer/slideshow/frm_slideshow.h"

#include "platform/ImageButton.h"
#include "platform/Paths.h"

#include <QLabel>
#include <QPointer>

namespace {
// Runs the add for a window and keeps its names; false when the window closed meanwhile.
template <typename Window>
bool addToGeneral(Window* w, NameClash clash, const QString& source, ViewerFavourites::AddResult& r,
                  bool askForRoot = false)
{
    QPointer<Window> guard(w);
    r = ViewerFavourites::add(w, ViewerFavourites::generalAdd(clash), source, askForRoot);
    if (!guard || r.end == ViewerFavourites::AddEnd::WindowGone)
        return false;
    w->SourceFileName = r.bareName;
    w->DestinationFile = r.storedName;
    if (!r.chosenRoot.isEmpty())
        w->varToFolder = r.chosenRoot;
    return true;
}
} // namespace

// ---- Picture window ---------------------------------------------------------------------------

void frm_image::imgFavAdd_Click()
{
    QPointer<frm_image> self(this);
    ImageButton::showPressed(imgViewImage2_pressed, 300);
    if (self)
        subAddToFavorites();
}

void frm_image::subAddToFavorites()
{
    ViewerFavourites::AddResult r;
    if (addToGeneral(this, NameClash::Refuse, strPicturePath, r) && r.end == ViewerFavourites::AddEnd::Filed)
        showFavoritesStatus(r.status, r.firstUse);
}

void frm_image::showFavoritesStatus(const QString& text, bool)
{
    lblInfo->move(img_image->x(), Image8->y() + Image8->height());
    showStatus(text);
}

// ---- Slide show -------------------------------------------------------------------------------

QString frm_slideshow::currentPicture() const
{
    const QString name = currentName();
    return name.isEmpty() ? QString() : strSlideFolder() + name;
}

void frm_slideshow::imgViewImage_Click()
{
    QPointer<frm_slideshow> self(this);
    ImageButton::showPressed(imgViewImage_pressed, 300);
    if (self)
        subAddToFavorites();
}

void frm_slideshow::subAddToFavorites()
{
    ViewerFavourites::AddResult r;
    if (addToGeneral(this, NameClash::Lettered, currentPicture(), r) && r.end == ViewerFavourites::AddEnd::Filed)
        showFavoritesStatus(r.status, r.firstUse);
}

// Only the first-use status is placed under the bar; the others show where the line stands.
void frm_slideshow::showFavoritesStatus(const QString& text, bool firstUse)
{
    if (firstUse)
        lblInfo->move(img_image->x(), Image8->y() + Image8->height());
    showStatus(text);
}

void frm_slideshow::slotCopyFailed() { ViewerFavourites::SetUpFavoritesFolder(this); }

// ---- Full screen ------------------------------------------------------------------------------

// A failed copy keeps the favourites root; only when the root folder itself is gone does the
// next add ask for a folder, and the setting changes only when one is chosen.
void frm_fullscreen::subAddToFavorites()
{
    const QString name = currentName();
    const QString source = name.isEmpty() ? QString() : m_folder + name;
    ViewerFavourites::AddResult r;
    if (!addToGeneral(this, NameClash::Refuse, source, r, m_rootLost))
        return;
    switch (r.end) {
    case ViewerFavourites::AddEnd::Filed:
        m_rootLost = false;
        showStatus(r.status, QString());
        break;
    case ViewerFavourites::AddEnd::CopyFailed:
        m_rootLost = !Paths::isFolder(ViewerFavourites::root());
        break;
    default:
        break;
    }
}
