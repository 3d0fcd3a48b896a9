#pragma once
#include <QString>

// Fixed texts of the assistant and the product's web places.
namespace AssistantTexts {
// The product's web page and its host and domain (neutral placeholders until the product
// has its own site), and the maker's host.
inline const QString kProductAddress = QStringLiteral("https://www.example.org/");
inline const QString kProductHost = QStringLiteral("www.example.org");
inline const QString kProductDomain = QStringLiteral("example.org");
inline const QString kMakerHost = QStringLiteral("www.example.net");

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

inline const QString kBrowserErrorTitle = QStringLiteral("Browser Search Error 1");
inline QString browserErrorText()
{
    return QStringLiteral("The internet browser program is not installed, corrupt or not in the "
                          "correct location!")
           + QStringLiteral(" Please open ") + kProductAddress
           + QStringLiteral(" in your web browser.");
}
}
