/*
 * Paints and saves a synthetic JPEG whose blue and orange gradient ends bench/footprint.cpp looks
 * for on screen.
 */
#pragma once
#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <QSize>
#include <QString>

// A photo-like JPEG: a gradient crossed by lines, at quality 90.
inline bool makePhoto(const QString& path, QSize size)
{
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(40, 120, 200));
    g.setColorAt(1, QColor(230, 160, 60));
    p.fillRect(img.rect(), g);
    p.setPen(QPen(Qt::black, 7));
    // Every line passes through the image's centre, from x to width - x; a width of 6000 gives 62
    // lines.
    for (int x = 0; x < size.width(); x += 97) p.drawLine(x, 0, size.width() - x, size.height());
    p.end();
    return img.save(path, "JPEG", 90);
}
