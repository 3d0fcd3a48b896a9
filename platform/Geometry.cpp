/*
 * Converts measurements, colours and font names given in Windows terms into Qt values. Lengths
 * pass from twRect through tw to roundHalfEven, so they share one rounding rule. Colours are
 * either unpacked from their bytes or looked up in the application's current palette. Font names
 * go through one table, used directly by make and handed to Qt by install.
 */
#include "platform/Geometry.h"

#include <QApplication>
#include <QPalette>
#include <cmath>

double roundHalfEven(double v) { return std::nearbyint(v); } // default mode: to nearest, ties to even

// Ties go to the even pixel: 22.5 twips are 1.5 pixels and give 2, and 37.5 are 2.5 and also give
// 2.
int tw(double twips) { return static_cast<int>(roundHalfEven(twips / 15.0)); }

QRect twRect(double left, double top, double width, double height)
{
    // Each number is rounded by itself, so a right edge can differ from the rounded sum: left 8
    // and width 8 give 1 + 1 = 2, while tw(16) is 1.
    return QRect(tw(left), tw(top), tw(width), tw(height));
}

QColor bgr(uint32_t value)
{
    if (value & 0x80000000u) {
        // System colours by index, mapped to the palette roles that play the same part.
        const QPalette pal = QApplication::palette();
        // Only the low byte picks the colour: 0x80000005 gives the palette's Base.
        switch (value & 0xFF) {
        case 5: return pal.color(QPalette::Base);            // window background
        case 8: return pal.color(QPalette::Text);            // window text
        case 15: return pal.color(QPalette::Button);         // button face
        case 18: return pal.color(QPalette::ButtonText);     // button text
        case 13: return pal.color(QPalette::Highlight);
        case 14: return pal.color(QPalette::HighlightedText);
        case 16: return pal.color(QPalette::Dark);           // button shadow
        case 20: return pal.color(QPalette::Light);          // button highlight
        case 17: return pal.color(QPalette::Disabled, QPalette::Text);
        case 24: return pal.color(QPalette::ToolTipBase);
        case 23: return pal.color(QPalette::ToolTipText);
        case 1: return pal.color(QPalette::Window);          // desktop
        case 2: return QColor(0x00, 0x54, 0xE3);             // active caption
        case 9: return QColor(Qt::white);                    // caption text
        case 12: return pal.color(QPalette::Window);         // application workspace
        default: return pal.color(QPalette::Window);
        }
    }
    // Red sits in the lowest byte: 0x00E35400 gives red 0x00, green 0x54, blue 0xE3.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

namespace Fonts {

namespace {
const struct { const char* from; const char* to; } kTable[] = {
    {"Arial", "Liberation Sans"},
    {"Arial Narrow", "Liberation Sans Narrow"},
    {"Arial Black", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier", "Liberation Mono"},
    {"Courier New", "Liberation Mono"},
    {"Tahoma", "DejaVu Sans"},
    {"MS Sans Serif", "DejaVu Sans"},
    {"Microsoft Sans Serif", "DejaVu Sans"},
    {"Verdana", "DejaVu Sans"},
    {"Lucida Sans Unicode", "DejaVu Sans"},
    {"Sylfaen", "DejaVu Serif"},
    {"MS Serif", "DejaVu Serif"},
};
} // namespace

QString substitute(const QString& family)
{
    // Whole names are compared, so "Arial" can't catch "Arial Narrow" and the table's order
    // doesn't matter.
    for (const auto& e : kTable)
        if (family.compare(QLatin1String(e.from), Qt::CaseInsensitive) == 0)
            return QLatin1String(e.to);
    return family;
}

void install()
{
    for (const auto& e : kTable)
        QFont::insertSubstitution(QLatin1String(e.from), QLatin1String(e.to));
}

QFont make(const QString& family, double points, bool bold, bool italic, bool underline)
{
    // The name is replaced here already, so the result doesn't depend on install having run.
    QFont f(substitute(family));
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    return f;
}

} // namespace Fonts
