/*
 * Maps scroll values to list indices and boxes to places: with 13 pictures the maximum is 1, where
 * indices 1 to 12 show.
 */
#include "engines/show/ThumbPaging.h"

namespace ThumbPaging {

ScrollBar scrollBar(int count)
{
    if (count <= kBoxes) return {false, 0};
    return {true, count - kBoxes};
}

QVector<int> page(int value, int count)
{
    QVector<int> out;
    for (int i = value; i < count && out.size() < kBoxes; ++i)
        if (i >= 0) out << i;
    return out;
}

int boxLeft(int box) { return 60 + 1620 * (box % 4); }
int boxTop(int box) { return 60 + 1680 * (box / 4); }
}
