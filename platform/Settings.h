#pragma once
#include <QString>
#include <functional>
#include <optional>
#include <cstdint>

// Per-user settings store: application, section, key; every value is text.
// One INI file per application in Paths::configFolder(). Every write is flushed at once and
// every read sees what other processes wrote; concurrent writers of different keys lose nothing.
// A write changes only the line of its key (or adds one to its section) and keeps every other
// byte of the file: comments, unknown lines and text that is not UTF-8 survive it.
// Blanks around section names, keys and "=" are allowed in hand-edited files.
class Settings {
public:
    static QString read(const QString& app, const QString& section, const QString& key,
                        const QString& def = QString());
    // False when the value could not be stored; the reporter has been told (once per run).
    static bool write(const QString& app, const QString& section, const QString& key,
                      const QString& value);
    static bool remove(const QString& app, const QString& section, const QString& key);
    static bool contains(const QString& app, const QString& section, const QString& key);

    // The suite's shared table: application "Tarvek32", section "Settings".
    static QString get(const QString& key, const QString& def = QString());
    static bool set(const QString& key, const QString& value);

    // Text -> signed 16-bit integer: trimmed, optional sign, digits, optional decimal part
    // rounded half to even, -32768..32767. Anything else: nullopt ("cannot convert").
    static std::optional<int16_t> toInt16(const QString& text);
    // The same rules over -2147483648..2147483647: window positions in twips, which pass 32767
    // past about 2184 pixels. Every text toInt16 takes reads the same.
    static std::optional<int32_t> toInt32(const QString& text);
    // "True"/"False" in any letter case; anything else: nullopt.
    static std::optional<bool> toBool(const QString& text);
    static QString fromBool(bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); }

    // Path of an application's file (for tests and diagnostics).
    static QString fileOf(const QString& app);

    // Files larger than this are no settings of ours: they are renamed aside, never read whole.
    static constexpr qint64 kMaxFileSize = 1024 * 1024;

    // What the user must hear about: the first failure to read or save in this run, and every
    // damaged file set aside. The default reporter writes a warning to the log; programs with
    // windows install one that shows a box. Returns the previous reporter.
    using Reporter = std::function<void(const QString& title, const QString& text)>;
    static Reporter setReporter(Reporter r);
    // The reason of the last failed read or write ("" when none failed yet).
    static QString lastError();
    // Forgets the cached copies and that a failure was already reported (tests).
    static void reset();
};

inline const QString kSuiteApp = QStringLiteral("Tarvek32");
inline const QString kSuiteSection = QStringLiteral("Settings");
