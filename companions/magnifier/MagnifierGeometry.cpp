/*
 * Turns a pointer position and a zoom value into the screen rectangle to copy, and formats the two
 * label texts.
 */
#include "companions/magnifier/MagnifierGeometry.h"

#include <QLocale>
#include <cmath>

namespace MagnifierGeometry {

long long roundHalfEven(double v)
{
    return static_cast<long long>(std::nearbyint(v)); // default rounding mode: to nearest even
}

Source compute(int x, int y, int SW, int SH, int value, int W, int H)
{
    Source s;
    s.W = W;
    s.H = H;
    const double z = value / 100.0;
    s.Ws = z * W;
    s.Hs = z * H;
    // Integer division of the rounded dividend, quotient truncated.
    s.hw = static_cast<int>(roundHalfEven(s.Ws) / 2);
    s.hh = static_cast<int>(roundHalfEven(s.Hs) / 2);
    // Tested with the half sizes: value 66 and W 181 give Ws 119.46, rounded to 119, so hw is 59
    // and x may run from 59 to SW - 60.
    s.inside = x - s.hw >= 0 && x + s.hw < SW && y - s.hh >= 0 && y + s.hh < SH;
    if (s.inside)
        s.source = QRect(x - s.hw, y - s.hh, static_cast<int>(roundHalfEven(s.Ws)),
                         static_cast<int>(roundHalfEven(s.Hs)));
    return s;
}

QString factorText(int value)
{
    // Value 0 would divide by zero, so the number is left out.
    if (value == 0)
        return QStringLiteral("x ");
    return QStringLiteral("x ") + QLocale().toString(100.0 / value, 'f', 2);
}

QString coordinatesText(int x, int y)
{
    const QString xs = QString::number(x);
    const int blanks = std::max<int>(0, 6 - xs.size());
    return QStringLiteral(" X: ") + xs + QString(blanks, QLatin1Char(' ')) + QStringLiteral("Y: ")
           + QString::number(y);
}

}
