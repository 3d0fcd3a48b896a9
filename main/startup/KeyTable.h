#pragma once
#include <QString>
#include <optional>
#include <cstdint>
#include <vector>

// The shared key table of application "Tarvek32", section "Settings", as the main program
// uses it: each key's type and default in one place. A stored value that cannot convert
// reads as nullopt, and the caller leaves its target as it was.
namespace KeyTable {

// Integer: a 16-bit number; Position: a window position in twips, a 32-bit number.
enum class Type { Integer, Position, Boolean, Text };

struct Key {
    const char* name;
    Type type;
    const char* def;     // default as stored text; "" for none
    const char* meaning;
};

const std::vector<Key>& keys();
const Key* find(const QString& name);

// The default text of a key; the default save folder maps to Paths::defaultSaveFolder().
QString defaultOf(const QString& name);

QString readText(const QString& name);
QString readText(const QString& name, const QString& def);
std::optional<int16_t> readInt(const QString& name);
std::optional<int16_t> readInt(const QString& name, int16_t def);
// A window position in twips (Type::Position); nullopt when the stored text does not convert.
std::optional<int> readPosition(const QString& name);
std::optional<bool> readBool(const QString& name);

// Read into a target that keeps its value when the stored text cannot convert.
void loadInt(int16_t& target, const QString& name);
void loadInt(int16_t& target, const QString& name, int16_t def);
void loadBool(bool& target, const QString& name);

void write(const QString& name, const QString& value);
void writeInt(const QString& name, int value);
void writeBool(const QString& name, bool value);

} // namespace KeyTable
