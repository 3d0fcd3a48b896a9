#pragma once
#include <QString>

class QWidget;

// What the main program's two hand-over windows say and open alike.
namespace HandoverMessages {
// "No Sorted Favorites Saved": a favourites show with no favourites root.
void sayNoFavorites(QWidget* owner);
// The movie list could not be written: the player was not started on an old list.
void sayListNotWritten(QWidget* owner);
// The slide show list could not be written: the viewer was not started on an old list.
void saySlideListNotWritten(QWidget* owner);
// The site log in the user's editor; a missing log or a failed opener gives "Log File Not Found".
void openSiteLog(QWidget* owner);
// The tips window, then this program's help page; an opener that fails on the page says so.
void openTipsAndHelp(QWidget* owner);
}
