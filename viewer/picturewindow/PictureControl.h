#pragma once
#include "platform/ImageButton.h"
#include "platform/Picture.h"

#include <QPixmap>
#include <functional>

class PictureLoader;

// The picture of a viewer window: stretched to its own size, or (stretching off) at the
// picture's own size. Only the part on screen is drawn, so a zoomed picture costs no more
// than a fitted one.
//
// A picture loaded from a file is decoded at the size it is shown at, never larger: a quick
// decode in place, a large one on the decoders' threads (PictureLoader), the window's thread
// never waiting for it. When the control later shows more screen pixels than it holds (a
// zoom, a larger window, a picture at its own size bigger than the screen), the part on
// screen is decoded again at the pixels it needs, at most the file's own.
class PictureControl final : public ClickLabel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PictureControl)
public:
    explicit PictureControl(QWidget* parent = nullptr);
    ~PictureControl() override;

    using Done = std::function<void(bool)>;
    // Loads `path` to show it `out` pixels large. The header is read at once: a picture
    // refused or unreadable by it gives its status back and `done` is never called. Otherwise
    // `done(true)` runs once the picture is on (inside this call for a quick decode), or
    // `done(false)` when its data could not be decoded; a later load cancels an earlier one.
    Picture::Status load(const QString& path, QSize out, Done done);
    // A picture decoded elsewhere (a slide decoded ahead) from `path` of natural size `natural`.
    void setDecoded(const QImage& image, const QString& path, QSize natural);
    // A picture with no file behind it (never decoded again).
    void setPicture(const QPixmap& picture);
    const QPixmap& picture() const { return m_picture; }
    bool hasPicture() const { return !m_picture.isNull(); }
    // The file's natural size (the size with stretching off); empty without a file.
    QSize natural() const { return m_natural; }
    // The file of the picture on screen; "" without one (a load under way does not count).
    QString path() const { return m_path; }
    // A load or a finer decode is under way.
    bool decoding() const;
    void setStretch(bool on);
    bool stretch() const { return m_stretch; }
    // The geometry in floating point, as the zoom computes it.
    void place(const QRectF& r);
    QRectF placeF() const { return m_place; }
    // Mouse zoom on this picture in a window of `window` size: left doubles, right halves
    // (ZoomGeometry); `level` moves with it, and back at level 0 `fit` places the picture.
    // False when the press changes nothing.
    bool zoom(Qt::MouseButton button, QPointF pos, QSizeF window, int& level, const std::function<void()>& fit);

    // The finer decode the part on screen needs now: source part (natural pixels) and output
    // size; nullopt when the pixels held suffice.
    struct Wanted {
        QRect source;   // empty: the whole picture
        QSize out;
        bool operator==(const Wanted&) const = default;
    };
    std::optional<Wanted> wanted() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void setShown(const QPixmap& picture);
    void scheduleRefine();
    void refine();
    QSize shownSize() const;

    PictureLoader* m_loader;
    QPixmap m_picture;
    QPixmap m_detail;           // a finer decode of m_detailPart
    QRectF m_detailPart;        // in the control's own pixels at the time of the decode
    QSize m_detailFor;          // the control's size m_detailPart refers to
    QString m_path;
    QSize m_natural;
    quint64 m_loadId = 0;
    quint64 m_refineId = 0;
    bool m_refineQueued = false;
    bool m_stretch = true;
    QRectF m_place;
    bool m_placing = false;
};
