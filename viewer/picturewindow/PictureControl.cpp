#include "viewer/picturewindow/PictureControl.h"

#include "engines/show/ZoomGeometry.h"

#include <QPaintEvent>
#include <QPainter>
#include <cmath>

PictureControl::PictureControl(QWidget* parent) : ClickLabel(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void PictureControl::setPicture(const QPixmap& picture)
{
    m_picture = picture;
    if (!m_stretch && !m_picture.isNull()) resize(m_picture.size());
    update();
}

void PictureControl::setStretch(bool on)
{
    m_stretch = on;
    if (!m_stretch && !m_picture.isNull()) resize(m_picture.size());
    update();
}

void PictureControl::place(const QRectF& r)
{
    m_placing = true;
    setGeometry(QRect(int(std::lround(r.left())), int(std::lround(r.top())), int(std::lround(r.width())),
                      int(std::lround(r.height()))));
    m_placing = false;
    m_place = r;
}

void PictureControl::moveEvent(QMoveEvent* e)
{
    ClickLabel::moveEvent(e);
    if (!m_placing) m_place = QRectF(geometry());
}

void PictureControl::resizeEvent(QResizeEvent* e)
{
    ClickLabel::resizeEvent(e);
    if (!m_placing) m_place = QRectF(geometry());
}

void PictureControl::paintEvent(QPaintEvent* e)
{
    if (m_picture.isNull()) return;
    QPainter p(this);
    p.setClipRect(e->rect());
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_stretch) {
        // Map the visible part back to the picture so a large zoom draws only what shows.
        const QRectF target = QRectF(e->rect()).intersected(QRectF(rect()));
        const double sx = m_picture.width() / double(width());
        const double sy = m_picture.height() / double(height());
        const QRectF source(target.left() * sx, target.top() * sy, target.width() * sx, target.height() * sy);
        p.drawPixmap(target, m_picture, source);
    } else {
        p.drawPixmap(0, 0, m_picture);
    }
}

bool PictureControl::zoom(Qt::MouseButton button, QPointF pos, QSizeF window, int& level,
                          const std::function<void()>& fit)
{
    std::optional<ZoomGeometry::Step> step;
    if (button == Qt::LeftButton) step = ZoomGeometry::zoomIn(level, m_place, pos, window);
    else if (button == Qt::RightButton) step = ZoomGeometry::zoomOut(level, m_place, pos, window);
    if (!step) return false;
    level = step->level;
    hide();
    setStretch(true);
    if (step->fitted) fit();
    else place(step->rect);
    show();
    return true;
}
