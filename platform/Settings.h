#pragma once
#include <QString>
#include <optional>
#include <cstdint>

// Per-user settings store: application, section, key; every value is text.
// One INI file per application in Paths::configDir(). Every write is flushed at once and
// every read sees what other processes wrote; concurrent writers of different keys lose nothing.
class Settings {
public:
    static QString read(const QString& app, const QString& section, const QString& key,
                        const QString& def = QString());
    static void write(const QString& app, const QString& section, const QString& key,
                      const QString& value);
    static void remove(const QString& app, const QString& section, const QString& key);
    static bool contains(const QString& app, const QString& section, const QString& key);

    // The suite's shared table: application "Tarvek32", section "Settings".
    static QString get(const QString& key, const QString& def = QString());
    static void set(const QString& key, const QString& value);

    // Text -> signed 16-bit integer: trimmed, optional sign, digits, optional decimal part
    // rounded half to even, -32768..32767. Anything else: nullopt ("cannot convert").
    static std::optional<int16_t> toInt16(const QString& text);
    // "True"/"False" in any letter case; anything else: nullopt.
    static std::optional<bool> toBool(const QString& text);
    static QString fromBool(bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); }

    // Path of an application's file (for tests and diagnostics).
    static QString fileOf(const QString& app);
};

inline const QString kSuiteApp = QStringLiteral("Tarvek32");
inline const QString kSuiteSection = QStringLiteral("Settings");
