#pragma once
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

// Where the magnifier reads the pointer and the screen's pixels. The real source asks the
// primary screen; tests install a synthetic one.
class ScreenSource {
public:
    virtual ~ScreenSource() = default;
    // Pointer position in screen pixels.
    virtual QPoint cursor() const = 0;
    // Size of the primary screen in pixels.
    virtual QSize size() const = 0;
    // The screen's pixels in `r` (screen coordinates); a null image when capture fails.
    virtual QImage grab(const QRect& r) const = 0;

    static ScreenSource& instance();
    // Replaces the source (not owned); nullptr restores the real one.
    static void setInstance(ScreenSource* s);
};

// The primary screen through QScreen::grabWindow (works on X11; a native Wayland session
// gives null pictures, so nothing is drawn there).
class QtScreenSource : public ScreenSource {
public:
    QPoint cursor() const override;
    QSize size() const override;
    QImage grab(const QRect& r) const override;
};
