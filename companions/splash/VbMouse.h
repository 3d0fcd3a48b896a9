#pragma once
#include <Qt>

// Button and shift masks of the controls' mouse events: Button 1 left, 2 right, 4 middle;
// Shift 1 shift, 2 control, 4 alt.
namespace VbMouse {
inline int buttons(Qt::MouseButtons b)
{
    return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
}
inline int shift(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}
}
