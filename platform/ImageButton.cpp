#include "platform/ImageButton.h"
#include "platform/Artwork.h"
#include "platform/Clock.h"

#include <QMetaMethod>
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
    // The second press of a quick pair comes as a double click. A label that answers one has it in
    // place of that press, as the old system's image controls gave it; to any other it is a press
    // like the first, so each press on a button is a click.
    if (!isSignalConnected(QMetaMethod::fromSignal(&ClickLabel::doubleClicked))) {
        mousePressEvent(e);
        return;
    }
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
    // The pressed look is the button's: a click on it meanwhile goes to the button under it.
    const bool through = twin->testAttribute(Qt::WA_TransparentForMouseEvents);
    twin->setAttribute(Qt::WA_TransparentForMouseEvents);
    twin->show();
    twin->raise();
    Pause(ms);
    if (!guard)
        return;
    guard->hide();
    guard->setAttribute(Qt::WA_TransparentForMouseEvents, through);
}
