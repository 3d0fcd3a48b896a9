#pragma once
#include <QColor>
#include <QPixmap>
#include <QSize>
#include <QString>

// The suite's artwork (SVG drawn at the size, raster pictures scaled smoothly), stretched to
// `size` over `back`.
QPixmap drawArtwork(const QString& path, QSize size, const QColor& back = Qt::transparent);
// The artwork's own size (an SVG's default size, a raster picture's pixels).
QSize artworkSize(const QString& path);
