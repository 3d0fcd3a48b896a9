// frmMoviePlayer: the favourites controls. They exist with their design captions and tips;
// adding, naming and showing favourites is built on the suite's shared favourites store,
// which these handlers will call once it lands. Until then a click does nothing.
#include "player/window/frmMoviePlayer.h"

void frmMoviePlayer::subGetSettings() {}
void frmMoviePlayer::lblSlot_Click(int) {}
void frmMoviePlayer::imgFavorites2_Click() {}
void frmMoviePlayer::imgFavoritesFolder2_Click() {}
void frmMoviePlayer::imgRenameFavorites_Click() {}
void frmMoviePlayer::imgViewFav2_Click() {}
void frmMoviePlayer::imgViewFavorites2_Click() {}
void frmMoviePlayer::mnuViewFav_Click(int) {}
