/*
 * Ties the player's keys to their section and defaults, so that a caller passes only a Key; the
 * shared keys go through Settings::get instead.
 */
#include "player/window/PlayerSettings.h"

#include "platform/Paths.h"
#include "platform/Settings.h"
#include "shared/favorites/FavouritesStore.h"

namespace PlayerSettings {

namespace {
const QString kSection = QStringLiteral("MoviePlayerSettings");
}

QString read(const Key& k)
{
    return Settings::read(kSuiteApp, kSection, QLatin1String(k.name), QLatin1String(k.def));
}

void write(const Key& k, const QString& value)
{
    Settings::write(kSuiteApp, kSection, QLatin1String(k.name), value);
}

int readInt(const Key& k)
{
    if (auto v = Settings::toInt16(read(k)))
        return *v;
    // Dereferenced without a test, so def must be a 16-bit number for each key read this way.
    return *Settings::toInt16(QLatin1String(k.def));
}

QString destination() { return Settings::get(QLatin1String(kDestination), Paths::defaultSaveFolder()); }

QString favorites() { return FavouritesStore::usableRoot(Settings::get(QLatin1String(kFavorites))); }

} // namespace PlayerSettings
