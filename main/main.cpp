#include "main/download/Scenes.h"
#include "main/browser/BrowserScenes.h"
#include "main/mainwindow/Scenes.h"
#include "main/startup/frmStartup.h"

#include "platform/AppStart.h"
#include "platform/SingleInstance.h"

#include <QApplication>

int main(int argc, char** argv)
{
    auto app = AppStart::create(argc, argv, QStringLiteral("tarvekon"));
    if (qEnvironmentVariableIsSet("TARVEK_SCREENSHOTS")) {
        MainScenes::registerAll();
        DownloadScenes::registerAll();
        BrowserScenes::registerAll();
        return AppStart::exec();
    }
    SingleInstance instance(QStringLiteral("tarvekon"));
    if (const std::optional<int> refused = AppStart::claimInstance(instance))
        return *refused;
    if (!Startup::Main(instance))
        return 0;
    return AppStart::exec();
}
