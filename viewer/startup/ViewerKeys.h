#pragma once
#include <QString>

// The settings the viewer reads and writes in the suite's table (application "Tarvek32",
// section "Settings"), and its own placement store.
namespace ViewerKeys {
inline const QString TarvekViewer = QStringLiteral("TarvekViewer");
inline const QString TarvekViewer2 = QStringLiteral("TarvekViewer2");
inline const QString FilePath = QStringLiteral("FilePath");
inline const QString Destination = QStringLiteral("Destination");
inline const QString DownloadList = QStringLiteral("DownloadList");
inline const QString Favorites = QStringLiteral("Favorites");
// "Category1" .. "Category10".
inline QString category(int n) { return QStringLiteral("Category%1").arg(n); }
// The default text of an unnamed category.
inline QString categoryDefault(int n) { return QStringLiteral("Add To Sorted Favorites #%1").arg(n); }

// The viewer's own store: its main window's placement.
inline const QString PlacementApp = QStringLiteral("Web Tarvek Viewer");
inline const QString PlacementSection = QStringLiteral("Windows");
}
