#include "player/Scenes.h"
#include "player/window/frmMoviePlayer.h"
#include "platform/AppStart.h"
#include "platform/SingleInstance.h"

#include <QApplication>

int main(int argc, char** argv)
{
    auto app = AppStart::create(argc, argv, QStringLiteral("cinvor"));
    registerPlayerScenes();
    if (!qEnvironmentVariableIsEmpty("TARVEK_SCREENSHOTS"))
        return AppStart::exec();

    SingleInstance single(QStringLiteral("cinvor"));
    if (!single.acquire())
        return 0;   // another instance runs: end silently
    frmMoviePlayer::Form_Initialize();
    frmMoviePlayer::instance()->Form_Load();
    return AppStart::exec();
}
