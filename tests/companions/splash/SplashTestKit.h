#pragma once
// Shared fixtures of the drawn-control tests: a fixed system colour table, a pinned font and
// pixel helpers.
#include "companions/splash/OleColor.h"

#include <QFont>
#include <QFontInfo>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

namespace kit {

// Plain colours the tests expect from the system indices.
inline OleColor::SystemTable fixedTable()
{
    OleColor::SystemTable t{};
    t.fill(qRgb(10, 20, 30));
    t[0x05] = qRgb(255, 255, 255);   // window
    t[0x08] = qRgb(0, 0, 0);         // window text
    t[0x0D] = qRgb(0, 0, 128);       // highlight
    t[0x0E] = qRgb(255, 255, 255);   // highlight text
    t[0x0F] = qRgb(192, 192, 192);   // button face
    t[0x10] = qRgb(128, 128, 128);   // button shadow
    t[0x11] = qRgb(109, 109, 109);   // grey text
    t[0x12] = qRgb(0, 0, 0);         // button text
    t[0x14] = qRgb(255, 255, 255);   // 3D highlight
    t[0x17] = qRgb(0, 0, 0);         // info text
    t[0x18] = qRgb(255, 255, 225);   // info background
    return t;
}

// DejaVu Sans at a fixed pixel size without antialiasing: every glyph pixel is one colour.
inline QFont pinnedFont(int px = 14, bool bold = false)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(px);
    f.setBold(bold);
    f.setStyleStrategy(QFont::NoAntialias);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

inline void requirePinnedFont()
{
    ASSERT_EQ(QFontInfo(pinnedFont()).family(), QStringLiteral("DejaVu Sans"));
}

inline QImage render(QWidget* w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

inline QRgb at(const QImage& img, int x, int y) { return img.pixel(x, y) | 0xFF000000u; }

// Bounding box of the pixels of one colour; empty when there are none.
inline QRect boxOf(const QImage& img, QRgb colour, QRect within = QRect())
{
    if (within.isNull())
        within = img.rect();
    int l = INT_MAX, t = INT_MAX, r = INT_MIN, b = INT_MIN;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if ((img.pixel(x, y) | 0xFF000000u) == (colour | 0xFF000000u)) {
                l = std::min(l, x); t = std::min(t, y);
                r = std::max(r, x); b = std::max(b, y);
            }
    return l == INT_MAX ? QRect() : QRect(QPoint(l, t), QPoint(r, b));
}

inline int countOf(const QImage& img, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += (img.pixel(x, y) | 0xFF000000u) == (colour | 0xFF000000u);
    return n;
}

inline QRgb rgbOf(uint32_t bgr) { return qRgb(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

}
