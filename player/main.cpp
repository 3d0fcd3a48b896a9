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
    if (const std::optional<int> refused = AppStart::claimInstance(single))
        return *refused; // another copy runs (0), or the lock cannot be taken (1, the user is told)
    frmMoviePlayer::Form_Initialize();
    frmMoviePlayer::instance()->Form_Load();
    return AppStart::exec();
}
