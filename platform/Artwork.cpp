#include "platform/Artwork.h"

#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

namespace {
bool isSvg(const QString& path) { return path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive); }
}

QPixmap drawArtwork(const QString& path, QSize size, const QColor& back)
{
    if (path.isEmpty() || size.isEmpty())
        return QPixmap();
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(back);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (isSvg(path))
        QSvgRenderer(path).render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
    else
        p.drawImage(QRect(QPoint(0, 0), size), QImage(path));
    p.end();
    return QPixmap::fromImage(img);
}

QSize artworkSize(const QString& path)
{
    if (isSvg(path))
        return QSvgRenderer(path).defaultSize();
    return QImageReader(path).size();
}
