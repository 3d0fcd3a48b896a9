#pragma once
#include <QString>

// Where the suite's programs and files live.
namespace Paths {
// Folder of the suite's executables (TARVEK_PROGRAM_DIR overrides, for tests).
QString programDir();
// Per-user folder for hand-over files and the site log; created with mode 0700.
// $XDG_DATA_HOME/Tarvek32, overridden by TARVEK_DATA_DIR.
QString dataDir();
// Folder of the settings files: $XDG_CONFIG_HOME/Tarvek32, overridden by TARVEK_CONFIG_DIR.
QString configDir();
// Per-user folder for instance locks; TARVEK_RUNTIME_DIR overrides.
QString runtimeDir();
// <Pictures>/Tarvek: the default save folder.
QString defaultSaveFolder();
// <Pictures>/FavoritesCategories: the default favourites root.
QString defaultFavoritesRoot();
// folder + "/" + name, without doubling the separator.
QString join(const QString& folder, const QString& name);
// dataDir()/name.
QString dataFile(const QString& name);
// Full path of a program of the suite in programDir().
QString program(const QString& name);
}
