#include "platform/Picture.h"

#include "engines/show/LocalNames.h"
#include "platform/TextFiles.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <cmath>
#include <mutex>
#include <unistd.h>

namespace Picture {

namespace {

int toWhole(double v) { return int(std::nearbyint(v)); } // halves to even

// The file opened by its bytes (names need not be valid UTF-8); only a regular file, never
// waiting on a FIFO or opening a device.
bool openFile(QFile& f, const QString& path)
{
    if (path.isEmpty()) return false;
    const TextFiles::Opened opened = TextFiles::openRegular(LocalNames::encode(path));
    if (opened.outcome != TextFiles::ReadOutcome::Read) return false;
    const int fd = opened.fd;
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

void prepare(QImageReader& r, QFile& f)
{
    static std::once_flag limitSet;
    std::call_once(limitSet, [] { QImageReader::setAllocationLimit(kAllocationLimitMb); });
    r.setDevice(&f);
    r.setAutoTransform(false);
    r.setDecideFormatFromContent(true);
}

Header headerOf(QImageReader& r)
{
    Header h;
    if (!r.canRead()) return h;
    h.format = r.format();
    h.size = r.size();
    h.scaledDecode = r.supportsOption(QImageIOHandler::ScaledSize) && r.supportsOption(QImageIOHandler::ClipRect);
    if (!h.size.isValid()) {
        // A format whose header does not tell the size: measured by decoding it, within the
        // reader's allocation limit.
        const QImage img = r.read();
        if (img.isNull()) return h;
        h.size = img.size();
        h.scaledDecode = false;
    }
    if (h.size.isEmpty()) return h;
    const qint64 pixels = qint64(h.size.width()) * h.size.height();
    if (h.size.width() > kMaxSide || h.size.height() > kMaxSide || pixels > kMaxPixels ||
        (!h.scaledDecode && pixels > kMaxWholePixels)) {
        h.status = Status::TooLarge;
        return h;
    }
    h.status = Status::Ok;
    return h;
}

QImage overBackground(QImage img, const QColor& back)
{
    if (!img.hasAlphaChannel()) return img.convertToFormat(QImage::Format_RGB32);
    QImage out(img.size(), QImage::Format_RGB32);
    out.fill(back);
    QPainter p(&out);
    p.drawImage(0, 0, img);
    p.end();
    return out;
}

} // namespace

Header probe(const QString& path)
{
    QFile f;
    if (!openFile(f, path)) return {};
    QImageReader r;
    prepare(r, f);
    return headerOf(r);
}

qint64 decodeWork(const Header& h, const Request& r)
{
    const QSize natural = h.size;
    const QRect source = r.source.isEmpty() ? QRect(QPoint(0, 0), natural) : r.source;
    const qint64 sourcePixels = qint64(source.width()) * source.height();
    const qint64 outPixels = qint64(r.out.width()) * r.out.height();
    if (!h.scaledDecode) return sourcePixels + outPixels;
    // libjpeg decodes at n/8 of the natural size, the smallest n that covers the output;
    // reading the stream itself costs about an eighth of a full decode.
    int n = 1;
    while (n < 8 && (source.width() * n < r.out.width() * 8 || source.height() * n < r.out.height() * 8)) ++n;
    const qint64 natural8 = qint64(natural.width()) * natural.height() / 8;
    return sourcePixels * n * n / 64 + outPixels + natural8;
}

std::optional<QImage> decode(const Request& req)
{
    if (req.out.isEmpty()) return std::nullopt;
    const Header h = probe(req.path);
    if (h.status != Status::Ok) return std::nullopt;
    QFile f;
    if (!openFile(f, req.path)) return std::nullopt;
    QImageReader r;
    prepare(r, f);
    const QRect whole(QPoint(0, 0), h.size);
    const QRect source = req.source.isEmpty() ? whole : req.source.intersected(whole);
    if (source.isEmpty()) return std::nullopt;
    if (source != whole) r.setClipRect(source);
    // Only ever smaller: a larger output is scaled up after the decode, not by the reader.
    const QSize readSize(qMin(req.out.width(), source.width()), qMin(req.out.height(), source.height()));
    if (readSize != source.size()) r.setScaledSize(readSize);
    QImage img = r.read();
    if (img.isNull()) {
        qWarning("picture not decoded: %s: %s", qPrintable(req.path), qPrintable(r.errorString()));
        return std::nullopt;
    }
    if (img.size() != req.out) img = img.scaled(req.out, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return overBackground(std::move(img), req.back);
}

std::optional<QSize> naturalSize(const QString& path)
{
    const Header h = probe(path);
    if (h.status != Status::Ok) return std::nullopt;
    return h.size;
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
    if (canvas.width() <= 0 || canvas.height() <= 0) return std::nullopt;
    const auto natural = naturalSize(path);
    if (!natural) return std::nullopt;
    const QRect target = placement(*natural, canvas, keepAspect);
    if (target.isEmpty()) return std::nullopt;
    const auto src = decode({path, target.size(), QRect(), back});
    if (!src) return std::nullopt;
    if (target == QRect(QPoint(0, 0), canvas)) return src;
    QImage out(canvas, QImage::Format_RGB32);
    out.fill(back);
    QPainter p(&out);
    p.drawImage(target.topLeft(), *src);
    p.end();
    return out;
}

std::optional<QImage> load(const QString& path, const QColor& back)
{
    const auto size = naturalSize(path);
    if (!size) return std::nullopt;
    return render(path, *size, back, false);
}

std::optional<QImage> readWhole(const QString& path, bool upright)
{
    if (probe(path).status != Status::Ok) return std::nullopt;
    QFile f;
    if (!openFile(f, path)) return std::nullopt;
    QImageReader r;
    prepare(r, f);
    r.setAutoTransform(upright);
    QImage img = r.read();
    if (img.isNull()) return std::nullopt;
    return img;
}

} // namespace Picture
