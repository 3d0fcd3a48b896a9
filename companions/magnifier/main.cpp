#include "companions/magnifier/Lupeon.h"
#include "platform/AppStart.h"

#include <QApplication>

int main(int argc, char** argv)
{
    auto app = AppStart::create(argc, argv, QStringLiteral("lupeon"));
    if (const std::optional<int> refused = Lupeon::start())
        return *refused;
    return AppStart::exec();
}
