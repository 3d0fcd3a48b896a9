#include "player/Scenes.h"
#include "player/window/frmMoviePlayer.h"
#include "platform/AppStart.h"
#include "platform/SingleInstance.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // The player draws no OpenGL of its own (movies are drawn by the media engine into their
    // own window): the windowing layer need not load and start a GL driver first.
    if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    auto app = AppStart::create(argc, argv, QStringLiteral("cinvor"));
    registerPlayerScenes();
    if (!qEnvironmentVariableIsEmpty("TARVEK_SCREENSHOTS"))
        return AppStart::exec();

    SingleInstance single(QStringLiteral("cinvor"));
    if (const std::optional<int> refused = AppStart::claimInstance(single))
        return *refused; // another copy runs (0), or the lock cannot be taken (1, the user is told)
    frmMoviePlayer::Form_Initialize();
    frmMoviePlayer::prepareFirstMovie();
    frmMoviePlayer::instance()->Form_Load();
    return AppStart::exec();
}
