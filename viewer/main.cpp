#include "viewer/Scenes.h"
#include "viewer/startup/frmStartup.h"

#include "engines/show/LocalNames.h"
#include "platform/AppStart.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char** argv)
{
    auto app = AppStart::create(argc, argv, QStringLiteral("tarvekviewer"));
    registerViewerScenes();
    if (!qEnvironmentVariableIsEmpty("TARVEK_SCREENSHOTS")) return AppStart::exec();
    // Each argument by its bytes: a path that is not valid UTF-8 still names its file.
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << LocalNames::decode(QByteArray(argv[i]));
    frmStartup::Main(arguments);
    return AppStart::exec();
}
