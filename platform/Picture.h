#pragma once
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
#include <mutex>
#include <optional>

// Picture loading and scaling: files are read with QImageReader (no orientation tags
// applied: pictures keep their natural size) and drawn onto a canvas of the background
// colour with smooth scaling. Paths may hold names that are not valid UTF-8 (LocalNames).
// A picture is a regular file (links followed): a FIFO, a device, a folder, a dangling link or
// a link loop is no picture and is never opened for reading, so no read waits on it.
//
// Every picture is first measured from its header. A picture is refused (never decoded) when
// a side is over kMaxSide pixels, when it has more than kMaxPixels pixels, or when its format
// can only be decoded whole and it has more than kMaxWholePixels pixels: a JPEG decodes at a
// reduced scale and so opens up to kMaxPixels; a PNG, GIF or BMP of 400 MP would need 1.6 GB.
// Decoding is always at the size the picture is shown at, never at its natural size when
// that is larger, so a camera photo costs a few megabytes whatever its size.
//
// Memory: a decode that needs more than kLargeDecodeBytes at once waits its turn, so two large
// decodes never run side by side; and from the first picture on, the allocator gives blocks of
// kOwnMappingBytes and more back to the system when they are freed (glibc otherwise raises
// that bound to the largest block freed, up to 32 MB, and keeps the pixels of earlier pictures
// in the arenas of the decoders' threads).
namespace Picture {

inline constexpr int kMaxSide = 30000;
inline constexpr qint64 kMaxPixels = 400'000'000;
inline constexpr qint64 kMaxWholePixels = 64'000'000;
// The reader's allocation limit, in MB: one whole decode of kMaxWholePixels at 4 bytes a
// pixel and a little over (the Qt default of 128 MB refuses photos over 33.5 MP).
inline constexpr int kAllocationLimitMb = 272;
// Decodes whose work (decodeWork) is at most this run where they are asked for; larger
// ones belong on a worker thread (PictureLoader). About 10 to 20 ms on one core.
inline constexpr qint64 kQuickWork = 1'500'000;
inline constexpr qint64 kLargeDecodeBytes = 64LL << 20;
inline constexpr int kOwnMappingBytes = 1 << 20;

enum class Status { Ok, Unreadable, TooLarge };

struct Header {
    Status status = Status::Unreadable;
    QSize size;                 // natural size
    QByteArray format;          // "jpeg", "png", ...
    bool scaledDecode = false;  // the format decodes at a reduced size itself (JPEG)
    // What the decoder holds for the whole picture at any output size: the pixels of a format
    // decoded only whole, the coefficients of a progressive JPEG; 0 for a baseline JPEG.
    qint64 wholeBytes = 0;
    bool operator==(const Header&) const = default;
};

// The picture's header: its natural size and format, or why it cannot be shown.
Header probe(const QString& path);

// One decode: `source` (natural pixels; empty for the whole picture) drawn into an image of
// exactly `out` pixels (stretched, proportions not kept) over `back`.
struct Request {
    QString path;
    QSize out;
    QRect source;
    QColor back = Qt::white;
    bool operator==(const Request&) const = default;
};

// The pixels a decode of `r` handles (the reduced scale of a JPEG counted, plus the cost of
// reading its whole stream): what decides whether a decode may run on the window's thread.
qint64 decodeWork(const Header& h, const Request& r);

// The memory a decode of `r` needs at its height, in bytes: wholeBytes, the pixels the
// decoder reads (a JPEG at its reduced scale), and the output.
qint64 decodeBytes(const Header& h, const Request& r);

// The turn of a decode over kLargeDecodeBytes, held while it runs: one at a time.
std::unique_lock<std::mutex> largeDecodeTurn();

// The decoded image of `r`, exactly r.out in size; nullopt when the file cannot be read,
// is refused by the bounds above, or r.out is empty. A large decode asks `wanted` once its
// turn has come and gives nullopt without decoding when it answers false.
std::optional<QImage> decode(const Request& r, const std::function<bool()>& wanted = {});

// The picture's natural size from the file's header; nullopt when the file is no picture.
std::optional<QSize> naturalSize(const QString& path);

// Where a picture of natural size `image` lands on a canvas of `canvas` size: the whole
// canvas when !keepAspect, else fitted with its proportions kept and centred (whole pixels,
// halves to the even neighbour).
QRect placement(QSize image, QSize canvas, bool keepAspect);

// The picture drawn into a canvas of `canvas` size filled with `back` (transparent parts of
// the picture show the background). nullopt when the file cannot be read or is refused.
std::optional<QImage> render(const QString& path, QSize canvas, const QColor& back, bool keepAspect);

// The picture at its natural size over `back`; nullopt when the file cannot be read.
std::optional<QImage> load(const QString& path, const QColor& back);

// The picture as stored (natural size, transparency kept), turned upright by its orientation
// tag when `upright`; nullopt when the file cannot be read or is refused by the bounds above.
std::optional<QImage> readWhole(const QString& path, bool upright);
}
