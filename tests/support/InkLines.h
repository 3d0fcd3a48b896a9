#pragma once
// The lines of red text in a picture of a control, for tests that read a text as it is drawn.
#include <QColor>
#include <QImage>
#include <QList>
#include <QPair>

// The runs of rows [first, last] of `img` that hold red ink.
inline QList<QPair<int, int>> inkLines(const QImage& img)
{
    QList<QPair<int, int>> lines;
    bool inLine = false;
    for (int y = 0; y < img.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < img.width() && !ink; ++x) {
            const QColor c = img.pixelColor(x, y);
            ink = c.red() - c.green() > 60 && c.red() - c.blue() > 60;
        }
        if (ink && !inLine)
            lines.append({y, y});
        if (ink)
            lines.last().second = y;
        inLine = ink;
    }
    return lines;
}
