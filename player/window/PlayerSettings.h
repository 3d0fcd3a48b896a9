#pragma once
#include <QString>

// The player's settings: its own section MoviePlayerSettings of application Tarvek32, and
// the keys of the shared section it reads or writes. Each key once, with its default.
namespace PlayerSettings {

struct Key {
    const char* name;
    const char* def;
};

// Section MoviePlayerSettings.
inline constexpr Key Top{"Top", "0"};
inline constexpr Key Left{"Left", "0"};
inline constexpr Key KeepOnTop{"KeepOnTop", "1"};
inline constexpr Key Loop{"Loop", "1"};
inline constexpr Key Repeat{"Repeat", "0"};
inline constexpr Key AutoPlay{"AutoPlay", "1"};

QString read(const Key& k);
void write(const Key& k, const QString& value);
// The stored number (16-bit); the default when the text does not convert.
int readInt(const Key& k);

// Section Settings (shared with the suite).
inline constexpr const char* kFavorites = "Favorites";
inline constexpr const char* kDestination = "Destination";
inline constexpr const char* kTarvekViewer = "TarvekViewer";
inline constexpr const char* kTarvekViewer2 = "TarvekViewer2";
// The save folder; its default stands for the old fixed folder.
QString destination();
QString favorites();
}
