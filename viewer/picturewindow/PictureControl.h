#pragma once
#include "platform/ImageButton.h"

#include <QPixmap>
#include <functional>

// The picture of a viewer window: stretched to its own size, or (stretching off) taking the
// picture's own size. Only the part on screen is drawn, so a zoomed picture costs no more
// than a fitted one.
class PictureControl final : public ClickLabel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PictureControl)
public:
    explicit PictureControl(QWidget* parent = nullptr);
    void setPicture(const QPixmap& picture);
    const QPixmap& picture() const { return m_picture; }
    bool hasPicture() const { return !m_picture.isNull(); }
    void setStretch(bool on);
    bool stretch() const { return m_stretch; }
    // The geometry in floating point, as the zoom computes it.
    void place(const QRectF& r);
    QRectF placeF() const { return m_place; }
    // Mouse zoom on this picture in a window of `window` size: left doubles, right halves
    // (ZoomGeometry); `level` moves with it, and back at level 0 `fit` places the picture.
    // False when the press changes nothing.
    bool zoom(Qt::MouseButton button, QPointF pos, QSizeF window, int& level, const std::function<void()>& fit);
protected:
    void paintEvent(QPaintEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
private:
    QPixmap m_picture;
    bool m_stretch = true;
    QRectF m_place;
    bool m_placing = false;
};
