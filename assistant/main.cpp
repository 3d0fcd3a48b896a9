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
    if (const std::optional<int> refused = AppStart::claimInstance(single)) return *refused;
    frmLightBar::instance()->Form_Load();
    return AppStart::exec();
}
