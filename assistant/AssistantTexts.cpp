#include "assistant/AssistantTexts.h"

namespace AssistantTexts {
QString stepTime(int intervalMs)
{
    // Whole seconds show no decimal part: "12" for 12000 ms.
    return QStringLiteral("The Time Between Steps Is Approximately ")
           + QString::number(intervalMs / 1000.0, 'g', 15) + QStringLiteral(" Seconds.");
}
}
