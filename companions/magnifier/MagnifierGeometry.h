#pragma once
#include <QRect>
#include <QString>

// The magnifier's arithmetic, free of widgets: which screen rectangle is copied for a pointer
// position, and the texts of the two labels.
namespace MagnifierGeometry {

// Nearest whole number, halves to the even one.
long long roundHalfEven(double v);

struct Source {
    int W = 0, H = 0;          // picture area (pixels)
    double Ws = 0, Hs = 0;     // source size before rounding
    int hw = 0, hh = 0;        // half sizes
    bool inside = false;       // the source lies wholly on the screen
    QRect source;              // rounded source rectangle (valid when inside)
};

// pointer (x, y) and screen size (SW, SH) in screen pixels; value is the zoom scroll bar's
// Value (1..100); (W, H) the picture area.
Source compute(int x, int y, int SW, int SH, int value, int W, int H);

// "x 1.52": the magnification factor 100 / value with two decimals.
QString factorText(int value);
// " X: 512   Y: 384": x padded with blanks to six characters.
QString coordinatesText(int x, int y);

}
