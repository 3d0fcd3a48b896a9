#include "platform/ImageButton.h"
#include "platform/Artwork.h"
#include "platform/Clock.h"

#include <QMouseEvent>
#include <QPointer>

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
    const QSize target = m_stretch && !size().isEmpty() ? size() : artworkSize(m_picture);
    QPixmap pm = drawArtwork(m_picture, target * dpr);
    pm.setDevicePixelRatio(dpr);
    setPixmap(pm);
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
