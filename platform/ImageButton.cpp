#include "platform/ImageButton.h"
#include "platform/Clock.h"

#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QSvgRenderer>

ClickLabel::ClickLabel(QWidget* parent) : QLabel(parent) {}

ClickLabel::ClickLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

void ClickLabel::mousePressEvent(QMouseEvent* e)
{
    m_pressedInside = e->button() == Qt::LeftButton;
    emit mousePressed(e->button(), e->position().toPoint());
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* e)
{
    const bool click = m_pressedInside && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    m_pressedInside = false;
    QPointer<ClickLabel> self(this);
    emit mouseReleased(e->button(), e->position().toPoint());
    if (click && self)
        emit clicked();
}

void ClickLabel::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        emit doubleClicked();
}

void ClickLabel::mouseMoveEvent(QMouseEvent* e) { emit mouseMoved(e->position().toPoint()); }

ImageButton::ImageButton(QWidget* parent, const QString& picture) : ClickLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
    setAlignment(Qt::AlignCenter);
    setPicture(picture);
}

void ImageButton::setPicture(const QString& path)
{
    m_picture = path;
    render();
}

void ImageButton::setStretch(bool on)
{
    m_stretch = on;
    render();
}

void ImageButton::resizeEvent(QResizeEvent* e)
{
    ClickLabel::resizeEvent(e);
    render();
}

void ImageButton::render()
{
    if (m_picture.isEmpty()) {
        setPixmap(QPixmap());
        return;
    }
    const qreal dpr = devicePixelRatioF();
    QSize target = size();
    if (m_picture.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        QSvgRenderer svg(m_picture);
        if (!m_stretch || target.isEmpty())
            target = svg.defaultSize();
        QPixmap pm(target * dpr);
        pm.setDevicePixelRatio(dpr);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        svg.render(&p, QRectF(QPointF(0, 0), QSizeF(target)));
        p.end();
        setPixmap(pm);
    } else {
        QPixmap pm(m_picture);
        if (m_stretch && !target.isEmpty() && !pm.isNull())
            pm = pm.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        setPixmap(pm);
    }
}

void ImageButton::showPressed(QWidget* twin, int ms)
{
    if (!twin)
        return;
    QPointer<QWidget> guard(twin);
    twin->show();
    twin->raise();
    Pause(ms);
    if (guard)
        guard->hide();
}
