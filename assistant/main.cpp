/*
 * Starts the assistant: the scenes are registered first, and with a screenshot folder set
 * Form_Load is skipped and only the event loop runs.
 */
#include "assistant/Scenes.h"
#include "assistant/frmLightBar.h"
#include "platform/AppStart.h"

#include <QApplication>

int main(int argc, char** argv)
{
    auto app = AppStart::create(argc, argv, QStringLiteral("tarvekassistant"), AppStart::Copies::One);
    registerAssistantScenes();
    if (!AppStart::screenshotFolder().isEmpty()) return AppStart::exec();

    frmLightBar::instance()->Form_Load();
    return AppStart::exec();
}
