#pragma once
#include <QWidget>

namespace Window {
// The helper object of type T that `w` has been given, or none.
template <class T>
T* attachedIfAny(const QWidget* w)
{
    for (QObject* child : w->children())
        if (auto* t = dynamic_cast<T*>(child))
            return t;
    return nullptr;
}

// The helper object of type T that `w` has: made with `w` as its parent the first time it is
// asked for, and gone with `w`. T is made from the widget (`explicit T(QWidget*)`).
template <class T>
T* attached(QWidget* w)
{
    if (T* t = attachedIfAny<T>(w))
        return t;
    return new T(w);
}
}
