#pragma once
#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

// Picture loading and scaling: files are read with QImageReader (no orientation tags
// applied: pictures keep their natural size) and drawn onto a canvas of the background
// colour with smooth scaling.
namespace Picture {

// The picture's natural size from the file's header; nullopt when the file is no picture.
std::optional<QSize> naturalSize(const QString& path);

// Where a picture of natural size `image` lands on a canvas of `canvas` size: the whole
// canvas when !keepAspect, else fitted with its proportions kept and centred (whole pixels,
// halves to the even neighbour).
QRect placement(QSize image, QSize canvas, bool keepAspect);

// The picture drawn into a canvas of `canvas` size filled with `back` (transparent parts of
// the picture show the background). Decoding large pictures for a small canvas reads them
// at a reduced size where the format allows it. nullopt when the file cannot be read.
std::optional<QImage> render(const QString& path, QSize canvas, const QColor& back, bool keepAspect);

// The picture at its natural size over `back`; nullopt when the file cannot be read.
std::optional<QImage> load(const QString& path, const QColor& back);
}
