/*
 * Resolves colour values through translate(), on which toPlain() and color() build by turning a
 * failure into black. System colours come from the table in g_table if one is installed, else from
 * bgr(). That pointer is shared by all callers, so the table must outlive its use.
 */
#include "companions/splash/OleColor.h"
#include "platform/Geometry.h"

#include <algorithm>

namespace OleColor {
namespace {
const SystemTable* g_table = nullptr;
}

SystemTable defaultTable()
{
    SystemTable t{};
    // Asks bgr() directly, so an installed table has no influence on the result.
    for (int i = 0; i < systemColorCount; ++i)
        t[size_t(i)] = bgr(0x80000000u | uint32_t(i)).rgb();
    return t;
}

void setSystemTable(const SystemTable* table) { g_table = table; }

GradientWalk::GradientWalk(uint32_t from, uint32_t to, float lines)
    : m_r(float(redOf(from))), m_g(float(greenOf(from))), m_b(float(blueOf(from)))
{
    // From green 255 to 0 over 51 lines the step is -5, so ten steps give 205.
    auto d = [lines](int f, int t) { return lines != 0 ? float(t - f) / lines : 0.0f; };
    m_dr = d(redOf(from), redOf(to));
    m_dg = d(greenOf(from), greenOf(to));
    m_db = d(blueOf(from), blueOf(to));
}

QColor GradientWalk::colour() const
{
    auto ch = [](float v) { return std::clamp(int(roundHalfEven(v)), 0, 255); };
    return QColor(ch(m_r), ch(m_g), ch(m_b));
}

void GradientWalk::step()
{
    m_r += m_dr;
    m_g += m_dg;
    m_b += m_db;
}

std::optional<QRgb> translate(uint32_t value)
{
    const uint32_t high = value & 0xFF000000u;
    if (high == 0)
        return qRgb(redOf(value), greenOf(value), blueOf(value));
    // 0x8000010F fails here; 0x8000001F passes but is index 31, one past the last.
    if (high == 0x80000000u && (value & 0x00FFFF00u) == 0) {
        const uint32_t index = value & 0xFF;
        if (index >= systemColorCount)
            return std::nullopt;
        if (g_table)
            return (*g_table)[index] | 0xFF000000u;
        return bgr(value).rgb() | 0xFF000000u;
    }
    return std::nullopt;
}

uint32_t toPlain(uint32_t value)
{
    const auto rgb = translate(value);
    return rgb ? rgbValue(qRed(*rgb), qGreen(*rgb), qBlue(*rgb)) : 0;
}

QColor color(uint32_t value)
{
    const auto rgb = translate(value);
    return rgb ? QColor(*rgb) : QColor(Qt::black);
}

}
