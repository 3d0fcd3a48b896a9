/*
 * Shows one picture in a control and decodes it again when its size or place calls for more
 * pixels. load reads the header, then decodes at once or through the loader; the result reaches
 * setDecoded, which keeps the path and natural size. Changes of picture, position or size queue
 * refine, which asks wanted whether the pixels at hand are enough. paintEvent draws m_picture and,
 * over it, the sharper m_detail. A picture given through setPicture has no path, so it is not
 * refined.
 */
#include "viewer/picturewindow/PictureControl.h"

#include "engines/show/ZoomGeometry.h"
#include "platform/PictureLoader.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cmath>

PictureControl::PictureControl(QWidget* parent) : ClickLabel(parent), m_loader(new PictureLoader(this))
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

PictureControl::~PictureControl() = default;

bool PictureControl::decoding() const { return m_loader->pending() > 0; }

// The file's size wins over the decoded one: a 4000 x 3000 file decoded at 800 x 600 still counts
// as 4000 x 3000.
QSize PictureControl::shownSize() const
{
    if (!m_natural.isEmpty()) return m_natural;
    return m_picture.size();
}

void PictureControl::setShown(const QPixmap& picture)
{
    m_picture = picture;
    m_detail = QPixmap();
    if (!m_stretch && !m_picture.isNull()) resize(shownSize());
    update();
    scheduleRefine();
}

void PictureControl::setPicture(const QPixmap& picture)
{
    m_loader->cancelAll();
    m_path.clear();
    m_natural = QSize();
    setShown(picture);
}

void PictureControl::setDecoded(const QImage& image, const QString& path, QSize natural)
{
    m_loader->cancelAll();
    m_path = path;
    m_natural = natural;
    setShown(QPixmap::fromImage(image));
}

// Ok means that the header was read, not that the picture was decoded; that result goes to done.
// For a quick picture done runs before load returns, and when the header fails it does not run at
// all. A failed decode leaves the former picture in place.
Picture::Status PictureControl::load(const QString& path, QSize out, Done done)
{
    m_loader->cancelAll();
    const Picture::Header h = Picture::probe(path);
    if (h.status != Picture::Status::Ok) return h.status;
    const Picture::Request request{path, out.isEmpty() ? h.size : out, QRect(), Qt::white};
    auto finish = [this, path, natural = h.size, done](std::optional<QImage> image) {
        if (image) setDecoded(*image, path, natural);
        if (done) done(bool(image));
    };
    if (PictureLoader::quick(h, request)) finish(Picture::decode(request));
    else m_loadId = m_loader->start(request, finish);
    return Picture::Status::Ok;
}

void PictureControl::setStretch(bool on)
{
    m_stretch = on;
    if (!m_stretch && !m_picture.isNull()) resize(shownSize());
    update();
}

// The widget gets whole pixels, m_place the exact rectangle: left 10.4 and width 100.6 give a
// widget at 10, 101 wide.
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
    scheduleRefine();
}

void PictureControl::resizeEvent(QResizeEvent* e)
{
    ClickLabel::resizeEvent(e);
    if (!m_placing) m_place = QRectF(geometry());
    scheduleRefine();
}

std::optional<PictureControl::Wanted> PictureControl::wanted() const
{
    if (m_path.isEmpty() || m_natural.isEmpty() || m_picture.isNull() || width() <= 0 || height() <= 0)
        return std::nullopt;
    QRect visible = rect();
    if (const QWidget* p = parentWidget()) visible &= p->rect().translated(-pos());
    if (visible.isEmpty()) return std::nullopt;
    // Picture pixels per screen pixel needed: the screen's, but never more than the file has.
    const double needX = std::min(1.0, m_natural.width() / double(width()));
    const double needY = std::min(1.0, m_natural.height() / double(height()));
    // A 4000 wide file in a control 1000 wide needs 1 picture pixel per screen pixel; decoded 800
    // wide it has 0.8, so a new decode is due. In a control 8000 wide the need is 0.5, all that
    // the file holds.
    double haveX = m_picture.width() / double(width());
    double haveY = m_picture.height() / double(height());
    if (!m_detail.isNull() && m_detailFor == size() && m_detailPart.contains(QRectF(visible))) {
        haveX = m_detail.width() / m_detailPart.width();
        haveY = m_detail.height() / m_detailPart.height();
    }
    if (haveX >= needX * 0.98 && haveY >= needY * 0.98) return std::nullopt;
    const double sx = m_natural.width() / double(width());
    const double sy = m_natural.height() / double(height());
    const QRect whole(QPoint(0, 0), m_natural);
    QRect source = QRectF(visible.left() * sx, visible.top() * sy, visible.width() * sx, visible.height() * sy)
                       .toAlignedRect() & whole;
    const QSize out(std::min(visible.width(), source.width()), std::min(visible.height(), source.height()));
    if (visible == rect()) source = QRect();
    if (out.isEmpty()) return std::nullopt;
    return Wanted{source, out};
}

