#include "assistant/Scenes.h"
#include "assistant/frmLightBar.h"
#include "platform/AppStart.h"
#include "platform/SingleInstance.h"

#include <QApplication>

int main(int argc, char** argv)
{
    auto app = AppStart::create(argc, argv, QStringLiteral("tarvekassistant"));
    registerAssistantScenes();
    if (!qEnvironmentVariableIsEmpty("TARVEK_SCREENSHOTS")) return AppStart::exec();

    SingleInstance single(QStringLiteral("tarvekassistant"));
    if (!single.acquire()) return 0;   // another instance runs: end silently
    frmLightBar::instance()->Form_Load();
    return AppStart::exec();
}
