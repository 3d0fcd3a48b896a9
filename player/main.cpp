#include "platform/AppStart.h"

int main(int argc, char** argv)
{
    return AppStart::runEmptyWindow(argc, argv, QStringLiteral("cinvor"));
}
