#pragma once
#include "companions/magnifier/ScreenSource.h"

// A drawn stand-in for the screen: a small desktop with a window and some text. Used for the
// screenshot scene, where no real screen exists.
class SampleScreen : public ScreenSource {
public:
    SampleScreen(QSize size, QPoint cursor);
    QPoint cursor() const override { return m_cursor; }
    QSize size() const override { return m_image.size(); }
    QImage grab(const QRect& r) const override { return m_image.copy(r); }
    const QImage& image() const { return m_image; }
private:
    QImage m_image;
    QPoint m_cursor;
};
