#include "platform/Picture.h"

#include <QImageReader>
#include <QPainter>
#include <cmath>

namespace Picture {

namespace {

int toWhole(double v) { return int(std::nearbyint(v)); } // halves to even

QImageReader* openReader(QImageReader& r, const QString& path)
{
    r.setFileName(path);
    r.setAutoTransform(false);
    r.setDecideFormatFromContent(true);
    return &r;
}

} // namespace

std::optional<QSize> naturalSize(const QString& path)
{
    QImageReader r;
    openReader(r, path);
    if (!r.canRead()) return std::nullopt;
    QSize s = r.size();
    if (!s.isValid()) {
        const QImage img = r.read();
        if (img.isNull()) return std::nullopt;
        s = img.size();
    }
    return s;
}

QRect placement(QSize image, QSize canvas, bool keepAspect)
{
    const int w = canvas.width();
    const int h = canvas.height();
    if (!keepAspect || image.width() <= 0 || image.height() <= 0) return QRect(0, 0, w, h);
    const double imageRatio = double(image.width()) / double(image.height());
    const double canvasRatio = double(w) / double(h);
    int dw = 0;
    int dh = 0;
    if (canvasRatio < imageRatio) {
        dw = w;
        dh = toWhole(double(w) / imageRatio);
    } else {
        dh = h;
        dw = toWhole(double(h) * imageRatio);
    }
    return QRect(toWhole((w - dw) / 2.0), toWhole((h - dh) / 2.0), dw, dh);
}

std::optional<QImage> render(const QString& path, QSize canvas, const QColor& back, bool keepAspect)
{
    QImageReader r;
    openReader(r, path);
    if (!r.canRead()) return std::nullopt;
    QSize natural = r.size();
    QImage src;
    if (!natural.isValid()) {
        src = r.read();
        if (src.isNull()) return std::nullopt;
        natural = src.size();
    }
    if (canvas.width() <= 0 || canvas.height() <= 0) return std::nullopt;
    const QRect target = placement(natural, canvas, keepAspect);
    if (src.isNull()) {
        // Decode straight to the drawn size when it is smaller: JPEG then decodes at a
        // reduced scale, which is much faster than decoding the full picture.
        if (target.width() < natural.width() && target.height() < natural.height()
            && !target.isEmpty())
            r.setScaledSize(target.size());
        src = r.read();
        if (src.isNull()) return std::nullopt;
    }

    QImage out(canvas, QImage::Format_RGB32);
    out.fill(back);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.setRenderHint(QPainter::Antialiasing, true);
    if (src.size() == target.size())
        p.drawImage(target.topLeft(), src);
    else
        p.drawImage(target, src.scaled(target.size(), Qt::IgnoreAspectRatio,
                                       Qt::SmoothTransformation));
    p.end();
    return out;
}

std::optional<QImage> load(const QString& path, const QColor& back)
{
    const auto size = naturalSize(path);
    if (!size) return std::nullopt;
    return render(path, *size, back, false);
}

} // namespace Picture
