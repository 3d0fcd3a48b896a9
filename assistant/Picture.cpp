#include "assistant/Picture.h"

#include "platform/Geometry.h"

#include <QPainter>
#include <QSvgRenderer>

Picture::Picture(QWidget* parent, const QString& picture) : QWidget(parent)
{
    setPicture(picture);
}

void Picture::setPicture(const QString& path)
{
    m_picture = path;
    m_cache = QPixmap();
    update();
}

void Picture::resizeEvent(QResizeEvent* e)
{
    m_cache = QPixmap();
    QWidget::resizeEvent(e);
}

void Picture::paintEvent(QPaintEvent*)
{
    if (m_picture.isEmpty() || width() <= 0 || height() <= 0) return;
    if (m_cache.isNull() || m_cache.size() != size()) {
        if (m_picture.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
            QImage img(size(), QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::transparent);
            QSvgRenderer svg(m_picture);
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            svg.render(&p, QRectF(QPointF(0, 0), QSizeF(size())));
            p.end();
            m_cache = QPixmap::fromImage(img);
        } else {
            m_cache = QPixmap(m_picture).scaled(size(), Qt::IgnoreAspectRatio,
                                                Qt::SmoothTransformation);
        }
    }
    QPainter p(this);
    p.drawPixmap(0, 0, m_cache);
}

LineItem::LineItem(QWidget* panel, int x1, int y1, int x2, int y2)
    : QWidget(panel), m_from(x1, y1), m_to(x2, y2)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    const QRect box = QRect(QPoint(tw(qMin(x1, x2)), tw(qMin(y1, y2))),
                            QPoint(tw(qMax(x1, x2)), tw(qMax(y1, y2))))
                          .adjusted(-2, -2, 2, 2);
    setGeometry(box);
}

void LineItem::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 0, 0), 2, Qt::SolidLine, Qt::RoundCap));
    const QPoint origin = pos();
    p.drawLine(QPoint(tw(m_from.x()), tw(m_from.y())) - origin,
               QPoint(tw(m_to.x()), tw(m_to.y())) - origin);
}
