/*
 * Starts the splash program; with a screenshot folder set no window is started, and splash is
 * destroyed before app.
 */
#include "Program.h"
#include "companions/splash/frmSplash.h"
#include "platform/AppStart.h"

#include <QApplication>

int main(int argc, char** argv)
{
    auto app = AppStart::create(argc, argv, QStringLiteral("brevant"));
    brevant::addScenes();
    std::unique_ptr<brevant::frmSplash> splash;
    if (AppStart::screenshotFolder().isEmpty())
        splash = brevant::start();
    return AppStart::exec();
}
