/*
 * Turns a picture file into pixels in two passes: the header is read first to learn size and
 * format and to refuse what is too big, then the file is opened again and decoded. probe() is the
 * first pass, and decode() runs it before its own. render() fits the natural size onto a canvas
 * with placement() and has decode() fill that rectangle; load() is render() on a canvas of the
 * natural size. Calls share only the mutex behind largeDecodeTurn() and the process-wide limits
 * that prepare() sets once.
 */
#include "platform/Picture.h"

#include "engines/show/LocalNames.h"
#include "platform/TextFiles.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <cmath>
#include <malloc.h>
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
    // From a successful open on, the QFile owns the descriptor and closes it; after a failed one
    // it is closed here by hand.
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

void prepare(QImageReader& r, QFile& f)
{
    static std::once_flag limitSet;
    std::call_once(limitSet, [] {
        QImageReader::setAllocationLimit(kAllocationLimitMb);
        // A fixed bound also stops glibc from raising it each time a large block is freed.
        mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
    });
    // The reader does not own the device, so `f` must outlive `r`: callers declare the file first.
    r.setDevice(&f);
    r.setAutoTransform(false);
    r.setDecideFormatFromContent(true);
}

// The smallest n for which libjpeg's decode at n/8 covers `out` from `source`.
int jpegEighths(QSize source, QSize out)
{
    // A source of 4000x3000 for an output of 1000x750 gives 2, as 4000 * 2 reaches 1000 * 8. An
    // output larger than the source stops at 8, the full size.
    int n = 1;
    while (n < 8 && (source.width() * n < out.width() * 8 || source.height() * n < out.height() * 8)) ++n;
    return n;
}

// A progressive JPEG's coefficients, which its decoder holds for the whole picture whatever
// the output's size (2 bytes each, 64 to a block of each component); 0 for any other JPEG.
// The markers are walked from the start to the frame header.
qint64 progressiveJpegBytes(QFile& f)
{
    auto byteAt = [](const QByteArray& b, int i) { return int(uchar(b.at(i))); };
    if (!f.seek(0) || f.read(2) != QByteArray("\xff\xd8", 2)) return 0;
    qint64 at = 2;
    // The bound ends the walk on a file made of endless tiny segments or fill bytes.
    for (int segments = 0; segments < 1000; ++segments) {
        if (!f.seek(at)) return 0;
        const QByteArray m = f.read(4);
        if (m.size() < 4 || byteAt(m, 0) != 0xff) return 0;
        const int marker = byteAt(m, 1);
        if (marker == 0xff) {   // fill byte
            ++at;
            continue;
        }
        // The length is big-endian and counts its own two bytes: hence the minimum of 2, the
        // payload of length - 2, and the step of 2 + length to the next marker.
        const int length = byteAt(m, 2) << 8 | byteAt(m, 3);
        if (length < 2) return 0;
        // C4, C8 and CC lie within the range of frame markers but start no frame.
        const bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame) {
            if (marker != 0xc2 && marker != 0xc6 && marker != 0xca && marker != 0xce) return 0;
            const QByteArray sof = f.read(length - 2);
            if (sof.size() < 6) return 0;
            const int height = byteAt(sof, 1) << 8 | byteAt(sof, 2);
            const int width = byteAt(sof, 3) << 8 | byteAt(sof, 4);
            const int components = byteAt(sof, 5);
            // Six fixed bytes (precision, height, width, component count) come before three bytes
            // per component, whose middle one packs the sampling factors: horizontal in the high
            // half, vertical in the low.
            if (sof.size() < 6 + 3 * components) return 0;
            int hMax = 1, vMax = 1;
            for (int c = 0; c < components; ++c) {
                hMax = std::max(hMax, byteAt(sof, 7 + 3 * c) >> 4);
                vMax = std::max(vMax, byteAt(sof, 7 + 3 * c) & 15);
            }
            qint64 bytes = 0;
            for (int c = 0; c < components; ++c) {
                const int h = std::max(1, byteAt(sof, 7 + 3 * c) >> 4);
                const int v = std::max(1, byteAt(sof, 7 + 3 * c) & 15);
                // Both divisions round up to whole blocks. For 4000x3000 with factors 2x2, 1x1,
                // 1x1 the first component has 500 * 375 blocks and the others 250 * 188 each:
                // 36,032,000 bytes in all.
                const qint64 across = (qint64(width) * h / hMax + 7) / 8;
                const qint64 down = (qint64(height) * v / vMax + 7) / 8;
                bytes += across * down * 64 * 2;
            }
            return bytes;
        }
        // End of image or start of scan before any frame header: there is no size to work from.
        if (marker == 0xd9 || marker == 0xda) return 0;
        at += 2 + length;
    }
    return 0;
}

