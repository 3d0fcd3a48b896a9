#pragma once
#include "shared/SuiteInfo.h"
#include "shared/WebLink.h"

#include <QString>

// Fixed texts of the assistant and the product's web places.
namespace AssistantTexts {
// The product's web page is the suite's own help page; windows name it by its place.
inline QString productAddress() { return SuiteInfo::helpAddress(); }
inline const QString kProductHost = SuiteInfo::helpPlace();
inline const QString kProductDomain = SuiteInfo::helpCaption();
inline const QString kMakerHost = SuiteInfo::helpPlace();

inline QString blanks(int n) { return QString(n, QLatin1Char(' ')); }

// 112 blanks, the greeting, 82 blanks, the play hint: 264 characters.
inline QString intro()
{
    return blanks(112) + QStringLiteral("Get Ready For New User Instructions!") + blanks(82)
           + QStringLiteral("Click Play To Start The Assistant.");
}
// "The Time Between Steps Is Approximately N Seconds." for an interval in ms.
QString stepTime(int intervalMs);
inline const QString kClickPlay = QStringLiteral("Click Play To Start The Assistant.");
inline const QString kFinished = QStringLiteral("Web Tarvek Assistant Has Finished The Presentation.");
inline const QString kPaused = QStringLiteral("The Assistant Is Paused.");

inline const QString kBrowserErrorTitle = WebLink::errorTitle(1);
inline QString browserErrorText() { return WebLink::errorText(SuiteInfo::helpFile()); }
}
