#pragma once
#include <QColor>
#include <QRgb>
#include <array>
#include <cstdint>
#include <optional>

// Colour values of the drawn controls: 0x00BBGGRR for a plain colour (red in the low byte),
// 0x800000nn for the current value of system colour nn (0..30).
namespace OleColor {

// System colour indices the controls name.
enum : uint32_t {
    Window = 0x80000005,
    WindowText = 0x80000008,
    Highlight = 0x8000000D,
    HighlightText = 0x8000000E,
    ButtonFace = 0x8000000F,
    ButtonShadow = 0x80000010,
    GrayText = 0x80000011,
    ButtonText = 0x80000012,
    Highlight3D = 0x80000014,
    InfoText = 0x80000017,
    InfoBackground = 0x80000018,
};

constexpr int systemColorCount = 31;
using SystemTable = std::array<QRgb, systemColorCount>;

// Plain RGB of a colour value; nullopt when it cannot be translated (unknown system index,
// any other high byte).
std::optional<QRgb> translate(uint32_t value);
// As translate(), as a 0x00BBGGRR value; 0 (black) when it cannot be translated.
uint32_t toPlain(uint32_t value);
// The colour to draw with; black when it cannot be translated.
QColor color(uint32_t value);

// A plain 0x00BBGGRR value from channels, and back.
constexpr uint32_t rgbValue(int r, int g, int b) { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16; }
constexpr int redOf(uint32_t c) { return int(c & 0xFF); }
constexpr int greenOf(uint32_t c) { return int((c / 256) & 0xFF); }
constexpr int blueOf(uint32_t c) { return int((c / 65536) & 0xFF); }
inline uint32_t fromQColor(const QColor& c) { return rgbValue(c.red(), c.green(), c.blue()); }

// A gradient's colour line by line: each channel moves from `from` to `to` in `lines` equal
// float steps, rounded halves to even and held to 0..255 when drawn. Zero lines: every line
// keeps the from-colour.
class GradientWalk {
public:
    GradientWalk(uint32_t from, uint32_t to, float lines);
    QColor colour() const;
    void step();
private:
    float m_r, m_g, m_b, m_dr, m_dg, m_db;
};

// The system colours: by default from the application's palette. Tests install a fixed
// table so that pixel checks do not depend on the style.
SystemTable defaultTable();
void setSystemTable(const SystemTable* table); // not owned; nullptr restores the default

class ScopedSystemTable {
public:
    explicit ScopedSystemTable(const SystemTable& t) : m_table(t) { setSystemTable(&m_table); }
    ~ScopedSystemTable() { setSystemTable(nullptr); }
    SystemTable& table() { return m_table; }
private:
    SystemTable m_table;
};

}
