#include "assistant/PictureBox.h"

#include "platform/Artwork.h"
#include "platform/Geometry.h"

#include <QPainter>

PictureBox::PictureBox(QWidget* parent, const QString& picture) : QWidget(parent)
{
    setPicture(picture);
}

void PictureBox::setPicture(const QString& path)
{
    m_picture = path;
    m_cache = QPixmap();
    update();
}

void PictureBox::resizeEvent(QResizeEvent* e)
{
    m_cache = QPixmap();
    QWidget::resizeEvent(e);
}

void PictureBox::paintEvent(QPaintEvent*)
{
    if (m_picture.isEmpty() || width() <= 0 || height() <= 0) return;
    if (m_cache.isNull() || m_cache.size() != size())
        m_cache = drawArtwork(m_picture, size());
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
