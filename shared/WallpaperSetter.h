#pragma once
#include <QString>

// Stores the picture in `source` as the wallpaper copy (dataDir()/wallpaper.png; never
// beside the user's picture) and returns the copy's path, "" when the picture could not be
// read or the copy not written (no earlier copy is left behind then).
QString ConvertPicture(const QString& source);

// Makes `path` (the copy from ConvertPicture) the desktop wallpaper and shows the outcome in
// the download window's status label for 5000 ms: "Wallpaper Was Changed" only when the
// desktop took it, "Wallpaper Could Not Be Changed" otherwise. Returns whether it worked;
// `error` receives the reason of a failure.
bool ApplyWallpaper(const QString& path, QString* error = nullptr);

inline const QString kWallpaperChanged = QStringLiteral("Wallpaper Was Changed");
inline const QString kWallpaperNotChanged = QStringLiteral("Wallpaper Could Not Be Changed");