void PictureControl::scheduleRefine()
{
    // Several moves and resizes in a row lead to one refine, run once control is back in the event
    // loop.
    if (m_refineQueued || m_path.isEmpty()) return;
    m_refineQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_refineQueued = false;
        refine();
    });
}

void PictureControl::refine()
{
    if (m_loader->pending() > 0 && m_refineId == 0) return;   // the first decode is still coming
    const auto w = wanted();
    if (!w) return;
    m_loader->cancel(m_refineId);
    // Kept to compare with on arrival: a result for another size is dropped, as its part no longer
    // matches the control's pixels.
    const QSize forSize = size();
    const QRect whole(QPoint(0, 0), m_natural);
    const QRect src = w->source.isEmpty() ? whole : w->source;
    // The part in the control's pixels, as decoded (the source rounded outward).
    const QRectF part(src.left() * width() / double(m_natural.width()), src.top() * height() / double(m_natural.height()),
                      src.width() * width() / double(m_natural.width()), src.height() * height() / double(m_natural.height()));
    const bool wholePicture = w->source.isEmpty();
    m_refineId = m_loader->start({m_path, w->out, w->source, Qt::white},
                                 [this, part, forSize, wholePicture](std::optional<QImage> image) {
        m_refineId = 0;
        if (!image || size() != forSize) return;
        // A whole picture replaces m_picture, so the detail can go; a part is laid over the
        // coarser picture, which still covers the rest.
        if (wholePicture) {
            m_picture = QPixmap::fromImage(*image);
            m_detail = QPixmap();
        } else {
            m_detail = QPixmap::fromImage(*image);
            m_detailPart = part;
            m_detailFor = forSize;
        }
        update();
    });
}

void PictureControl::paintEvent(QPaintEvent* e)
{
    if (m_picture.isNull()) return;
    QPainter p(this);
    p.setClipRect(e->rect());
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Map the visible part back to the picture so a large zoom draws only what shows.
    const QRectF target = QRectF(e->rect()).intersected(QRectF(rect()));
    const double sx = m_picture.width() / double(width());
    const double sy = m_picture.height() / double(height());
    p.drawPixmap(target, m_picture, QRectF(target.left() * sx, target.top() * sy, target.width() * sx, target.height() * sy));
    // m_detailPart is in pixels of the size it was made for; at another size the detail would land
    // in the wrong place.
    if (!m_detail.isNull() && m_detailFor == size()) {
        const QRectF t = target.intersected(m_detailPart);
        if (!t.isEmpty()) {
            const double dx = m_detail.width() / m_detailPart.width();
            const double dy = m_detail.height() / m_detailPart.height();
            p.drawPixmap(t, m_detail, QRectF((t.left() - m_detailPart.left()) * dx, (t.top() - m_detailPart.top()) * dy,
                                             t.width() * dx, t.height() * dy));
        }
    }
}

// Returns false, with level and control untouched, for other buttons or when ZoomGeometry gives no
// step. Otherwise level takes the new value, and the caller's fit sets the geometry when the step
// ends at the fitted view.
bool PictureControl::zoom(Qt::MouseButton button, QPointF pos, QSizeF window, int& level,
                          const std::function<void()>& fit)
{
    std::optional<ZoomGeometry::Step> step;
    if (button == Qt::LeftButton) step = ZoomGeometry::zoomIn(level, m_place, pos, window);
    else if (button == Qt::RightButton) step = ZoomGeometry::zoomOut(level, m_place, pos, window);
    if (!step) return false;
    level = step->level;
    hide();
    // Stretch has to be on, or the next setShown would resize the control to the picture's own
    // size.
    setStretch(true);
    if (step->fitted) fit();
    else place(step->rect);
    show();
    return true;
}
