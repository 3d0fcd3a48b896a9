/*
 * Creates the application object first, then opens the browser window, then runs the event loop.
 */
#include "companions/browser/Navello.h"
#include "platform/AppStart.h"

#include <QApplication>

int main(int argc, char** argv)
{
    auto app = AppStart::create(argc, argv, QStringLiteral("navello"));
    Navello::start();
    return AppStart::exec();
}
