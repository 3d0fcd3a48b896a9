#include "player/Scenes.h"
#include "player/window/frmMoviePlayer.h"
#include "platform/AppStart.h"

#include <QApplication>

int main(int argc, char** argv)
{
    auto app = AppStart::create(argc, argv, QStringLiteral("cinvor"), AppStart::Copies::One);
    registerPlayerScenes();
    if (!AppStart::screenshotFolder().isEmpty())
        return AppStart::exec();

    AppStart::setQuit([] { frmMoviePlayer::instance()->Form_Unload(); });
    frmMoviePlayer::Form_Initialize();
    frmMoviePlayer::prepareFirstMovie();
    frmMoviePlayer::instance()->Form_Load();
    return AppStart::exec();
}
