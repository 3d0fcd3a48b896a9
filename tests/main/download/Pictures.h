#pragma once
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

// A tiny PNG of one colour: a picture the download window can show.
inline QByteArray png(const QColor& c)
{
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(c);
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return b.data();
}
