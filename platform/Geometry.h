#pragma once
#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <cstdint>

// Rounds to the nearest whole number, halves to the even neighbour (as the system's
// conversions of computed numbers do).
double roundHalfEven(double v);

// Twips (1/1440 inch) to pixels at 15 twips per pixel, rounded half to even.
int tw(double twips);
// A rectangle given in twips: left, top, width, height.
QRect twRect(double left, double top, double width, double height);
// Pixels to twips.
inline int toTwips(int px) { return px * 15; }

// A colour written &H00BBGGRR. A value with the high bit set is a system colour
// (low byte = the system's colour index) and maps to the palette's nearest role.
QColor bgr(uint32_t value);

// Font substitution table: the Windows font names the windows use -> installed fonts.
namespace Fonts {
void install();                      // once per process (AppStart does it)
QString substitute(const QString& family);
// A font as the forms name it: family, size in points, bold, italic, underline.
QFont make(const QString& family, double points, bool bold = false, bool italic = false,
           bool underline = false);
}