Header headerOf(QImageReader& r)
{
    Header h;
    if (!r.canRead()) return h;
    h.format = r.format();
    h.size = r.size();
    // Both options are needed, since decode() may set a clip and a scaled size on the same reader.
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
    // Widened before multiplying: the sides are not yet checked and their product could overflow
    // an int.
    const qint64 pixels = qint64(h.size.width()) * h.size.height();
    if (h.size.width() > kMaxSide || h.size.height() > kMaxSide || pixels > kMaxPixels ||
        (!h.scaledDecode && pixels > kMaxWholePixels)) {
        h.status = Status::TooLarge;
        return h;
    }
    if (!h.scaledDecode) h.wholeBytes = pixels * 4;
    h.status = Status::Ok;
    return h;
}

QImage overBackground(QImage img, const QColor& back)
{
    // Without alpha nothing of `back` can show through, so a conversion is enough; both ways end
    // in RGB32.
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
    Header h = headerOf(r);
    // Done last because it moves the position of the file the reader works on; `r` is not used
    // afterwards.
    if (h.status == Status::Ok && h.scaledDecode && h.format == "jpeg") h.wholeBytes = progressiveJpegBytes(f);
    return h;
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
    const int n = jpegEighths(source.size(), r.out);
    const qint64 natural8 = qint64(natural.width()) * natural.height() / 8;
    // 4000x3000 shown at 1000x750 has n = 2: 750,000 + 750,000 + 1,500,000 = 3,000,000, over
    // kQuickWork.
    return sourcePixels * n * n / 64 + outPixels + natural8;
}

qint64 decodeBytes(const Header& h, const Request& r)
{
    const QRect source = r.source.isEmpty() ? QRect(QPoint(0, 0), h.size) : r.source;
    const qint64 out = qint64(r.out.width()) * r.out.height() * 4;
    if (!h.scaledDecode) return h.wholeBytes + out;
    const int n = jpegEighths(source.size(), r.out);
    // The same 4000x3000 at 1000x750, as a baseline JPEG, needs 3,000,000 bytes for the reduced
    // pixels and 3,000,000 for the output, well under kLargeDecodeBytes.
    return h.wholeBytes + qint64(source.width()) * source.height() * n * n / 64 * 4 + out;
}

std::unique_lock<std::mutex> largeDecodeTurn()
{
    // Not recursive: a thread that holds the turn must not ask for it again.
    static std::mutex turn;
    return std::unique_lock<std::mutex>(turn);
}

std::optional<QImage> decode(const Request& req, const std::function<bool()>& wanted)
{
    if (req.out.isEmpty()) return std::nullopt;
    const Header h = probe(req.path);
    if (h.status != Status::Ok) return std::nullopt;
    // Stays empty for a small decode. Declared before the file, reader and image, so a turn taken
    // is kept until scaling and background are done too.
    std::unique_lock<std::mutex> turn;
    if (decodeBytes(h, req) > kLargeDecodeBytes) {
        turn = largeDecodeTurn();
        if (wanted && !wanted()) return std::nullopt;
    }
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
    // The size applies to the clipped part, each side limited on its own: a 2000x1000 source for a
    // 500x4000 output is read at 500x1000 and stretched below.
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
    // The side that limits the fit takes the canvas's full length. A 4000x3000 picture on
    // 1920x1080 is limited by height: 1440x1080, placed at x = 240.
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
    // A very thin picture can round to nothing: 10000x1 on a 100x100 canvas gets a height of 0.
    if (target.isEmpty()) return std::nullopt;
    const auto src = decode({path, target.size(), QRect(), back});
    if (!src) return std::nullopt;
    // The picture covers the canvas, so no second image is needed.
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
    // Canvas and picture have the same size, so ignoring proportions distorts nothing.
    return render(path, *size, back, false);
}

std::optional<QImage> readWhole(const QString& path, bool upright)
{
    const Header h = probe(path);
    if (h.status != Status::Ok) return std::nullopt;
    std::unique_lock<std::mutex> turn;
    // At natural size this counts at least 8 bytes a pixel, decoded and output, so a picture over
    // 8,388,608 pixels waits its turn.
    if (decodeBytes(h, {path, h.size, QRect(), Qt::white}) > kLargeDecodeBytes) turn = largeDecodeTurn();
    QFile f;
    if (!openFile(f, path)) return std::nullopt;
    QImageReader r;
    prepare(r, f);
    // Must follow prepare(), which turns it off. A quarter turn swaps the sides compared with the
    // size probe() gives.
    r.setAutoTransform(upright);
    QImage img = r.read();
    if (img.isNull()) return std::nullopt;
    return img;
}

} // namespace Picture
