#include "player/Scenes.h"
#include "player/mci/DeviceMci.h"
#include "player/window/frmMoviePlayer.h"
#include "platform/AppStart.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    auto app = AppStart::create(argc, argv, QStringLiteral("cinvor"), AppStart::Copies::OneToldOfOtherStarts);
    registerPlayerScenes();
    if (!AppStart::screenshotFolder().isEmpty())
        return AppStart::exec();

    AppStart::setQuit([] { frmMoviePlayer::instance()->Form_Unload(); });
    // Before the movie list is first read: a start kept out from here on hands its list over.
    AppStart::onOtherStart([] { frmMoviePlayer::instance()->anotherStartKeptOut(); });
    frmMoviePlayer::Form_Initialize();
    frmMoviePlayer::prepareFirstMovie();
    frmMoviePlayer::instance()->Form_Load();
    const int code = AppStart::exec();
    // A player left busy with a command at the quit draws in windows the toolkit would end now:
    // the process ends with it, at once.
    if (DeviceMci::playersLeftRunning()) {
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}
