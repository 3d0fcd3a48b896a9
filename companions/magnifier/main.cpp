/*
 * Creates the application with Copies::One, then loads the window and runs the event loop.
 */
#include "companions/magnifier/Lupeon.h"
#include "platform/AppStart.h"

#include <QApplication>

int main(int argc, char** argv)
{
    auto app = AppStart::create(argc, argv, QStringLiteral("lupeon"), AppStart::Copies::One);
    Lupeon::start();
    return AppStart::exec();
}
