#pragma once
#include "engines/show/LocalNames.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QtEndian>
#include <cstdio>
#include <zlib.h>

// Pictures made at test time, as cameras and hostile web pages give them.
namespace TestPictures {

// A JPEG of `size` pixels: sky blue with a dark band across the middle.
inline bool jpeg(const QString& path, QSize size)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(QColor(135, 206, 235));
    QPainter(&img).fillRect(0, size.height() * 2 / 5, size.width(), size.height() / 5, QColor(20, 20, 60));
    return img.save(path, "JPEG", 60);
}

// A valid PNG of side x side pixels, 1-bit grey, made without holding it as an image.
inline bool hugePng(const QString& path, int side)
{
    auto chunk = [](QByteArray& out, const char* type, const QByteArray& data) {
        uchar len[4];
        qToBigEndian<quint32>(quint32(data.size()), len);
        out.append(reinterpret_cast<const char*>(len), 4);
        const QByteArray body = QByteArray(type, 4) + data;
        out += body;
        uchar crc[4];
        qToBigEndian<quint32>(quint32(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))), crc);
        out.append(reinterpret_cast<const char*>(crc), 4);
    };
    QByteArray ihdr(13, '\0');
    qToBigEndian<quint32>(quint32(side), ihdr.data());
    qToBigEndian<quint32>(quint32(side), ihdr.data() + 4);
    ihdr[8] = 1;   // bit depth
    ihdr[9] = 0;   // grey
    const qsizetype row = 1 + (side + 7) / 8;
    const QByteArray raw(row * side, '\0');
    const QByteArray compressed = qCompress(raw, 9).mid(4);   // the zlib stream
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    chunk(png, "IHDR", ihdr);
    chunk(png, "IDAT", compressed);
    chunk(png, "IEND", QByteArray());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(png) == png.size();
}

// A small PNG written under `path` whatever its extension.
inline bool png(const QString& path, QSize size = {64, 48})
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(QColor(200, 40, 40));
    return img.save(path, "PNG");
}

// The first `keep` share of the file `from`, written to `path`.
inline bool truncated(const QString& from, const QString& path, double keep)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) return false;
    const QByteArray all = in.readAll();
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(all.left(qsizetype(all.size() * keep))) >= 0;
}

inline bool empty(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly);
}

// Moves `from` to a name given as bytes (which need not be valid UTF-8) in the same folder;
// the path as the viewer lists it.
inline QString renameToBytes(const QString& from, const QString& folder, const QByteArray& name)
{
    const QByteArray target = QFile::encodeName(folder) + '/' + name;
    if (std::rename(QFile::encodeName(from).constData(), target.constData()) != 0) return QString();
    return folder + QLatin1Char('/') + LocalNames::decode(name);
}
}
