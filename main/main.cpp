/*
 * Starts the program in one of two ways. With a screenshot folder given, only the scenes are
 * registered and Startup is bypassed; otherwise Startup::Main() decides whether the event loop
 * runs.
 */
#include "main/download/Scenes.h"
#include "main/browser/BrowserScenes.h"
#include "main/mainwindow/Scenes.h"
#include "main/startup/frmStartup.h"

#include "platform/AppStart.h"

#include <QApplication>

int main(int argc, char** argv)
{
    auto app = AppStart::create(argc, argv, QStringLiteral("tarvekon"), AppStart::Copies::One);
    if (!AppStart::screenshotFolder().isEmpty()) {
        MainScenes::registerAll();
        DownloadScenes::registerAll();
        BrowserScenes::registerAll();
        return AppStart::exec();
    }
    AppStart::setQuit(&Startup::quit);
    // The quit handler is in place before this call. A false result ends the program with code 0,
    // without entering the event loop.
    if (!Startup::Main(*AppStart::heldInstance()))
        return 0;
    return AppStart::exec();
}
