#pragma once
#include <QVector>

// The thumbnail page: twelve boxes, four across and three down, over a list that the scroll
// bar moves through one picture at a time.
namespace ThumbPaging {

inline constexpr int kBoxes = 12;

// The scroll bar: hidden for 12 pictures or fewer, else its maximum is count - 12.
struct ScrollBar {
    bool visible = false;
    int maximum = 0;
    bool operator==(const ScrollBar&) const = default;
};
ScrollBar scrollBar(int count);

// The list indices the boxes 0.. show at scroll value `value` (fewer than 12 at the end).
QVector<int> page(int value, int count);

// Box i's place in twips: columns 60, 1680, 3300, 4920; rows 60, 1740, 3420.
int boxLeft(int box);
int boxTop(int box);
}
