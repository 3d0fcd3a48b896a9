#pragma once
#include <QRect>

class QWidget;

// The logical place and size of a control in twips, as the form defines it. The widget's
// pixel geometry follows through tw(); rules that compare sizes read the twips kept here.
namespace TwipsGeometry {
void place(QWidget* w, int left, int top, int width, int height);
QRect logical(const QWidget* w);   // left, top, width, height in twips
int left(const QWidget* w);
int top(const QWidget* w);
int width(const QWidget* w);
int height(const QWidget* w);
void setLeft(QWidget* w, int twips);
void setTop(QWidget* w, int twips);
void setWidth(QWidget* w, int twips);
void setHeight(QWidget* w, int twips);
// A window's kept place in twips, `left` and `top`, after the window moved: it follows where the
// window manager shows the frame (the user moved it), and stays where that is already the kept
// place in pixels (a move of ours set it); unchanged while the window is not shown, and while it
// stands where it was put for the place asked (Window::askedFrame), also where a screen too small
// for that place shows it elsewhere: the place asked comes back on a screen that holds it.
void followShownPlace(const QWidget* window, int& left, int& top);
}
