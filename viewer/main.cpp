#include "viewer/Scenes.h"
#include "viewer/startup/frmStartup.h"

#include "platform/AppStart.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char** argv)
{
    auto app = AppStart::create(argc, argv, QStringLiteral("tarvekviewer"));
    registerViewerScenes();
    if (!qEnvironmentVariableIsEmpty("TARVEK_SCREENSHOTS")) return AppStart::exec();
    frmStartup::Main(QCoreApplication::arguments().mid(1));
    return AppStart::exec();
}
