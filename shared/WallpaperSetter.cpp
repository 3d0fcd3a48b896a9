/*
 * Stores a picture as the wallpaper copy, then applies a path and reports the outcome. A failed
 * conversion gives an empty path, which ApplyWallpaper turns into a reported failure, so the calls
 * can be chained unchecked.
 */
#include "shared/WallpaperSetter.h"

#include "platform/Clock.h"
#include "platform/Wallpaper.h"
#include "shared/DownloadWindowLink.h"

QString ConvertPicture(const QString& source)
{
    const Wallpaper::Result r = Wallpaper::makeCopy(source);
    return r.ok ? Wallpaper::copyPath() : QString();
}

bool ApplyWallpaper(const QString& path, QString* error)
{
    Wallpaper::Result r;
    if (path.isEmpty()) {
        r = {false, QStringLiteral("The picture could not be converted")};
    } else {
        // An exception becomes an ordinary failure, so the label is still shown and hidden.
        try {
            r = Wallpaper::instance().apply(path);
        } catch (...) {
            r = {false, QStringLiteral("The wallpaper could not be set")};
        }
    }
    // Written on success too, before the pause.
    if (error) *error = r.error;
    const DownloadWindowLink& dl = DownloadWindowLink::instance();
    dl.showInfo(r.ok ? kWallpaperChanged : kWallpaperNotChanged);
    Pause(5000);
    dl.hideInfo();
    return r.ok;
}
