/*
 * Registers named scenes, each of which fills a window with sample data, shows it and returns it.
 * The movie player scenes all work on the one shared window, so they start from playerWithList()
 * or playerWithFavourites(), which bring its list, width, height and panels back to a known state
 * before a scene adds its own clicks. The list file, the favourites folders and the settings are
 * really written, and the window then reads them through its own routines.
 */
#include "player/Scenes.h"

#include "player/cdplayer/cdplayer.h"
#include "player/window/MovieList.h"
#include "player/window/frmMoviePlayer.h"
#include "platform/AppStart.h"
#include "platform/Controls.h"
#include "platform/FormTimer.h"
#include "platform/ImageButton.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "platform/TextFiles.h"
#include "shared/favorites/FavouritesStore.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {
// The window as it stands with a movie list loaded and a file opened (nothing plays).
frmMoviePlayer* playerWithList(bool tall)
{
    auto* w = frmMoviePlayer::instance();
    const QString folder = Paths::defaultSaveFolder();
    QStringList entries;
    for (const char* n : {"holiday_beach.avi", "birthday 2006.mpg", "garden, spring.wmv", "concert_encore.mpeg"})
        entries << folder + QLatin1Char('/') + QLatin1String(n);
    w->strPlayListFile = Paths::dataFile(QStringLiteral("scene-mplayer.txt"));
    TextFiles::writeLines(w->strPlayListFile, QStringList{MovieList::headerLine(3)} + entries);
    w->indSkipListClick = -1;
    w->List1->clear();
    w->LoadPlayList();
    // Set again so that the value holds for the selection below, whatever LoadPlayList() left in
    // it; it goes back to 0 once both lists are filled.
    w->indSkipListClick = -1;
    Controls::setListIndex(w->List1, 1);
    w->listOpen->clear();
    w->listOpen->addItem(folder + QStringLiteral("/opened clip.avi"));
    w->Label2->setText(QStringLiteral("Opened: 1"));
    w->List1->resize(w->List1->width(), 108);
    w->indSkipListClick = 0;
    w->Timer2->setEnabled(false);
    // The count agrees with the four entries written to the list file above.
    w->lblPlay->setText(QStringLiteral("Playing 2 of 4"));
    w->lblPlay->show();
    w->lblPlaying->show();
    w->Label1->setText(QStringLiteral("00:42 - 03:07"));
    w->Command3->setText(QStringLiteral("Play MPG"));
    w->Command1->setText(QStringLiteral("Stop MPG"));
    w->Command6->setText(QStringLiteral("Pause MPG"));
    for (QPushButton* b : {w->Command3, w->Command6, w->Command1})
        b->setEnabled(true);
    // The button reads ">" while the window is narrow. Its click is a toggle, so it is made only
    // then, and a scene that comes after "narrow" starts wide again.
    if (w->cmdSize->text() == QLatin1String(">"))
        w->cmdSize_Click();
    // Another toggle, made only when the height is not the wanted one: with tall false and a
    // height of 7485 the two sides differ and the click follows; with tall true they agree and the
    // window stays as it is.
    if (tall != (w->heightTwips() == 7485))
        w->Picture1_Click();
    w->show();
    return w;
}
// The window with a favourites root and a named category.
frmMoviePlayer* playerWithFavourites()
{
    const QString root = Paths::defaultFavoritesRoot();
    FavouritesStore::setUp(root);
    Settings::set(FavouritesStore::rootKey(), root);
    Settings::set(FavouritesStore::categoryKey(3), QStringLiteral("Road Trips"));
    auto* w = playerWithList(false);
    // The scenes share one window: no panel or status left from the one before.
    if (w->panelOpen())
        w->cmdCancelRename_Click();
    w->timerOperation_Timer();
    // Builds the slot tips and menu captions from the root and the category name stored above, so
    // it has to come after the Settings calls.
    w->subGetSettings();
    return w;
}
} // namespace

void registerPlayerScenes()
{
    AppStart::addScene(QStringLiteral("list"), [] { return static_cast<QWidget*>(playerWithList(false)); });
    AppStart::addScene(QStringLiteral("tall"), [] { return static_cast<QWidget*>(playerWithList(true)); });
    AppStart::addScene(QStringLiteral("status"), [] {
        auto* w = playerWithList(false);
        w->showStatus(QStringLiteral("Viewing Found Movies"));
        return static_cast<QWidget*>(w);
    });
    AppStart::addScene(QStringLiteral("narrow"), [] {
        auto* w = playerWithList(false);
        // playerWithList() leaves the window wide, so this one click makes it narrow.
        w->cmdSize_Click();
        return static_cast<QWidget*>(w);
    });
    AppStart::addScene(QStringLiteral("naming"), [] {
        auto* w = playerWithFavourites();
        w->imgRenameFavorites_Click();
        return static_cast<QWidget*>(w);
    });
    AppStart::addScene(QStringLiteral("nameentry"), [] {
        auto* w = playerWithFavourites();
        w->imgRenameFavorites_Click();
        // With naming just switched on, the slot click opens the name box for category 3 instead
        // of filing a movie.
        w->lblSlot_Click(3);
        return static_cast<QWidget*>(w);
    });
    AppStart::addScene(QStringLiteral("viewmode"), [] {
        auto* w = playerWithFavourites();
        // Needs the root that playerWithFavourites() stored: without one this click shows a
        // message box and opens no panel.
        w->imgViewFavorites2_Click();
        return static_cast<QWidget*>(w);
    });
    AppStart::addScene(QStringLiteral("slotlit"), [] {
        auto* w = playerWithFavourites();
        // lightSlot() would also start the timer that puts the light out again.
        w->lblSlot[3]->setAutoFillBackground(true);   // lit as by a click
        w->showStatus(QStringLiteral("Favorite Movies Updated"));
        return static_cast<QWidget*>(w);
    });
    AppStart::addScene(QStringLiteral("cdplayer"), [] {
        auto* cd = cdplayer::instance();
        cd->Combo2->addItem(QStringLiteral("/dev/sr0 [Audio CD]"));
        for (int i = 1; i <= 12; ++i)
            cd->Combo1->addItem(QStringLiteral("Track %1").arg(i));
        cd->Label1->setText(QStringLiteral("Track 3"));
        cd->Label2->setText(QStringLiteral("CDID 5A1C93E0"));
        cd->Label3->setText(QStringLiteral("Time 4:05"));
        cd->show();
        return static_cast<QWidget*>(cd);
    });
    AppStart::addScene(QStringLiteral("driveselect"), [] {
        // The entry is put in by hand and GetAllCDROMS() is not called, so the picture does not
        // depend on the drives of the machine.
        auto* d = new driveselect;
        d->Combo1->addItem(QStringLiteral("/dev/sr0 [Audio CD]"));
        d->show();
        return static_cast<QWidget*>(d);
    });
    AppStart::addScene(QStringLiteral("about"), [] {
        auto* a = new about;
        a->show();
        return static_cast<QWidget*>(a);
    });
}
