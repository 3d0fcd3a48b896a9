#include "platform/AppStart.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    auto app = AppStart::create(argc, argv, QStringLiteral("tarvekassistant"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("tarvekassistant"));
    window.resize(640, 420);
    AppStart::addScene(QStringLiteral("main"), [&window] { return &window; });
    AppStart::showFirstWindow(&window);
    return AppStart::exec();
}
